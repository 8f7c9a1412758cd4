// Recordings of runs (replays/, --replay): any bytes are refused or read, and what is read gives
// its run's end, its ghost's path and its network record, each read or refused without a crash.

#include "fuzz/fuzz_target.h"

#include "core/data/replay_files.h"
#include "game/ghost.h"
#include "game/replay_network.h"
#include "game/run_recorder.h"

#include <string>

SKYHOP_FUZZ_TARGET(Recording)
{
    std::string error;
    std::optional<nlohmann::json> recording = Replays::ParseRecording(FuzzTargets::Text(data, size), error);
    if (!recording) return 0;
    (void)Replays::ReadRunEnd(*recording, error);
    if (recording->contains("ghost")) (void)GhostPath::FromJson((*recording)["ghost"], error);
    if (recording->contains("network")) (void)Replays::NetworkRecord::FromJson((*recording)["network"], error);
    return 0;
}
