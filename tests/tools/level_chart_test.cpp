// The level checker's chart: a bar per level in each of its four panels, the bot's wins read
// from the benchmark's file, and a file that is not one left out with the panel saying so.

#include "tools/level_check/level_chart.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::vector<LevelCheck::LevelReport> ThreeLevels()
{
    std::vector<LevelCheck::LevelReport> reports(3);
    for (int i = 0; i < 3; ++i) {
        reports[static_cast<std::size_t>(i)].length = 50.0f * static_cast<float>(i + 1);
        reports[static_cast<std::size_t>(i)].difficulty = 20.0f * static_cast<float>(i + 1);
        reports[static_cast<std::size_t>(i)].walkers = i;
    }
    return reports;
}

TEST(LevelChart, DrawsEveryLevelInEveryPanelBesideTheBotsWins)
{
    const std::string path
        = (std::filesystem::temp_directory_path() / ("skyhop_wins_" + std::to_string(::getpid()) + ".json")).string();
    struct Case {
        std::string content;
        bool read;
    };
    const Case cases[] = {
        {R"({"seeds": 10, "wins": [10, 7, 2]})", true},
        {R"({"seeds": 10, "wins": [10, "seven", 2]})", false},
        {"not json", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        std::ofstream(path) << c.content;
        const std::optional<LevelCheck::BotWins> wins = LevelCheck::ReadBotWins(path);
        ASSERT_EQ(wins.has_value(), c.read);
        const std::string svg = LevelCheck::DrawChart(ThreeLevels(), wins);
        EXPECT_EQ(svg.rfind("<svg", 0), 0u);
        EXPECT_NE(svg.find("</svg>"), std::string::npos);
        // Score, length, enemies, and the wins when read: one bar a level each.
        EXPECT_EQ(Count(svg, "<title>level "), c.read ? 12u : 9u);
        if (c.read) {
            EXPECT_NE(svg.find("bot wins of 10 seeds"), std::string::npos);
            EXPECT_NE(svg.find("<title>level 3: 2</title>"), std::string::npos);
        } else {
            EXPECT_NE(svg.find("bot wins (not measured)"), std::string::npos);
        }
    }
    EXPECT_FALSE(LevelCheck::ReadBotWins(path + ".missing").has_value());
    std::filesystem::remove(path);
}

}  // namespace
