// Recordings of runs: a won level replays headless to the same hash and stars, a recording that
// no longer matches the game says so, damaged recordings and ghost files are refused with one
// line and cost nothing else, and the ghost of the best run runs the recorded path without
// changing the game.

#include "run_helpers.h"

#include "engine/preference_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int CountLines(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The farthest the ghost was from the hero, from its closing line; -1 without one.
double GhostFarthest(const std::string& log)
{
    std::smatch m;
    static const std::regex line(R"(Level \d+'s ghost: \d+ points over [0-9.]+ s, at most ([0-9.]+) from the hero)");
    return std::regex_search(log, m, line) ? std::stod(m[1].str()) : -1;
}

const char* AUTOPLAY_LEVEL_0 = "--headless --autoplay --level 0 --seed 1 --data-dir ";

TEST(Replays, AWonLevelReplaysToTheSameHashAndStars)
{
    fs::path dir = FreshDataDir("replay_won");
    GameRun won = RunGame(AUTOPLAY_LEVEL_0 + Quoted(dir));
    ASSERT_EQ(won.exitCode, 0) << won.stdoutText;
    ASSERT_EQ(won.summary["outcome"], "win");
    ASSERT_TRUE(fs::exists(dir / "replays" / "last_run.json"));
    ASSERT_TRUE(fs::exists(dir / "replays" / "best_level_0.json"));

    json recording = json::parse(ReadText(dir / "replays" / "last_run.json"));
    EXPECT_EQ(recording["run"]["hash"], won.summary["hash"]);
    EXPECT_EQ(recording["run"]["stars"], won.summary["stars"]);
    EXPECT_FALSE(recording["input"].empty()) << "the bot's taps and keys are the input";

    GameRun replay = RunGame("--replay " + Quoted(dir / "replays" / "last_run.json"));
    ASSERT_EQ(replay.exitCode, 0) << replay.stdoutText;
    EXPECT_EQ(replay.summary["replay"], "same");
    EXPECT_EQ(replay.summary["outcome"], "win");
    EXPECT_EQ(replay.summary["stars"], won.summary["stars"]);
    EXPECT_EQ(replay.summary["frames"], won.summary["frames"]);
    EXPECT_EQ(replay.summary["hash"], won.summary["hash"]);

    // A later launch starts from the progress the first one left; its recording carries that.
    GameRun second = RunGame("--headless --autoplay --level 3 --seed 1 --data-dir " + Quoted(dir));
    ASSERT_EQ(second.summary["outcome"], "win") << second.stdoutText;
    GameRun secondReplay = RunGame("--replay " + Quoted(dir / "replays" / "last_run.json"));
    EXPECT_EQ(secondReplay.summary["replay"], "same") << secondReplay.stdoutText;
    EXPECT_EQ(secondReplay.summary["hash"], second.summary["hash"]);
    EXPECT_EQ(secondReplay.summary["stars"], second.summary["stars"]);
    fs::remove_all(dir);
}

