#pragma once
// How long frames take, over the whole run: the runtime records each frame's wall time (the
// first one from the runtime's creation, so start-up counts), and the renderer marks the frames
// it draws. Percentiles of drawn frames, and the recent drawn frames for a graph.

#include <cstddef>
#include <string>
#include <vector>

namespace Engine {

class FrameStats {
public:
    struct Summary {
        std::size_t frames = 0;
        double p50 = 0, p99 = 0, max = 0;  // milliseconds
    };
    // How many recent drawn frames Recent keeps.
    static constexpr std::size_t RECENT = 240;

    // The runtime, once a frame: its wall time, and whether it was drawn (MarkDrawn during it).
    static void EndFrame(double milliseconds);
    // The renderer, when it draws (or presents) a frame.
    static void MarkDrawn();

    static Summary Drawn();
    static Summary All();
    // Starts a section of the run (a level's play): DrawnInSection covers the drawn frames since.
    static void MarkSection();
    static Summary DrawnInSection();
    // The last RECENT drawn frames' times, oldest first.
    static std::vector<float> Recent();
    // "drawn 812 frames: p50 2.41 ms, p99 9.80 ms, max 31.02 ms" (or that none were drawn).
    static std::string DrawnLine();
    static std::string Line(const Summary& drawn);
    static void Reset();
};

}  // namespace Engine
