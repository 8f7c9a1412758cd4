#pragma once
// A component of a level object that keeps extra per-placement data as one string (a moving
// enemy's jump points).

#include <string>

class ICustomDataContainer {
public:
    virtual ~ICustomDataContainer() = default;
    virtual std::string CustomData() const = 0;
    virtual void SetCustomData(const std::string& data) = 0;
};
