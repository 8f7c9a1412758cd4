#pragma once
// The component every level object template carries: its kind and the offset of its disappear
// point (the level controller removes the object once that point is below the bottom line).

#include "core/data/level_object_id.h"

#include "engine/component.h"
#include "engine/math.h"

#include <optional>
#include <string>

class LevelObject : public Engine::Component {
public:
    // The kind a template builds: the template is built under an inactive holder (so nothing
    // wakes up), its level object's id read, and the copy destroyed. The catalogue's default
    // reader, installed with the gameplay templates.
    static std::optional<LevelObjectId> KindOfTemplate(const std::string& templateName);

    LevelObject() = default;
    LevelObject(LevelObjectId id, float disappearOffset)
        : _id(id)
        , _disappearOffset(disappearOffset)
    {
    }

    LevelObjectId Id() const { return _id; }
    // The object's world position moved up by the disappear offset.
    Engine::Vector2 DisappearPosition() const;
    // The custom data of the object's ICustomDataContainer, or nothing when it has none.
    std::optional<std::string> Data() const;
    // Sets the container's custom data; does nothing for an absent value or without a container.
    void SetData(const std::optional<std::string>& data);

private:
    LevelObjectId _id = LevelObjectId::Platform;
    float _disappearOffset = 0;
};
