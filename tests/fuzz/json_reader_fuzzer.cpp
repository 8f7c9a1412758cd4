// libFuzzer entry for the JSON reader: any bytes must be read or rejected without a crash, and
// whatever is read must write back to text that reads the same.

#include "utility/json.h"

#include "engine/log.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The reader logs only from JSON::Parse; this build has no engine, so its lines go nowhere.
void Engine::Log::Write(LogLevel, std::string_view) {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Utility::JSONNode node;
    if (!Utility::JSON::TryParse(text, node)) return 0;
    std::string written = node.ToString();
    Utility::JSONNode again;
    if (!Utility::JSON::TryParse(written, again) || !(again == node) || again.ToString() != written) __builtin_trap();
    return 0;
}
