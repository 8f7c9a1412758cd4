// Where the player's input goes, in the real executable, headless, through touch scripts: a press
// belongs to the topmost thing under it (an SDK overlay, a dialog, a control) and only a press
// on none of them reaches the hero; Escape and Enter answer the view on top; the wheel turns the
// levels menu's pages. The closing JSON line's `height` (the hero's best height, 0 while it has
// not left the ground) tells whether the hero moved.

#include "run_helpers.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reference points (540 × 960, top-left origin) of the controls, from the game's screenshots.
constexpr const char* ACCEPT = "[270,782]";          // the privacy dialog's accept button
constexpr const char* PAUSE = "[62,62]";             // the game screen's pause button
constexpr const char* LEVELS = "[162,62]";           // the game screen's levels button
constexpr const char* PLAY_AREA = "[270,450]";       // sky, no control
constexpr const char* RESUME = "[270,713]";          // the pause dialog's resume button
constexpr const char* RESTART_LEVEL = "[130,517]";   // the pause dialog's restart button
constexpr const char* COMPLETE_LEVEL = "[388,857]";  // the pause dialog's developer win button
constexpr const char* NEXT = "[270,758]";            // the victory dialog's next button
constexpr const char* FIRST_TILE = "[108,357]";      // the levels menu's first level tile
constexpr const char* AD_CLOSE = "[496,44]";         // a full-screen house ad's close button
constexpr const char* AD_CARD = "[270,500]";         // inside the interstitial's card
// A fresh data folder shows the privacy dialog; after the accept the game plays by frame 330.
constexpr int PLAYING = 330;

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

struct Played {
    GameRun run;
    std::string log;
    std::string analytics;  // AppMetrica's JSON lines
    double Height() const { return run.summary.is_object() ? run.summary.value("height", -1.0) : -1.0; }
};

// Plays a fresh launch with the accept tap and then `actions` (touch-script entries), for `frames`.
// `prepare` may write development settings into the data folder first.
Played Play(const std::string& name, int frames, const std::vector<std::string>& actions,
    const std::function<void(const std::filesystem::path&)>& prepare = nullptr)
{
    std::filesystem::path data = FreshDataDir("input_" + name);
    if (prepare) prepare(data);
    std::string script = fmt::format(R"([{{"frame":130,"tap":{}}})", ACCEPT);
    for (const std::string& a : actions) script += "," + a;
    script += "]";
    const std::filesystem::path scriptFile
        = data.parent_path() / ("skyhop_input_" + name + "_" + std::to_string(::getpid()) + ".json");
    std::ofstream(scriptFile) << script;
    Played p;
    p.run = RunGame(fmt::format("--headless --frames {} --seed 1 --data-dir '{}' --touch-script '{}'", frames,
        data.string(), scriptFile.string()));
    p.log = ReadFile(data / "skyhop.log");
    p.analytics = ReadFile(data / "analytics" / "appmetrica.jsonl");
    std::filesystem::remove(scriptFile);
    std::filesystem::remove_all(data);
    return p;
}

std::string Tap(int frame, const char* at) { return fmt::format(R"({{"frame":{},"tap":{}}})", frame, at); }
std::string Key(int frame, const char* key) { return fmt::format(R"({{"frame":{},"key":"{}"}})", frame, key); }
std::string Wheel(int frame, int steps) { return fmt::format(R"({{"frame":{},"wheel":{}}})", frame, steps); }

}  // namespace

