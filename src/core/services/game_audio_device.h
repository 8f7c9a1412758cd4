#pragma once
// The one audio device of the game, shared by the sound and music services.
//
// Acquire() hands out the device that is already open (a test's loopback device, or one the
// executable opened), or opens one for the game: the system's output, or the null device when
// the run is headless or there is no sound card (the engine says which in one information
// line). A device opened here closes when the last holder lets go of it. Main thread only.

#include "engine/audio_device.h"

#include <memory>
#include <string_view>

namespace Core::Services {

class GameAudioDevice {
public:
    static std::shared_ptr<Engine::AudioDevice> Acquire();
    // True for a device that Acquire opened (and must therefore also be kept mixing: a null
    // device advances its sources only through Update).
    static bool OpenedByGame(const Engine::AudioDevice* device);
    // Adds `channel` under Master unless the mixer has it; an empty name is Master itself.
    static void EnsureChannel(Engine::AudioDevice& device, std::string_view channel);
};

}  // namespace Core::Services
