#pragma once
// Clips by file path, so each file is decoded once however many players use it. Relative paths
// are taken inside the cache's root folder. A file that fails to load is remembered as missing
// (one warning, not one per call) until the next purge.
//
// PurgeUnused() releases every clip that only the cache still holds; the engine calls it when it
// releases unused resources (for example after a scene change).

#include "engine/audio_clip.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

namespace Engine {

class AudioClipCache {
public:
    explicit AudioClipCache(std::filesystem::path root = {});

    // The clip for `file`, decoding it on first use; null when it cannot be loaded.
    std::shared_ptr<AudioClip> Get(const std::filesystem::path& file);
    bool Contains(const std::filesystem::path& file) const;

    // Drops the clips nobody else holds and forgets remembered failures. Returns how many clips
    // were released.
    std::size_t PurgeUnused();
    void Clear();
    // Clips held (failures not counted).
    std::size_t Size() const;

    const std::filesystem::path& Root() const { return _root; }

private:
    std::string Key(const std::filesystem::path& file) const;

    std::filesystem::path _root;
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> _clips;  // null = failed
};

}  // namespace Engine
