#pragma once
// What the dialogs service knows of the input locker it shows while blocking operations run:
// it is destroyed once, when the count returns to zero.

namespace UI {

class IUiLocker {
public:
    virtual ~IUiLocker() = default;

    virtual void Destroy() = 0;
};

}  // namespace UI
