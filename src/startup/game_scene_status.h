#pragma once
// What the last build of the game scene reported. The scene's builder records why it could not
// build; the game loader reads it once the load has finished and keeps the loading logo up with
// the reason instead of fading into an empty window.

#include <optional>
#include <string>

class GameSceneStatus {
public:
    // Forgets an earlier failure (the loader calls it as a load starts).
    static void Reset();
    // Records the reason and logs it as an error.
    static void Fail(const std::string& reason);
    // The reason of the last failure, or nothing when the scene built whole.
    static const std::optional<std::string>& Failure();
};
