#pragma once
// The build indices of the game's scenes.

namespace Core::Services {

class Scenes {
public:
    // The start-up scene: it holds only the "Settings" object.
    static constexpr int PRELOADER = 0;
    // The scene the level loader service loads.
    static constexpr int LEVEL_LOADER = 1;
    // The game scene, loaded by the game loader at the end of start-up.
    static constexpr int GAME = 1;
};

}  // namespace Core::Services
