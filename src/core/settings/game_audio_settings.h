#pragma once
// Routing of sound to the audio mixer's groups, by group name.

#include "core/settings/i_settings.h"

#include <string>

namespace Core::Settings {

class GameAudioSettings final : public ISettings {
public:
    std::string audioMixer;     // not read by code
    std::string master;         // not read by code
    std::string musicChannel;   // the music player's group
    std::string soundChannel;   // not read by code
    std::string uiChannel;      // ordinary sound effects
    std::string battleChannel;  // sound effect variants that ask for it
};

}  // namespace Core::Settings
