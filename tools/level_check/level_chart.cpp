/*
 * Builds the chart as one SVG string, appended in paint order, and reads the bot results that fill
 * its last panel. DrawChart first scans the reports for the largest length and enemy count, which
 * scale two of the panels. It then describes each panel by a title, a colour, a top value and a
 * function from level index to value, so that a single loop can draw them all. A level without a
 * value keeps its column but gets no bar.
 */
#include "tools/level_check/level_chart.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

namespace LevelCheck {

namespace {

// Sizes in SVG units. Ten levels give a width of 150 + 10 x 26 + 20 = 430, and four panels a
// height of 50 + 4 x 140 + 20 = 630.
constexpr int LEFT = 150, RIGHT = 20, TOP = 50, PANEL = 110, GAP = 30, BAR_STEP = 26;

struct Panel {
    std::string title;
    std::string colour;
    float top;  // the value the panel's height stands for
    // Takes the level's index from 0. The functions capture DrawChart's arguments by reference, so
    // a Panel must not outlive that call.
    std::function<std::optional<float>(std::size_t)> value;
    int decimals = 0;
};

}  // namespace

std::optional<BotWins> ReadBotWins(const std::string& path)
{
    std::ifstream in(path);
    if (!in) return std::nullopt;
    // With exceptions turned off, broken text parses to a discarded value, which the object test
    // below then refuses.
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object() || !json.contains("seeds") || !json["seeds"].is_number_integer() || !json.contains("wins")
        || !json["wins"].is_array())
        return std::nullopt;
    BotWins wins;
    wins.seeds = json["seeds"].get<int>();
    for (const auto& w : json["wins"]) {
        // One bad entry rejects the whole file: skipping it would shift the later wins to the
        // wrong levels.
        if (!w.is_number_integer()) return std::nullopt;
        wins.wins.push_back(w.get<int>());
    }
    return wins;
}

std::string DrawChart(const std::vector<LevelReport>& reports, const std::optional<BotWins>& wins)
{
    const std::size_t n = reports.size();
    // Both maxima start at 1 because the bars are divided by them: an empty table or one without
    // enemies must not give a top of 0.
    float longest = 1;
    int most = 1;
    for (const LevelReport& r : reports) {
        longest = std::max(longest, r.length);
        most = std::max(most, r.Enemies());
    }
    // Rounds up to a full hundred: 230 gives 300, while 200 stays 200.
    const float lengthTop = std::ceil(longest / 100) * 100;
    std::vector<Panel> panels{
        {"difficulty score", "#e07a5f", 100, [&](std::size_t i) -> std::optional<float> { return reports[i].difficulty; }},
        {"length (units)", "#3d85c6", lengthTop, [&](std::size_t i) -> std::optional<float> { return reports[i].length; }},
        {"enemies", "#8e7cc3", static_cast<float>(most),
            [&](std::size_t i) -> std::optional<float> { return static_cast<float>(reports[i].Enemies()); }},
        {wins ? fmt::format("bot wins of {} seeds", wins->seeds) : std::string("bot wins (not measured)"), "#6aa84f",
            wins ? static_cast<float>(std::max(1, wins->seeds)) : 1.0f,
            [&](std::size_t i) -> std::optional<float> {
                // The wins may cover fewer levels than the reports; those past the end stay
                // without a bar.
                if (!wins || i >= wins->wins.size()) return std::nullopt;
                return static_cast<float>(wins->wins[i]);
            }},
    };
    const int width = LEFT + static_cast<int>(n) * BAR_STEP + RIGHT;
    const int height = TOP + static_cast<int>(panels.size()) * (PANEL + GAP) + 20;
    std::string svg = fmt::format("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\" "
                                  "viewBox=\"0 0 {} {}\" font-family=\"sans-serif\" font-size=\"11\">\n",
        width, height, width, height);
    svg += fmt::format("<rect width=\"{}\" height=\"{}\" fill=\"#ffffff\"/>\n", width, height);
    svg += fmt::format("<text x=\"{}\" y=\"24\" font-size=\"15\" font-weight=\"bold\">The authored levels: difficulty "
                       "and the bot's wins</text>\n",
        LEFT);
    for (std::size_t p = 0; p < panels.size(); ++p) {
        const Panel& panel = panels[p];
        // SVG's y grows downwards, so base is the panel's bottom edge and bars start at base - h.
        // The first panel's base is 160, the second's 300.
        const int base = TOP + static_cast<int>(p) * (PANEL + GAP) + PANEL;
        svg += fmt::format("<text x=\"10\" y=\"{}\" font-weight=\"bold\">{}</text>\n", base - PANEL / 2, panel.title);
        svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"end\" fill=\"#666\">{}</text>\n", LEFT - 6,
            base - PANEL + 4, static_cast<int>(panel.top));
        svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"end\" fill=\"#666\">0</text>\n", LEFT - 6, base);
        svg += fmt::format("<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"#ddd\"/>\n", LEFT, base - PANEL,
            width - RIGHT, base - PANEL);
        svg += fmt::format(
            "<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"#999\"/>\n", LEFT, base, width - RIGHT, base);
        for (std::size_t i = 0; i < n; ++i) {
            const int x = LEFT + static_cast<int>(i) * BAR_STEP + 3;
            const std::optional<float> value = panel.value(i);
            if (!value) continue;
            // Only the bar is clamped; the label and the tooltip print the value itself. A score
            // of 50 out of 100 gives a bar 55 high.
            const float share = std::clamp(*value / panel.top, 0.0f, 1.0f);
            const int h = static_cast<int>(std::lround(share * PANEL));
            svg += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"><title>level {}: {:.{}f}"
                               "</title></rect>\n",
                x, base - h, BAR_STEP - 6, h, panel.colour, i + 1, *value, panel.decimals);
            svg += fmt::format(
                "<text x=\"{}\" y=\"{}\" text-anchor=\"middle\" font-size=\"9\" fill=\"#333\">{:.0f}</text>\n",
                x + (BAR_STEP - 6) / 2, base - h - 3, *value);
        }
        // The panels share their columns, so the level numbers are written once, under the last
        // one.
        if (p + 1 == panels.size())
            for (std::size_t i = 0; i < n; ++i)
                svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\" fill=\"#333\">{}</text>\n",
                    LEFT + static_cast<int>(i) * BAR_STEP + BAR_STEP / 2, base + 14, i + 1);
    }
    svg += fmt::format("<text x=\"{}\" y=\"{}\" text-anchor=\"middle\" fill=\"#333\">level</text>\n", LEFT - 30,
        TOP + static_cast<int>(panels.size()) * (PANEL + GAP) - GAP + 14);
    svg += "</svg>\n";
    return svg;
}

}  // namespace LevelCheck
