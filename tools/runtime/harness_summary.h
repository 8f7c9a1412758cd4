#pragma once
// The game's own fields of the headless run's closing JSON line, kept up to date at the end of
// every frame:
//   "height"  the hero's best height in the running level or course, in world units with two
//             decimals: what it reached while the game was in play, kept once the run ends
//             (a win, a fall) until the next one starts; 0 when no hero is about or nothing
//             has been played yet.

namespace Engine {
class Runtime;
}

void InstallHarnessSummary(Engine::Runtime& runtime);