// Scripted input of fingers and keys is recorded as the script it came from plays (the accept
// tap on the privacy dialog, a drag, a held key), and a run still going when the launch ends is
// kept as the last run: it replays to the same frame's hash.
TEST(Replays, AScriptedRunReplaysToTheSameEnd)
{
    fs::path dir = FreshDataDir("replay_scripted");
    fs::path script = dir.parent_path() / (dir.filename().string() + "_script.json");
    std::ofstream(script) << R"([{"frame": 130, "tap": [270, 782]}, {"frame": 340, "down": [300, 600]},
        {"frame": 345, "move": [200, 600], "frames": 5}, {"frame": 355, "up": true},
        {"frame": 360, "key": "Left", "hold": 300}])";
    GameRun run = RunGame(
        "--headless --frames 1200 --level 0 --seed 3 --touch-script " + Quoted(script) + " --data-dir " + Quoted(dir));
    ASSERT_EQ(run.exitCode, 0) << run.stdoutText;
    ASSERT_TRUE(fs::exists(dir / "replays" / "last_run.json"));
    EXPECT_FALSE(fs::exists(dir / "replays" / "best_level_0.json")) << "an unfinished run is no best run";
    json recording = json::parse(ReadText(dir / "replays" / "last_run.json"));
    EXPECT_EQ(recording["run"]["outcome"], "running");
    EXPECT_EQ(recording["run"]["frames"], 1200);
    const json& input = recording["input"];
    ASSERT_EQ(input.size(), 10u) << input.dump();
    EXPECT_EQ(input[0], json({{"frame", 130}, {"down", {270, 782}}, {"finger", 0}}));
    EXPECT_EQ(input[1], json({{"frame", 131}, {"up", {270, 782}}, {"finger", 0}}));
    EXPECT_EQ(input[3], json({{"frame", 345}, {"move", {280, 600}}, {"finger", 0}}));
    EXPECT_EQ(input[9], json({{"frame", 360}, {"key", "Left"}, {"hold", 300}}));

    GameRun replay = RunGame("--replay " + Quoted(dir / "replays" / "last_run.json"));
    EXPECT_EQ(replay.exitCode, 0) << replay.stdoutText;
    EXPECT_EQ(replay.summary["replay"], "same");
    EXPECT_EQ(replay.summary["hash"], run.summary["hash"]);
    EXPECT_EQ(replay.summary["frames"], 1200);
    fs::remove_all(dir);
    fs::remove(script);
}

// A window paces its frames by the real clock, so its steps vary from frame to frame; the
// recording keeps each one, and the headless replay takes the same steps to the same end.
TEST(Replays, AWindowedRunWithVaryingStepsReplaysHeadless)
{
    fs::path dir = FreshDataDir("replay_windowed");
    fs::path script = dir.parent_path() / (dir.filename().string() + "_script.json");
    std::ofstream(script) << R"([{"frame": 130, "tap": [270, 782]}, {"frame": 340, "tap": [270, 480]},
        {"frame": 350, "key": "Right", "hold": 20}, {"frame": 380, "key": "Left", "hold": 30}])";
    // The scripts' dummy video driver gives a window that paces frames like any other.
    GameRun run = RunGame("--frames 420 --seed 1 --touch-script " + Quoted(script) + " --data-dir " + Quoted(dir));
    ASSERT_EQ(run.exitCode, 0) << run.stdoutText;
    json recording = json::parse(ReadText(dir / "replays" / "last_run.json"));
    EXPECT_GT(recording["steps"].size(), 2u) << "the window's steps vary";

    GameRun replay = RunGame("--replay " + Quoted(dir / "replays" / "last_run.json"));
    EXPECT_EQ(replay.exitCode, 0) << replay.stdoutText;
    EXPECT_EQ(replay.summary["replay"], "same");
    EXPECT_EQ(replay.summary["hash"], recording["run"]["hash"]);
    EXPECT_EQ(replay.summary["frames"], 420);
    fs::remove_all(dir);
    fs::remove(script);
}

