#include "game/level_object.h"

#include "game/i_custom_data_container.h"

#include "engine/game_object.h"
#include "engine/transform.h"

Engine::Vector2 LevelObject::DisappearPosition() const
{
    Engine::Vector2 p = transform().position();
    return {p.x, p.y + _disappearOffset};
}

std::optional<std::string> LevelObject::Data() const
{
    if (auto* container = gameObject().GetComponent<ICustomDataContainer>()) return container->CustomData();
    return std::nullopt;
}

void LevelObject::SetData(const std::optional<std::string>& data)
{
    if (!data) return;
    if (auto* container = gameObject().GetComponent<ICustomDataContainer>()) container->SetCustomData(*data);
}
