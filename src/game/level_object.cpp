/*
 * Ties a level object's kind and custom data to the engine's components, and finds out which kind
 * a template builds by making a throwaway copy of it.
 */
#include "game/level_object.h"

#include "game/i_custom_data_container.h"

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/templates.h"
#include "engine/transform.h"

Engine::Vector2 LevelObject::DisappearPosition() const
{
    Engine::Vector2 p = GetTransform().Position();
    // With the object at y = 3 and an offset of 1.5 the point lies at y = 4.5; x is unchanged.
    return {p.x, p.y + _disappearOffset};
}

std::optional<std::string> LevelObject::Data() const
{
    if (auto* container = GetGameObject().GetComponent<ICustomDataContainer>()) return container->CustomData();
    return std::nullopt;
}

void LevelObject::SetData(const std::optional<std::string>& data)
{
    if (!data) return;
    if (auto* container = GetGameObject().GetComponent<ICustomDataContainer>()) container->SetCustomData(*data);
}

std::optional<LevelObjectId> LevelObject::KindOfTemplate(const std::string& templateName)
{
    // Tested before the holder is made, so an unknown name leaves nothing to clean up.
    if (!Engine::Templates::Has(templateName)) {
        Engine::Log::Error("[LevelObjectsDatabase] Template '{}' does not exist", templateName);
        return std::nullopt;
    }
    Engine::GameObject* holder = Engine::GameObject::Create("LevelObjectsDatabaseProbe");
    // Has to come before Instantiate: the copy is born under an inactive parent and so does not
    // wake.
    holder->SetActive(false);
    Engine::GameObject* object = Engine::Templates::Instantiate(templateName, holder);
    std::optional<LevelObjectId> id;
    if (object) {
        if (const auto* levelObject = object->GetComponent<LevelObject>())
            id = levelObject->Id();
        else
            Engine::Log::Error("[LevelObjectsDatabase] Template '{}' has no LevelObject", templateName);
    }
    // Reached with or without a copy; the id has been copied out by now.
    Engine::GameObject::Destroy(holder);
    return id;
}
