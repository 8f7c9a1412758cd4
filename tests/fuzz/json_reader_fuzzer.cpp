// The game's JSON reader (the localization texts are read with it): any bytes are read or
// rejected, and whatever is read writes back to text that reads the same.

#include "fuzz/fuzz_target.h"

#include "utility/json.h"

#include <string>

SKYHOP_FUZZ_TARGET(JsonReader)
{
    Utility::JSONNode node;
    if (!Utility::JSON::TryParse(FuzzTargets::Text(data, size), node)) return 0;
    std::string written = node.ToString();
    Utility::JSONNode again;
    if (!Utility::JSON::TryParse(written, again) || !(again == node) || again.ToString() != written) __builtin_trap();
    return 0;
}
