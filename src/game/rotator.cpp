/*
 * Turns its object a little further on each update, with the speed taken from the injected game
 * settings.
 */
#include "game/rotator.h"

#include "engine/game_object.h"
#include "engine/time.h"

void Rotator::DeclareInjections(Core::Attributes::InjectionDeclaration& inject) const
{
    DIBehaviour::DeclareInjections(inject);
    inject.Field(&Rotator::_gameSettings);
}

void Rotator::Update()
{
    const Core::Settings::AnimationSettings* animation = _gameSettings ? _gameSettings->AnimationSettings.get() : nullptr;
    // Without injected settings the speed of a default-built AnimationSettings is used.
    float speed = animation ? animation->RotatorSpeed() : Core::Settings::AnimationSettings().RotatorSpeed();
    GetTransform().SetLocalRotation(GetTransform().LocalRotation() + speed * Engine::Time::DeltaTime() * 10);
}
