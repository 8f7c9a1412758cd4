/*
 * Keeps one failure reason for the whole process, shared by the scene's builder and the loader.
 */
#include "startup/game_scene_status.h"

#include "engine/log.h"

namespace {

std::optional<std::string>& FailureSlot()
{
    static std::optional<std::string> failure;
    return failure;
}

}  // namespace

void GameSceneStatus::Reset() { FailureSlot().reset(); }

void GameSceneStatus::Fail(const std::string& reason)
{
    Engine::Log::Error("[GameLoader] The game scene failed to build: {}", reason);
    FailureSlot() = reason;
}

// Refers to the live slot, so a later Reset or Fail changes it.
const std::optional<std::string>& GameSceneStatus::Failure() { return FailureSlot(); }
