#pragma once
// Keys, application ids and ad unit ids shown in logs and on debug pages: everything but the last
// four characters is replaced by '*', so a line can tell two keys apart without revealing one.
// Header-only: every SDK stand-in and the integration layer use it.

#include <string>
#include <string_view>

namespace Sdk {

inline std::string MaskSecret(std::string_view secret)
{
    constexpr std::size_t VISIBLE = 4;
    if (secret.empty()) return "<empty>";
    if (secret.size() <= VISIBLE) return std::string(secret.size(), '*');
    std::string masked(secret.size() - VISIBLE, '*');
    masked.append(secret.substr(secret.size() - VISIBLE));
    return masked;
}

}  // namespace Sdk
