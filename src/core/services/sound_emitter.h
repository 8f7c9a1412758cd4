#pragma once
// A scene object's own sound player: made for a one-off positioned effect, it plays from the
// object's place and goes silent when the object is destroyed.

#include "engine/audio_source.h"
#include "engine/component.h"

namespace Core::Services {

class SoundEmitter final : public Engine::Component {
public:
    explicit SoundEmitter(Engine::AudioDevice& device)
        : _player(device)
    {
    }

    Engine::AudioSource& Player() { return _player; }

private:
    Engine::AudioSource _player;
};

}  // namespace Core::Services
