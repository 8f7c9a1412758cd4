#pragma once
// Every sound and music clip; the sound and music services look clips up by name.

#include "core/settings/i_settings.h"

#include <string>
#include <vector>

namespace Core::Settings {

class SoundSettings final : public ISettings {
public:
    std::vector<std::string> AudioClips;  // clip asset paths; a clip's name is its file stem
};

}  // namespace Core::Settings
