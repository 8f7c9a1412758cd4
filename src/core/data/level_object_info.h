#pragma once
// One placement in an authored layout: the kind, the position, the rotation and the optional
// custom data string handed to the object's ICustomDataContainer.
// JSON: {"Id":"Platform","Position":{"x":0,"y":2,"z":0},"Rotation":{"x":0,"y":0,"z":0,"w":1},"Data":""}

#include "core/data/level_object_id.h"

#include <optional>
#include <string>

struct LevelObjectInfo {
    struct Vector3 {
        float x = 0, y = 0, z = 0;
        bool operator==(const Vector3&) const = default;
    };
    struct Quaternion {
        float x = 0, y = 0, z = 0, w = 1;  // identity
        bool operator==(const Quaternion&) const = default;
    };

    LevelObjectId Id = LevelObjectId::Platform;
    Vector3 Position;
    Quaternion Rotation;
    std::optional<std::string> Data;  // may be absent or empty
};
