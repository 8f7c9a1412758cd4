#pragma once
// A benchmark's goals. Each program prints its ratios with their goals as before; a goal missed
// is said in one line of its own, and the program then exits with 1 (so scripts/bench fails).

#include <cstdio>

namespace BenchGoal {

inline int& Missed()
{
    static int missed = 0;
    return missed;
}

inline void Miss(const char* what, double value, const char* relation, double goal)
{
    ++Missed();
    std::printf("GOAL MISSED: %s is %.2f, the goal is %s %.2f\n", what, value, relation, goal);
}

inline void AtMost(const char* what, double value, double goal)
{
    if (!(value <= goal)) Miss(what, value, "<=", goal);
}

inline void AtLeast(const char* what, double value, double goal)
{
    if (!(value >= goal)) Miss(what, value, ">=", goal);
}

// The program's exit code: 1 once any goal was missed.
inline int ExitCode() { return Missed() > 0 ? 1 : 0; }

}  // namespace BenchGoal
