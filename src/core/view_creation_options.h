/*
 * Gives a scoped enum the bitwise operators it lacks, so combined options keep their type.
 */
#pragma once
// Flags of a view request. Combine with | and test with HasFlag.

#include <cstdint>

namespace UI {

enum class ViewCreationOptions : std::int32_t {
    // Each flag needs its own bit, so a new one would take 16.
    None = 0,
    CreateWithoutDisplaying = 1,
    DisplayWithoutAnimation = 2,
    NoShroud = 4,
    DontRemoveOnSceneChange = 8,
};

constexpr ViewCreationOptions operator|(ViewCreationOptions a, ViewCreationOptions b)
{
    return static_cast<ViewCreationOptions>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr ViewCreationOptions operator&(ViewCreationOptions a, ViewCreationOptions b)
{
    return static_cast<ViewCreationOptions>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
// Options 2 | 4 make 6: testing 4 gives true, testing 1 gives false. Testing None is always true.
constexpr bool HasFlag(ViewCreationOptions options, ViewCreationOptions flag) { return (options & flag) == flag; }

}  // namespace UI
