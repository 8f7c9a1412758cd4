#pragma once
// The sounds and haptic pulses of a gameplay component, played through the sound and vibration
// services bound in the application. A component resolves them at its set-up; a service that is
// not bound (a test world, a build without audio) is simply absent and plays nothing.
//
// Every request is also reported to an optional observer, so tests can see what the game asked
// for without a sound device.

#include <functional>
#include <string>
#include <string_view>

enum class HapticStrength { Light, Medium, Heavy };

class GameFeedback {
public:
    using Observer = std::function<void(const std::string& event)>;

    // Looks up the services now bound in the application (either may be missing).
    void Resolve();

    // Plays a sound effect by name, once, without random pitch.
    void PlaySound(std::string_view soundName, float volume = 1) const;
    void Vibrate(HapticStrength strength) const;

    bool HasSoundService() const { return _soundService != nullptr; }
    bool HasVibrationService() const { return _vibrationService != nullptr; }

    // Receives "sound <name> <volume>" and "vibrate <Light|Medium|Heavy>" for every request.
    static void SetObserver(Observer observer);

private:
    void* _soundService = nullptr;      // Core::Services::ISoundService, when bound
    void* _vibrationService = nullptr;  // Core::Services::IVibrationService, when bound
};
