#pragma once
// The marker of every settings kind held by the SettingsContainer and bound for injection under
// its own class.

#include "core/attributes/injectable.h"

namespace Core::Settings {

class ISettings : public Attributes::Injectable { };

}  // namespace Core::Settings
