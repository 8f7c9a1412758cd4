/*
 * Keeps an atomic error count, so notes from several threads add up.
 */
#include "engine/run_errors.h"

#include <atomic>

namespace Engine {
namespace {

std::atomic<int> g_count{0};

}  // namespace

void RunErrors::Note() { ++g_count; }
int RunErrors::Count() { return g_count; }
void RunErrors::Reset() { g_count = 0; }

}  // namespace Engine
