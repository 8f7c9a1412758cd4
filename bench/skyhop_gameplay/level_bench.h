#pragma once
// Level benchmarks, printed after the frame comparison:
//   the time to build the longest authored level from its layout (goal: at most 5 ms);
//   a whole level played by the bot through the real executable, headless, as a multiple of
//   real time (goal: at least 300x), run three times from fresh data folders, which must end
//   with the same hash.

void RunLevelBenchmarks();
