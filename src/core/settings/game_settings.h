#pragma once
// The game's tuning asset: the loader template, the level catalogue and list, the playfield
// size and the hero's squash. BottomLine is not authored: the game controller computes it.

#include "core/settings/animation_settings.h"
#include "core/settings/i_settings.h"

#include "core/data/level_objects_database.h"
#include "core/data/saved_level.h"

#include <memory>
#include <string>
#include <vector>

namespace Core::Settings {

struct Float3 {
    float x = 0, y = 0, z = 0;
};

class GameSettings final : public ISettings {
public:
    // Appends a layout (level authoring only).
    void AddLevel(SavedLevel level) { Levels.push_back(std::move(level)); }

    std::string loader;  // name of the game loader template; empty when none
    std::shared_ptr<LevelObjectsDatabase> ObjectsDatabase;
    std::vector<SavedLevel> Levels;
    std::shared_ptr<Settings::AnimationSettings> AnimationSettings;
    float levelWidth = 0;
    float platformsGap = 0;
    float BottomLine = 0;
    Float3 SqueezeScale{1.15f, 0.7f, 1.0f};
    float SqueezeTime = 0.05f;
    float UnsqueezeTime = 0.025f;
    std::string SqueezeEase;  // empty: the tweening library's default easing
    std::string UnsqueezeEase = "OutSine";
    bool BlockMovementWhileAnimation = true;
};

}  // namespace Core::Settings