TEST(InputRouting, OnlyPressesOnNoControlStartTheHero)
{
    struct Case {
        const char* name;
        std::vector<std::string> actions;
        bool heroMoves;
        int pauses = 0;  // pause dialogs opened and closed
    };
    const std::vector<Case> cases = {
        {"play_area_tap", {Tap(PLAYING, PLAY_AREA)}, true},
        {"pause_then_resume", {Tap(PLAYING, PAUSE), Tap(PLAYING + 50, RESUME)}, false, 1},
        // A drag that begins on a button belongs to it (no click: it ends elsewhere), never steers.
        {"drag_from_the_pause_button",
            {fmt::format(R"({{"frame":{},"swipe":[{},{}],"frames":10}})", PLAYING, PAUSE, PLAY_AREA)}, false},
        // A drag that begins on the sky keeps steering over the HUD, and clicks nothing there.
        {"drag_from_the_sky_over_the_hud",
            {fmt::format(R"({{"frame":{},"swipe":[{},{}],"frames":10}})", PLAYING, PLAY_AREA, PAUSE)}, true},
        // Two fingers: the one on the interface stays the interface's; the other one steers.
        {"two_fingers",
            {fmt::format(R"({{"frame":{},"down":{},"finger":1}})", PLAYING, PLAY_AREA),
                fmt::format(R"({{"frame":{},"down":{}}})", PLAYING, PAUSE)},
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Played p = Play(c.name, PLAYING + 150, c.actions);
        ASSERT_EQ(p.run.exitCode, 0) << p.run.stdoutText;
        ASSERT_TRUE(p.run.summary.is_object()) << p.run.stdoutText;
        EXPECT_EQ(p.run.summary["scene"], 1);
        if (c.heroMoves)
            EXPECT_GT(p.Height(), 0.5);
        else
            EXPECT_EQ(p.Height(), 0.0) << "the hero stays idle";
        EXPECT_EQ(Count(p.log, "Dialog closed: PauseDialog"), c.pauses) << "pause dialogs closed";
    }
}

TEST(InputRouting, EscapePausesWithGameTimeHeldAndAgainResumes)
{
    // The hero climbs from a tap; Escape pauses: the height is the same 100 frames later.
    const std::vector<std::string> paused = {Tap(PLAYING, PLAY_AREA), Key(PLAYING + 30, "Escape")};
    Played early = Play("escape_early", PLAYING + 80, paused);
    Played late = Play("escape_late", PLAYING + 180, paused);
    ASSERT_TRUE(early.run.summary.is_object()) << early.run.stdoutText;
    ASSERT_TRUE(late.run.summary.is_object()) << late.run.stdoutText;
    EXPECT_GT(early.Height(), 0.0);
    EXPECT_EQ(early.Height(), late.Height()) << "game time stands still under the pause dialog";
    EXPECT_EQ(Count(late.log, "Dialog closed: PauseDialog"), 0) << "still paused";

    // Escape again: back, and the hero climbs on.
    std::vector<std::string> resumed = paused;
    resumed.push_back(Key(PLAYING + 80, "Escape"));
    Played again = Play("escape_again", PLAYING + 180, resumed);
    EXPECT_EQ(Count(again.log, "Dialog closed: PauseDialog"), 1) << again.log;
    EXPECT_GT(again.Height(), late.Height());

    // Escape pressed again and again while the dialog opens: one pause, nothing more.
    std::vector<std::string> hammered = paused;
    for (int f : {PLAYING + 32, PLAYING + 34, PLAYING + 36}) hammered.push_back(Key(f, "Escape"));
    Played once = Play("escape_hammered", PLAYING + 180, hammered);
    EXPECT_EQ(Count(once.log, "Dialog closed: PauseDialog"), 0) << once.log;
    EXPECT_EQ(once.Height(), late.Height());

    // And again while it closes: one resume, and the hero climbs on as after a single one.
    std::vector<std::string> closing = resumed;
    for (int f : {PLAYING + 82, PLAYING + 84}) closing.push_back(Key(f, "Escape"));
    Played closed = Play("escape_while_closing", PLAYING + 180, closing);
    EXPECT_EQ(Count(closed.log, "Dialog closed: PauseDialog"), 1) << closed.log;
    EXPECT_EQ(closed.Height(), again.Height());
}

TEST(InputRouting, EnterOnTheConfirmDialogAnswersNo)
{
    // Pause → restart → confirm; Enter answers no: the confirm closes, the pause dialog stays,
    // the level is not restarted. A second Enter presses the pause dialog's resume.
    Played p = Play("enter_confirm", PLAYING + 260,
        {Tap(PLAYING, PAUSE), Tap(PLAYING + 50, RESTART_LEVEL), Key(PLAYING + 110, "Return")});
    ASSERT_TRUE(p.run.summary.is_object()) << p.run.stdoutText;
    EXPECT_EQ(Count(p.log, "Dialog closed: ConfirmDialog"), 1) << p.log;
    EXPECT_EQ(Count(p.log, "Dialog closed: PauseDialog"), 0);
    EXPECT_EQ(Count(p.analytics, "\"level_start\""), 1) << "no restart";

    Played twice = Play("enter_twice", PLAYING + 260,
        {Tap(PLAYING, PAUSE), Tap(PLAYING + 50, RESTART_LEVEL), Key(PLAYING + 110, "Return"),
            Key(PLAYING + 170, "Return")});
    EXPECT_EQ(Count(twice.log, "Dialog closed: PauseDialog"), 1) << twice.log;
    EXPECT_EQ(Count(twice.analytics, "\"level_start\""), 1);
}

TEST(InputRouting, TheWheelTurnsTheLevelsMenuPagesAndEscapeClosesIt)
{
    // Page 2's first tile is a locked level: a tap there loads nothing; back on page 1 it loads
    // the first level again.
    struct Case {
        const char* name;
        std::vector<std::string> actions;
        int levelStarts;
        int menuCloses;
    };
    const std::vector<Case> cases = {
        {"wheel_to_page_two", {Tap(PLAYING, LEVELS), Wheel(PLAYING + 50, -1), Tap(PLAYING + 80, FIRST_TILE)}, 1, 0},
        {"wheel_there_and_back",
            {Tap(PLAYING, LEVELS), Wheel(PLAYING + 50, -1), Wheel(PLAYING + 70, 1), Tap(PLAYING + 100, FIRST_TILE)}, 2, 1},
        {"escape_closes", {Tap(PLAYING, LEVELS), Key(PLAYING + 50, "Escape")}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Played p = Play(c.name, PLAYING + 160, c.actions);
        ASSERT_TRUE(p.run.summary.is_object()) << p.run.stdoutText;
        EXPECT_EQ(Count(p.analytics, "\"level_start\""), c.levelStarts);
        EXPECT_EQ(Count(p.log, "Dialog closed: LevelsMenu"), c.menuCloses) << p.log;
        EXPECT_EQ(p.Height(), 0.0) << "no press reached the hero";
    }
}

namespace {

// Three wins by the pause dialog's developer button (pause, win, next), from `from` on, one every
// 250 frames; the third Next opens the rate-us dialog on a fresh folder.
std::vector<std::string> Wins(int from, int count)
{
    std::vector<std::string> actions;
    for (int i = 0; i < count; ++i) {
        const int t = from + 250 * i;
        actions.push_back(Tap(t, PAUSE));
        actions.push_back(Tap(t + 50, COMPLETE_LEVEL));
        actions.push_back(Tap(t + 200, NEXT));
    }
    return actions;
}

constexpr const char* FIRST_STAR = "[106,555]";  // the rate-us dialog's first star
constexpr int RATE_US_OPEN = PLAYING + 250 * 2 + 200 + 70;

}  // namespace

TEST(InputRouting, ARateUsStarTapDoesNotStartTheHero)
{
    std::vector<std::string> actions = Wins(PLAYING, 3);
    actions.push_back(Tap(RATE_US_OPEN, FIRST_STAR));
    actions.push_back(Key(RATE_US_OPEN + 50, "Escape"));  // dismiss
    Played p = Play("rate_us_star", RATE_US_OPEN + 150, actions);
    ASSERT_TRUE(p.run.summary.is_object()) << p.run.stdoutText;
    EXPECT_EQ(Count(p.log, "Dialog closed: RateUsDialog"), 1) << p.log;
    EXPECT_EQ(p.Height(), 0.0) << "the star tap was the dialog's, not the hero's";
}

TEST(InputRouting, TheTapOnNextIsNoClickOnTheInterstitialItOpens)
{
    // Four wins; the fourth Next comes after a minute of play and opens an interstitial. A tap on
    // the close corner during its countdown does nothing; after it, the ad closes.
    std::vector<std::string> actions = Wins(PLAYING, 3);
    actions.push_back(Key(RATE_US_OPEN, "Escape"));  // not now
    for (const std::string& a : Wins(2000, 1)) actions.push_back(a);
    const int shown = 2200;
    actions.push_back(Tap(shown + 80, AD_CLOSE));
    struct Case {
        const char* name;
        bool closeAfterCountdown;
    };
    for (const Case c : {Case{"countdown_running", false}, Case{"closed", true}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> script = actions;
        if (c.closeAfterCountdown) script.push_back(Tap(shown + 200, AD_CLOSE));
        Played p = Play(std::string("interstitial_") + c.name, shown + 260, script);
        ASSERT_TRUE(p.run.summary.is_object()) << p.run.stdoutText;
        EXPECT_EQ(Count(p.log, "[HouseAds] Showing interstitial"), 1) << p.log;
        EXPECT_EQ(Count(p.log, "Ad clicked"), 0);
        EXPECT_EQ(Count(p.analytics, "\"result\":\"clicked\""), 0) << p.analytics;
        EXPECT_EQ(Count(p.log, "OnInterstitialHiddenEvent"), c.closeAfterCountdown ? 1 : 0);
        EXPECT_EQ(Count(p.analytics, "\"event\":\"video_ads_watch\""), c.closeAfterCountdown ? 1 : 0);
        if (c.closeAfterCountdown) {
            EXPECT_EQ(Count(p.analytics, "\"result\":\"watched\""), 1);
        }
    }
}

TEST(InputRouting, APressOnTheInterstitialsCardIsAClick)
{
    std::vector<std::string> actions = Wins(PLAYING, 3);
    actions.push_back(Key(RATE_US_OPEN, "Escape"));
    for (const std::string& a : Wins(2000, 1)) actions.push_back(a);
    actions.push_back(Tap(2260, AD_CARD));
    Played p = Play("interstitial_click", 2300, actions);
    EXPECT_EQ(Count(p.log, "Ad clicked"), 1) << p.log;
}

TEST(InputRouting, TapsOnTheDebugPanelReachOnlyThePanel)
{
    // F1 opens the panel over the game screen's buttons; a tap on it opens nothing beneath. With
    // the panel closed again, a tap on the sky starts the hero (no pause dialog holds the game)
    // and a tap where the levels menu's first tile would be loads nothing (no menu opened).
    struct Case {
        const char* name;
        const char* under;  // what the tap on the panel is over
    };
    for (const Case c : {Case{"the_sdk_tab_over_pause", "[78,64]"}, Case{"over_the_levels_button", LEVELS}}) {
        SCOPED_TRACE(c.name);
        Played p = Play(std::string("debug_panel_") + c.name, PLAYING + 200,
            {Key(PLAYING, "F1"), Tap(PLAYING + 30, c.under), Key(PLAYING + 60, "F1"), Tap(PLAYING + 90, FIRST_TILE)});
        ASSERT_TRUE(p.run.summary.is_object()) << p.run.stdoutText;
        EXPECT_EQ(Count(p.analytics, "\"level_start\""), 1) << "no levels menu opened under the panel";
        EXPECT_GT(p.Height(), 0.0) << "no pause dialog opened under the panel";
    }
}

TEST(InputRouting, TheKeysOfTheVictoryAndDeveloperDialogs)
{
    constexpr const char* GEAR = "[54,160]";  // the game screen's developer settings button
    struct Case {
        const char* name;
        std::vector<std::string> actions;
        int levelStarts;
        const char* closed;  // the dialog the keys closed, or null
    };
    const std::vector<Case> cases = {
        // Enter presses victory's next; Escape does nothing there.
        {"victory_enter", {Tap(PLAYING, PAUSE), Tap(PLAYING + 50, COMPLETE_LEVEL), Key(PLAYING + 200, "Return")}, 2,
            "Dialog closed: VictoryDialog"},
        {"victory_escape", {Tap(PLAYING, PAUSE), Tap(PLAYING + 50, COMPLETE_LEVEL), Key(PLAYING + 200, "Escape")}, 1,
            nullptr},
        // Escape closes the developer settings; Enter does nothing there.
        {"developer_escape", {Tap(PLAYING, GEAR), Key(PLAYING + 50, "Escape")}, 1, "Dialog closed: DevelopSettingsDialog"},
        {"developer_enter", {Tap(PLAYING, GEAR), Key(PLAYING + 50, "Return")}, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Played p = Play(c.name, PLAYING + 260, c.actions);
        ASSERT_TRUE(p.run.summary.is_object()) << p.run.stdoutText;
        EXPECT_EQ(Count(p.analytics, "\"level_start\""), c.levelStarts);
        if (c.closed)
            EXPECT_EQ(Count(p.log, c.closed), 1) << p.log;
        else
            EXPECT_EQ(
                Count(p.log, "Dialog closed: VictoryDialog") + Count(p.log, "Dialog closed: DevelopSettingsDialog"), 0);
    }
}

TEST(InputRouting, AnSdkPageOverThePauseDialogStaysUntilATapOfItsOwn)
{
    // The pause dialog's buttons open an SDK stand-in's page over it: the ads' mediation debugger,
    // the leaderboard. The tap that opened it does not close it; the next tap does, and only that:
    // the pause dialog beneath stays until a tap on its resume button.
    struct Case {
        const char* name;
        const char* button;
        const char* shown;  // a log line of the page's opening
    };
    for (const Case c : {Case{"mediation_debugger", "[150,857]", "House ads mediation debugger"},
             Case{"leaderboard", "[270,517]", "Trying to show leaderboard; active = True"}}) {
        SCOPED_TRACE(c.name);
        Played p
            = Play(c.name, PLAYING + 200, {Tap(PLAYING, PAUSE), Tap(PLAYING + 50, c.button), Tap(PLAYING + 90, RESUME)});
        ASSERT_TRUE(p.run.summary.is_object()) << p.run.stdoutText;
        EXPECT_EQ(Count(p.log, c.shown), 1) << p.log;
        EXPECT_EQ(Count(p.log, "Dialog closed: PauseDialog"), 0) << "the tap closed the page, not the dialog";

        Played resumed = Play(std::string(c.name) + "_resume", PLAYING + 200,
            {Tap(PLAYING, PAUSE), Tap(PLAYING + 50, c.button), Tap(PLAYING + 90, RESUME), Tap(PLAYING + 130, RESUME)});
        EXPECT_EQ(Count(resumed.log, "Dialog closed: PauseDialog"), 1) << resumed.log;
    }
}
