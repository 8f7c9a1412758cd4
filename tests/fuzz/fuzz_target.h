#pragma once
// One fuzz target: SKYHOP_FUZZ_TARGET(Name) { ...use data, size...; return 0; }
//
// Built with libFuzzer (SKYHOP_LIBFUZZER, scripts/fuzz) it is the program's entry; in the normal
// test build it registers itself, and fuzz_replay_test.cpp feeds it every kept input of
// tests/fuzz/corpus/<Name>/ and tests/fuzz/crashes/<Name>/.
//
// A target parses the bytes the way the game reads that format at start-up; it must return
// without crashing, hanging or tripping a sanitizer whatever the bytes are. Log lines go
// nowhere (Log::SetEcho(false)); damaged input is expected.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace FuzzTargets {

using Entry = int (*)(const std::uint8_t* data, std::size_t size);

inline std::map<std::string, Entry>& All()
{
    static std::map<std::string, Entry> targets;
    return targets;
}

inline bool Register(const char* name, Entry entry)
{
    All()[name] = entry;
    return true;
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace FuzzTargets

#ifdef SKYHOP_LIBFUZZER
#define SKYHOP_FUZZ_ENTRY(name)                                                                                        \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { return name##Fuzz(data, size); }
#else
#define SKYHOP_FUZZ_ENTRY(name)                                                                                        \
    [[maybe_unused]] static const bool name##Registered = FuzzTargets::Register(#name, &name##Fuzz);
#endif

#define SKYHOP_FUZZ_TARGET(name)                                                                                       \
    static int name##Fuzz(const std::uint8_t* data, std::size_t size);                                                 \
    SKYHOP_FUZZ_ENTRY(name)                                                                                            \
    static int name##Fuzz(const std::uint8_t* data, std::size_t size)
