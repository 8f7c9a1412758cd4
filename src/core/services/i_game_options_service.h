#pragma once
// The sound, music and vibration switches. Every setter stores the value, announces it
// (ToggleSoundState / ToggleMusicState with the value as a bool; vibration is not announced)
// and saves, even when the value does not change.

namespace Core::Services {

class IGameOptionsService {
public:
    virtual ~IGameOptionsService() = default;
    virtual bool Sound() = 0;
    virtual void SetSound(bool value) = 0;
    virtual bool Music() = 0;
    virtual void SetMusic(bool value) = 0;
    virtual bool Vibration() = 0;
    virtual void SetVibration(bool value) = 0;
};

}  // namespace Core::Services
