#pragma once
// The climb's best height as the preference store keeps it ("climb_best_height", whole metres).

#include <cstdint>

namespace Core::Services {
class IPreferencesService;
}

namespace Data {

// A stored best above this is taken for damage (no hero climbs a thousand kilometres).
inline constexpr std::int32_t MAX_CLIMB_BEST_HEIGHT = 1'000'000;

// The stored best, 0 when there is none. A stored value that is not an integer from 0 to
// MAX_CLIMB_BEST_HEIGHT counts as none, with one error in the log for each such value.
std::int32_t ReadClimbBestHeight(Core::Services::IPreferencesService& preferences);

}  // namespace Data
