/*
 * Records frame times in milliseconds and sums them up as p50, p99 and maximum. MarkDrawn flags
 * the running frame; EndFrame files its time under drawn if the flag is set and then clears it, so
 * MarkDrawn has to come before the EndFrame of the same frame. All of it sits in one shared Record
 * without a lock, which grows until Reset.
 */
#include "engine/frame_stats.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

struct Record {
    std::vector<float> drawn;
    std::vector<float> all;
    bool drawing = false;
    std::size_t sectionStart = 0;  // index into drawn
};

Record& Shared()
{
    static Record record;
    return record;
}

// Works on its own copy because nth_element reorders it, while Recent and the sections rely on the
// record's time order.
FrameStats::Summary Summarise(std::vector<float> times)
{
    FrameStats::Summary s;
    s.frames = times.size();
    if (times.empty()) return s;
    // For 10 times, p50 takes ceil(5.0) - 1 = index 4 and p99 takes ceil(9.9) - 1 = index 9.
    auto rank = [&](double fraction) {
        // The nearest-rank percentile.
        auto index = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(times.size()))) - 1;
        index = std::min(index, times.size() - 1);
        std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(index), times.end());
        return static_cast<double>(times[index]);
    };
    s.p50 = rank(0.50);
    s.p99 = rank(0.99);
    s.max = *std::max_element(times.begin(), times.end());
    return s;
}

}  // namespace

void FrameStats::EndFrame(double milliseconds)
{
    Record& r = Shared();
    auto ms = static_cast<float>(milliseconds);
    r.all.push_back(ms);
    if (r.drawing) r.drawn.push_back(ms);
    r.drawing = false;
}

void FrameStats::MarkDrawn() { Shared().drawing = true; }

FrameStats::Summary FrameStats::Drawn() { return Summarise(Shared().drawn); }
FrameStats::Summary FrameStats::All() { return Summarise(Shared().all); }

void FrameStats::MarkSection() { Shared().sectionStart = Shared().drawn.size(); }

FrameStats::Summary FrameStats::DrawnInSection()
{
    const Record& r = Shared();
    std::size_t from = std::min(r.sectionStart, r.drawn.size());
    return Summarise({r.drawn.begin() + static_cast<std::ptrdiff_t>(from), r.drawn.end()});
}

std::vector<float> FrameStats::Recent()
{
    const std::vector<float>& drawn = Shared().drawn;
    // The test keeps the unsigned subtraction from wrapping when there are fewer than RECENT
    // frames.
    std::size_t from = drawn.size() > RECENT ? drawn.size() - RECENT : 0;
    return {drawn.begin() + static_cast<std::ptrdiff_t>(from), drawn.end()};
}

std::string FrameStats::DrawnLine() { return Line(Drawn()); }

std::string FrameStats::Line(const Summary& s)
{
    if (s.frames == 0) return "no frames drawn";
    return fmt::format("drawn {} frames: p50 {:.2f} ms, p99 {:.2f} ms, max {:.2f} ms", s.frames, s.p50, s.p99, s.max);
}

void FrameStats::Reset() { Shared() = Record{}; }

}  // namespace Engine
