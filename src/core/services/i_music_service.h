#pragma once
// The game's music track, looped on a player of its own, faded in when music is switched on and
// out when it is switched off.

namespace Core::Services {

class IMusicService {
public:
    virtual ~IMusicService() = default;
    // While false, a started track is held paused (it keeps its place).
    virtual bool IsEnabled() const = 0;
    virtual void SetIsEnabled(bool enabled) = 0;
    // Switches the music on (fade the player out, then start the track from its beginning and
    // fade it in) or off (fade out and stop). The same state twice does nothing.
    virtual void SetMusicState(bool state) = 0;
};

}  // namespace Core::Services
