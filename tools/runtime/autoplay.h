#pragma once
// The harness's helpers for bot runs, called by the executable before the runtime runs:
//   ApplyHarnessLevel   --level N: records N as the level last played in the preference store,
//                       so the game starts on it as if the player had left off there;
//   InstallAutoplayBot  --autoplay: the bot that plays through the player's input and the
//                       referee that ends the run with its JSON line at the level's win or loss.

namespace Engine {
struct HarnessOptions;
class Runtime;
}  // namespace Engine

void ApplyHarnessLevel(const Engine::HarnessOptions& options);
void InstallAutoplayBot(Engine::Runtime& runtime);
