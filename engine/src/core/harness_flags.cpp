#include "engine/harness_options.h"

#include <charconv>
#include <fmt/format.h>

namespace Engine {
namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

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
           "  --scene NAME             start a development scene (gallery, endless)\n"
           "  --notch                  simulate a notch (safe area) on the desktop\n"
           "  --size WxH               window size in pixels (default 540x960)\n"
           "  --help                   this text\n";
}

HarnessParse HarnessFlags::Parse(const std::vector<std::string>& args)
{
    HarnessOptions o;
    auto fail = [](std::string why) {
        HarnessParse p;
        p.message = why + "\n" + Usage();
        p.exitCode = 2;
        return p;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            HarnessParse p;
            p.message = Usage();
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
            if (!value(v) || !ParseNumber(v, o.frames) || o.frames < 0) return fail("--frames needs a whole number");
        } else if (a == "--fixed-dt") {
            if (!value(v) || !ParseNumber(v, o.fixedDt) || !(o.fixedDt > 0 && o.fixedDt <= 1))
                return fail("--fixed-dt needs seconds between 0 and 1");
        } else if (a == "--seed") {
            if (!value(v) || !ParseNumber(v, o.seed)) return fail("--seed needs a whole number");
            o.hasSeed = true;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file");
            o.screenshot = v;
        } else if (a == "--screenshot-every") {
            std::string dir;
            if (!value(v) || !ParseNumber(v, o.screenshotEvery) || o.screenshotEvery <= 0 || !value(dir))
                return fail("--screenshot-every needs N and a folder");
            o.screenshotDir = dir;
        } else if (a == "--level") {
            if (!value(v) || !ParseNumber(v, o.level) || o.level < 0) return fail("--level needs a level index");
        } else if (a == "--lang") {
            if (!value(v) || v.empty()) return fail("--lang needs a language code");
            o.lang = v;
        } else if (a == "--touch-script") {
            if (!value(v) || v.empty()) return fail("--touch-script needs a file");
            o.touchScript = v;
        } else if (a == "--scene") {
            if (!value(v) || v.empty()) return fail("--scene needs a name");
            o.scene = v;
        } else if (a == "--size") {
            auto x = v.find('x');
            if (!value(v) || (x = v.find('x')) == std::string::npos || !ParseNumber(v.substr(0, x), o.width) ||
                !ParseNumber(v.substr(x + 1), o.height) || o.width < 100 || o.height < 100)
                return fail("--size needs WxH");
        } else {
            return fail(fmt::format("unknown flag: {}", a));
        }
    }
    HarnessParse p;
    p.options = o;
    return p;
}

}  // namespace Engine