// A run steered with a game controller in a window (the pad's lines of a touch script played into
// the pads the window reads) keeps the pad's connection, stick, d-pad and buttons in its input and
// replays headless to the same hash and stars; without the stick's lines it would end otherwise.
TEST(Replays, APadSteeredRunReplaysHeadlessToTheSameEnd)
{
    fs::path dir = FreshDataDir("replay_pad");
    fs::path script = dir.parent_path() / (dir.filename().string() + "_script.json");
    std::ofstream(script) << R"([{"frame": 2, "pad": "connect"}, {"frame": 130, "tap": [270, 782]},
        {"frame": 340, "button": "A"}, {"frame": 350, "stick": 21011}, {"frame": 365, "stick": -9000},
        {"frame": 380, "button": "DpadLeft", "hold": 12}, {"frame": 395, "stick": 0},
        {"frame": 400, "button": "Start", "hold": 2}])";
    GameRun run = RunGame("--frames 420 --seed 1 --touch-script " + Quoted(script) + " --data-dir " + Quoted(dir));
    ASSERT_EQ(run.exitCode, 0) << run.stdoutText;
    json recording = json::parse(ReadText(dir / "replays" / "last_run.json"));
    EXPECT_EQ(recording["gamepad"], true);
    int sticks = 0;
    for (const json& line : recording["input"]) sticks += line.contains("stick") ? 1 : 0;
    EXPECT_EQ(sticks, 3) << recording["input"].dump();

    GameRun replay = RunGame("--replay " + Quoted(dir / "replays" / "last_run.json"));
    EXPECT_EQ(replay.exitCode, 0) << replay.stdoutText;
    EXPECT_EQ(replay.summary["replay"], "same");
    EXPECT_EQ(replay.summary["hash"], recording["run"]["hash"]);
    EXPECT_EQ(replay.summary["stars"], recording["run"]["stars"]);
    EXPECT_EQ(replay.summary["frames"], 420);
    EXPECT_EQ(CountLines(replay.stdoutText, "may end otherwise"), 0);

    json unsteered = recording;
    unsteered["input"] = json::array();
    for (const json& line : recording["input"])
        if (!line.contains("stick")) unsteered["input"].push_back(line);
    fs::path other = dir / "unsteered.json";
    std::ofstream(other) << unsteered.dump();
    GameRun otherReplay = RunGame("--replay " + Quoted(other));
    EXPECT_EQ(otherReplay.summary["replay"], "different") << "the stick steered the run";
    fs::remove_all(dir);
    fs::remove(script);
}

// The best run of a level is replaced by a better one only: more stars, or as many in less time.
TEST(Replays, OnlyABetterRunReplacesTheBestOne)
{
    auto playOver = [](const std::string& name, int stars, double seconds) {
        fs::path dir = FreshDataDir(name);
        fs::create_directories(dir / "replays");
        const json kept = {{"format", "skyhop-replay"}, {"version", 1}, {"input", json::array()},
            {"preferences", json::array()}, {"steps", json::array()}, {"ghost", {{0, 0}, {0, 1}}},
            {"run",
                {{"level", 0}, {"outcome", "win"}, {"stars", stars}, {"seconds", seconds}, {"frames", 9},
                    {"hash", "kept"}}}};
        std::ofstream(dir / "replays" / "best_level_0.json") << kept.dump();
        GameRun run = RunGame(AUTOPLAY_LEVEL_0 + Quoted(dir));
        json best = json::parse(ReadText(dir / "replays" / "best_level_0.json"));
        fs::remove_all(dir);
        return std::make_pair(run, best);
    };
    auto [won, unbeaten] = playOver("best_unbeaten", 3, 1.0);  // three stars in a second: not beaten
    ASSERT_EQ(won.summary["stars"], 3) << won.stdoutText;
    EXPECT_EQ(unbeaten["run"]["hash"], "kept");
    auto [again, beaten] = playOver("best_beaten", 1, 1.0);  // one star: three are better
    EXPECT_EQ(beaten["run"]["hash"], again.summary["hash"]);
    EXPECT_EQ(beaten["run"]["stars"], 3);
    auto [slow, faster] = playOver("best_slower", 3, 500.0);  // as many stars, in less time
    EXPECT_EQ(faster["run"]["hash"], slow.summary["hash"]);
}

