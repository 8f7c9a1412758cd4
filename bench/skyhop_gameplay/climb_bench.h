#pragma once
// The climb, printed after the bot benchmarks:
//   the bot on the climb through the real executable with seeds 1 to 10 (ten minutes of play
//   each, four runs at a time; a death is answered with a retry): the median of the best heights
//   in metres, with each seed's;
//   the frame cost of the climb in process with the hero held at 10 m and at 1,000 m, and the
//   course objects queued at each (the rows below the view are removed, so both stay flat).

void RunClimbBenchmarks();
