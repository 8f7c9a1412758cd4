#pragma once
// A yes/no question answered through a callback (the data of its ShowView, a
// std::function<void(bool)>). Yes, no and a tap outside close it first and then answer; the
// answer is given once.

#include "ui/base_view_controller.h"

#include "engine/button.h"

#include <functional>

namespace UI {

class ConfirmDialog final : public BaseViewController {
public:
    Engine::WeakRef<Engine::Button> yesButton;
    Engine::WeakRef<Engine::Button> noButton;

    void InitWithData(const std::any& data) override;
    void OnYesButtonClick();
    void OnNoButtonClick();
    void OnShroudClicked() override;

    void OnAppInitialized() override;

private:
    void Answer(bool result);

    std::function<void(bool)> _callback;
    bool _answered = false;
};

}  // namespace UI
