#pragma once
// The sound ids. Each is also the exact (case-sensitive) name of the clip that plays it.

#include <string_view>

namespace Core::Services {

class Sounds {
public:
    static constexpr std::string_view Click = "Click";        // buttons, toggles, level choice
    static constexpr std::string_view GameOver = "GameOver";  // not played by the game
    static constexpr std::string_view Music = "Music";        // the music track, never an effect
    static constexpr std::string_view Jump = "Jump";          // the hero jumps; played at volume 0.7
    static constexpr std::string_view Trampoline = "Trampoline";
    static constexpr std::string_view EnemyDeath = "EnemyDeath";
    static constexpr std::string_view Shuriken = "Shuriken";
    static constexpr std::string_view Wasabi = "Wasabi";  // the jetpack is picked up
    static constexpr std::string_view BrokenPlatform = "BrokenPlatform";
    static constexpr std::string_view Fall = "Fall";
    static constexpr std::string_view Revive = "Revive";
    static constexpr std::string_view Bubble = "Bubble";  // the protective bubble ends
    static constexpr std::string_view Star = "Star";

    static constexpr float JUMP_VOLUME = 0.7f;
};

}  // namespace Core::Services
