// Every input kept for a fuzz target (its corpus and every crash it ever found) is read again
// by the target in the normal build: a parser that crashed once must never crash again, and
// the corpora show the targets still take their formats. No fuzzing happens here (scripts/fuzz).

#include "fuzz/fuzz_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::filesystem::path KEPT = std::filesystem::path(SKYHOP_SOURCE_DIR) / "tests" / "fuzz";

std::vector<std::filesystem::path> Inputs(const std::string& kind, const std::string& target)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(KEPT / kind / target, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

class FuzzReplay : public ::testing::TestWithParam<std::string> { };

TEST_P(FuzzReplay, EveryKeptInputIsReadWithoutACrash)
{
    const std::string& target = GetParam();
    const FuzzTargets::Entry entry = FuzzTargets::All().at(target);
    const auto corpus = Inputs("corpus", target);
    EXPECT_FALSE(corpus.empty()) << "no corpus kept for " << target;
    auto inputs = corpus;
    for (const auto& crash : Inputs("crashes", target)) inputs.push_back(crash);
    for (const auto& file : inputs) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

std::vector<std::string> TargetNames()
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : FuzzTargets::All()) names.push_back(name);
    return names;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FuzzReplay, ::testing::ValuesIn(TargetNames()), [](const auto& info) { return info.param; });

TEST(FuzzTargetsList, EveryFormatReadAtStartUpHasATarget)
{
    EXPECT_EQ(TargetNames(),
        (std::vector<std::string>{"Animation", "JsonReader", "Layout", "Level", "Localization", "PreferenceRows",
            "Recording", "Settings", "StandIns", "Template", "TouchScript"}));
}

}  // namespace
