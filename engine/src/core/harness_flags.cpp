/*
 * Turns command-line arguments into HarnessOptions, or into a message with an exit code. Parse
 * walks the list once from left to right, and its helper value takes the argument after a flag and
 * moves the index past it. The first unknown flag or bad value ends the parse with the reason and
 * the usage text; --help and --version end it at once too. A flag given twice keeps its last
 * value.
 */
#include "engine/harness_options.h"

#include "engine/exit_codes.h"

#include <charconv>
#include <fmt/format.h>

namespace Engine {
namespace {

// The whole text has to be the number. from_chars stops at the first character that does not fit,
// so "12x" leaves ptr short of end; empty text, a leading space or '+', and a number too large for
// T are refused as well.
template <class T> bool ParseNumber(const std::string& text, T& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Beyond these a run is an accident: an overflowing level number, gigabytes of frame buffer.
constexpr int MAX_LEVEL = 1'000'000;
constexpr int MAX_FRAMES = 1'000'000'000;
constexpr int MIN_SIDE = 100;
constexpr int MAX_SIDE = 8192;

}  // namespace

// Flags and limits are written out by hand here: the 100 to 8192 of --size repeats MIN_SIDE and
// MAX_SIDE, and the exit codes repeat their constants. A change to either has to be made in both
// places.
std::string HarnessFlags::Usage()
{
    return "usage: skyhop [flags]\n"
           "  --headless               run without a window and without sound\n"
           "  --frames N               stop after N frames\n"
           "  --fixed-dt S             fixed frame step in seconds (headless default 1/30)\n"
           "  --seed N                 seed for the game's random numbers\n"
           "  --data-dir DIR           data folder (preferences, logs, SDK stand-in files)\n"
           "  --screenshot FILE        write a PNG of the last frame\n"
           "  --screenshot-every N DIR write a PNG every N frames into DIR\n"
           "  --autoplay               a bot steers the hero\n"
           "  --stats                  log p50/p99/max of drawn frame time at the end\n"
           "  --level N                start as if level N (0-based) were the last one played\n"
           "  --lang CODE              system language to report (for example fr, pt-BR, th)\n"
           "  --touch-script FILE      scripted taps and drags\n"
           "  --replay FILE            play a recorded run back headless (replays/ of the data folder)\n"
           "  --scene NAME             start a development scene (gallery, endless)\n"
           "  --notch                  simulate a notch (safe area) on the desktop\n"
           "  --size WxH               window size in pixels, 100 to 8192 a side (default 540x960)\n"
           "  --version                the game's version\n"
           "  --help                   this text\n"
           "exit codes:\n"
           "  0  the run ended as asked (--frames reached, the bot won, the window closed)\n"
           "  1  the bot lost or ran out of time\n"
           "  2  usage: an unknown flag or a bad value\n"
           "  3  the game's assets are missing or unreadable\n"
           "  4  no usable video device (no display)\n"
           "  5  an unreadable --touch-script or --replay, or an unknown --scene\n"
           "  6  the data folder is held by another running instance\n"
           "  7  a harness run ended on an error (an exception, a scene or template that failed to build)\n";
}

HarnessParse HarnessFlags::Parse(const std::vector<std::string>& args)
{
    HarnessOptions o;
    // Starts from a new result, so the options read before the mistake are not handed out.
    auto fail = [](std::string why) {
        HarnessParse p;
        p.message = why + "\n" + Usage();
        p.exitCode = ExitCode::Usage;
        return p;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            // A flag at the end of the list has no value and fails. Otherwise the next argument is
            // taken whatever it looks like: "--data-dir --stats" makes "--stats" the folder.
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        // Returns before later arguments are read, so a mistake after --help goes unreported,
        // while one before it has already ended the parse.
        if (a == "--help" || a == "-h") {
            HarnessParse p;
            p.message = Usage();
            return p;
        } else if (a == "--version") {
            HarnessParse p;
            p.version = true;
            return p;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--notch") {
            o.simulateNotch = true;
        } else if (a == "--frames") {
            // The order of the tests matters: value fills v, ParseNumber fills the option from it,
            // and only then is the range checked. Both 0 and MAX_FRAMES pass.
            if (!value(v) || !ParseNumber(v, o.frames) || o.frames < 0 || o.frames > MAX_FRAMES)
                return fail(fmt::format("--frames needs a whole number from 0 to {}", MAX_FRAMES));
        } else if (a == "--fixed-dt") {
            // Written as a negated range so that "nan", which from_chars accepts, is refused too:
            // its comparisons are false. 0 is refused and 1 passes.
            if (!value(v) || !ParseNumber(v, o.fixedDt) || !(o.fixedDt > 0 && o.fixedDt <= 1))
                return fail("--fixed-dt needs seconds between 0 and 1");
        } else if (a == "--seed") {
            if (!value(v) || !ParseNumber(v, o.seed)) return fail("--seed needs a whole number");
            // Tells a seed that was given, 0 included, from none at all.
            o.hasSeed = true;
        } else if (a == "--data-dir") {
            // The flags that take text check only that a value is present and not empty; whether a
            // folder or file exists is not tested here.
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file");
            o.screenshot = v;
        } else if (a == "--screenshot-every") {
            std::string dir;
            // Takes two arguments. The folder comes last in the chain, so the index moves on to it
            // only after N has proved good.
            if (!value(v) || !ParseNumber(v, o.screenshotEvery) || o.screenshotEvery <= 0 || !value(dir))
                return fail("--screenshot-every needs N and a folder");
            o.screenshotDir = dir;
        } else if (a == "--level") {
            if (!value(v) || !ParseNumber(v, o.level) || o.level < 0 || o.level > MAX_LEVEL)
                return fail(fmt::format("--level needs a level index from 0 to {}", MAX_LEVEL));
        } else if (a == "--lang") {
            if (!value(v) || v.empty()) return fail("--lang needs a language code");
            o.lang = v;
        } else if (a == "--touch-script") {
            if (!value(v) || v.empty()) return fail("--touch-script needs a file");
            o.touchScript = v;
        } else if (a == "--replay") {
            if (!value(v) || v.empty()) return fail("--replay needs a file");
            o.replay = v;
        } else if (a == "--scene") {
            if (!value(v) || v.empty()) return fail("--scene needs a name");
            o.scene = v;
        } else if (a == "--size") {
            // For "800x600" x is 3, and the two substr calls give "800" and "600". Only the first
            // 'x' splits, so "800x600x2" leaves "600x2", which ParseNumber refuses. The test for
            // npos has to come before the substr calls: npos + 1 wraps to 0 and would read the
            // whole text as the height.
            std::size_t x = std::string::npos;
            if (!value(v) || (x = v.find('x')) == std::string::npos || !ParseNumber(v.substr(0, x), o.width)
                || !ParseNumber(v.substr(x + 1), o.height) || o.width < MIN_SIDE || o.height < MIN_SIDE
                || o.width > MAX_SIDE || o.height > MAX_SIDE)
                return fail(fmt::format("--size needs WxH, each side from {} to {} pixels", MIN_SIDE, MAX_SIDE));
        } else {
            return fail(fmt::format("unknown flag: {}", a));
        }
    }
    // Reached only when the whole list was accepted.
    HarnessParse p;
    p.options = o;
    return p;
}

}  // namespace Engine