// A recording whose input was changed no longer reaches its end: the replay says so and fails.
TEST(Replays, ARecordingThatNoLongerMatchesReplaysAsDifferent)
{
    fs::path dir = FreshDataDir("replay_changed");
    ASSERT_EQ(RunGame(AUTOPLAY_LEVEL_0 + Quoted(dir)).exitCode, 0);
    json recording = json::parse(ReadText(dir / "replays" / "last_run.json"));
    json input = json::array();
    for (const json& action : recording["input"])
        if (!action.contains("key")) input.push_back(action);  // the bot's steering is gone
    recording["input"] = input;
    fs::path changed = dir / "changed.json";
    std::ofstream(changed) << recording.dump();

    GameRun replay = RunGame("--replay " + Quoted(changed), true);
    EXPECT_EQ(replay.exitCode, 1);
    EXPECT_EQ(replay.summary["replay"], "different");
    EXPECT_NE(replay.stdoutText.find("[Replays] The replay ended differently"), std::string::npos);
    fs::remove_all(dir);
}

// A damaged or foreign recording is refused before anything runs, in one line naming it, and is
// left as it was.
TEST(Replays, ADamagedReplayFileIsRefusedWithOneLine)
{
    fs::path dir = FreshDataDir("replay_damaged");
    const json good = {{"format", "skyhop-replay"}, {"version", 1}, {"seed", 1}, {"level", 0}, {"lang", ""},
        {"size", {540, 960}}, {"fixedDt", 0}, {"startUtcMs", 1767225600000}, {"localOffsetSeconds", 0},
        {"preferences", json::array()}, {"files", json::object()}, {"input", json::array()}, {"steps", {{30, 1.0 / 30}}},
        {"run", {{"level", 0}, {"outcome", "win"}, {"stars", 3}, {"seconds", 1}, {"frames", 30}, {"hash", "0"}}}};
    auto with = [&](const char* field, json value) {
        json r = good;
        r[field] = std::move(value);
        return r.dump();
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"not JSON", "{\"format\": \"skyhop-replay\", "},
        {"empty", ""},
        {"another format", with("format", "touch-script")},
        {"a later version", with("version", 2)},
        {"no finished run", with("run", nullptr)},
        {"no input list", with("input", "taps")},
        {"a step out of range", with("steps", {{30, 5.0}})},
        {"a preference without a value", with("preferences", {{{"key", "sessions_count"}}})},
        {"a file outside sdk/", with("files", {{"../prefs.sqlite.json", "{}"}})},
        {"a window out of range", with("size", {540, 99999})},
        {"more frames than a touch script holds",
            with("run",
                {{"level", 0}, {"outcome", "win"}, {"stars", 3}, {"seconds", 1}, {"frames", 2000000}, {"hash", "0"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path file = dir / "damaged.json";
        std::ofstream(file, std::ios::trunc) << c.text;
        GameRun run = RunGame("--replay " + Quoted(file), true);
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_TRUE(run.summary.is_null()) << "nothing ran";
        EXPECT_EQ(CountLines(run.stdoutText, "[error]"), 1) << run.stdoutText;
        EXPECT_NE(run.stdoutText.find("[Replays] The recording \"" + file.string() + "\" cannot be played"), std::string::npos)
            << run.stdoutText;
        EXPECT_EQ(ReadText(file), c.text) << "left as it was";
    }
    GameRun missing = RunGame("--replay " + Quoted(dir / "no_such.json"), true);
    EXPECT_EQ(missing.exitCode, 5);
    EXPECT_EQ(CountLines(missing.stdoutText, "[error]"), 1) << missing.stdoutText;
    fs::remove_all(dir);
}

// A damaged best-run file costs the level its ghost, nothing else: one line, the file kept aside,
// the level played and won, and the new best kept.
TEST(Replays, ADamagedGhostFileIsSetAsideWithOneLine)
{
    fs::path dir = FreshDataDir("ghost_damaged");
    fs::create_directories(dir / "replays");
    const std::string garbage = "{\"format\": \"skyhop-replay\", \"version\": 1, \"ghost\": [[0, ";
    std::ofstream(dir / "replays" / "best_level_0.json") << garbage;

    GameRun run = RunGame(AUTOPLAY_LEVEL_0 + Quoted(dir), true);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.summary["outcome"], "win");
    EXPECT_EQ(CountLines(run.stdoutText, "[Replays] The best run of level 1"), 1) << run.stdoutText;
    EXPECT_NE(run.stdoutText.find("is damaged"), std::string::npos);
    EXPECT_EQ(GhostFarthest(run.stdoutText), -1) << "no ghost ran";

    int asides = 0;
    for (const auto& entry : fs::directory_iterator(dir / "replays"))
        if (entry.path().filename().string().rfind("best_level_0.json.damaged-", 0) == 0) {
            ++asides;
            EXPECT_EQ(ReadText(entry.path()), garbage) << "kept as it was";
        }
    EXPECT_EQ(asides, 1);
    json best = json::parse(ReadText(dir / "replays" / "best_level_0.json"), nullptr, false);
    ASSERT_TRUE(best.is_object()) << "the new best run is kept";
    EXPECT_EQ(best["run"]["stars"], run.summary["stars"]);
    {
        Engine::PreferenceStore store(dir / "prefs.sqlite");
        EXPECT_NE(store.GetString("levels_progress", "").find("\"Complete\":true"), std::string::npos)
            << "the win is stored";
    }
    fs::remove_all(dir);
}

// The ghost of the best run runs its recorded path: in a run that plays as the best one did (the
// same start, seed and bot) it stays with the hero, within what 10 Hz samples leave between
// them, and the game ends exactly as without a ghost. Steered elsewhere, the hero leaves it; and
// with the "ghost" option off there is none.
TEST(Replays, TheGhostOfTheBestRunFollowsTheRecordedPath)
{
    fs::path first = FreshDataDir("ghost_first");
    GameRun best = RunGame(AUTOPLAY_LEVEL_0 + Quoted(first));
    ASSERT_EQ(best.summary["outcome"], "win") << best.stdoutText;
    json recording = json::parse(ReadText(first / "replays" / "best_level_0.json"));
    ASSERT_GT(recording["ghost"].size(), 50u) << "the path at 10 Hz over the level";

    auto withBest = [&](const std::string& name) {
        fs::path dir = FreshDataDir(name);
        fs::create_directories(dir / "replays");
        fs::copy_file(first / "replays" / "best_level_0.json", dir / "replays" / "best_level_0.json");
        return dir;
    };
    fs::path again = withBest("ghost_again");
    GameRun same = RunGame(AUTOPLAY_LEVEL_0 + Quoted(again), true);
    EXPECT_EQ(same.summary["hash"], best.summary["hash"]) << "the ghost changes nothing in the game";
    EXPECT_EQ(same.summary["frames"], best.summary["frames"]);
    double farthest = GhostFarthest(same.stdoutText);
    EXPECT_GE(farthest, 0) << same.stdoutText;
    EXPECT_LT(farthest, 0.6) << "the ghost runs the hero's recorded path";

    fs::path other = withBest("ghost_other");
    fs::path script = other / "left.json";
    std::ofstream(script) << R"([{"frame": 130, "tap": [270, 782]}, {"frame": 340, "tap": [270, 480]},
        {"frame": 350, "key": "Left", "hold": 400}])";
    GameRun away = RunGame(
        "--headless --frames 800 --level 0 --seed 1 --touch-script " + Quoted(script) + " --data-dir " + Quoted(other),
        true);
    EXPECT_GT(GhostFarthest(away.stdoutText), 2.0) << away.stdoutText;

    fs::path off = withBest("ghost_off");
    {
        Engine::PreferenceStore store(off / "prefs.sqlite");
        store.SetInt("ghost", 0);
    }
    GameRun without = RunGame(AUTOPLAY_LEVEL_0 + Quoted(off), true);
    EXPECT_EQ(without.summary["outcome"], "win");
    EXPECT_EQ(without.stdoutText.find("ghost of level 1"), std::string::npos) << "the option is off";
    for (const fs::path& dir : {first, again, other, off}) fs::remove_all(dir);
}

}  // namespace
