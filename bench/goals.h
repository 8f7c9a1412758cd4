#pragma once
// The goals a benchmark holds the project to: each figure is printed as measured / goal with the
// anchor it was measured against, and a missed goal makes the program exit non-zero (so that
// scripts/bench fails).
//
//   Goals::AtMost("drawn frame p50 / replay", 1.04, 1.1, "x", "bare SDL2 replay 2.31 ms");
//   ...
//   return Goals::ExitCode();

#include <cstdio>
#include <string>

namespace Goals {

inline int& MissedCount()
{
    static int missed = 0;
    return missed;
}

inline void Report(const char* what, double measured, const char* relation, double goal, const char* unit,
    const std::string& anchor, bool met)
{
    if (!met) ++MissedCount();
    std::printf("goal %-52s %10.2f / %s %.2f %-3s %-6s %s\n", what, measured, relation, goal, unit,
        met ? "ok" : "MISSED", anchor.empty() ? "" : ("(" + anchor + ")").c_str());
    std::fflush(stdout);
}

// `measured` must be at most `goal`.
inline void AtMost(const char* what, double measured, double goal, const char* unit, const std::string& anchor = {})
{
    Report(what, measured, "<=", goal, unit, anchor, measured <= goal);
}

// `measured` must be at least `goal`.
inline void AtLeast(const char* what, double measured, double goal, const char* unit, const std::string& anchor = {})
{
    Report(what, measured, ">=", goal, unit, anchor, measured >= goal);
}

// A figure that could not be measured counts as missed.
inline void Unmeasured(const char* what, const std::string& why)
{
    ++MissedCount();
    std::printf("goal %-52s not measured: %s  MISSED\n", what, why.c_str());
    std::fflush(stdout);
}

inline int ExitCode() { return MissedCount() == 0 ? 0 : 1; }

}  // namespace Goals
