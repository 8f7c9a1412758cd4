#pragma once
// The JSON reader: standard JSON text (RFC 8259) to a JSONNode tree.
//
// It accepts exactly standard JSON, with one leading UTF-8 byte-order mark allowed, and rejects
// invalid UTF-8, unpaired surrogate escapes, numbers too large for a double (very small ones
// become 0) and nesting deeper than MAX_DEPTH. Any input, however damaged or large, is either
// parsed or rejected in time proportional to its length.

#include "utility/json_node.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace Utility {

class JSON {
public:
    // Arrays and objects nested deeper than this are rejected.
    static constexpr int MAX_DEPTH = 256;

    // The tree of `text`. Text that is not JSON logs one warning line and gives a null node.
    static JSONNode Parse(std::string_view text);

    // The tree of `text` in `result`, or false with a reason ("at byte 12: ...") in `error`.
    // Logs nothing.
    static bool TryParse(std::string_view text, JSONNode& result, std::string* error = nullptr);
};

}  // namespace Utility
