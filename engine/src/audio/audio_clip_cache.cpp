/*
 * Keeps one shared clip per normalised path, so a sound asked for under different spellings of its
 * path is loaded once. Get fills the map, and a failed load stays there as a null entry that
 * Contains and Size ignore.
 */
#include "engine/audio_clip_cache.h"

namespace Engine {

AudioClipCache::AudioClipCache(std::filesystem::path root)
    : _root(std::move(root))
{
}

std::string AudioClipCache::Key(const std::filesystem::path& file) const
{
    // With root "assets", the file "sfx/../hit.wav" gets the key "assets/hit.wav". The normalising
    // is purely textual and does not look at the disk.
    const std::filesystem::path full = file.is_absolute() || _root.empty() ? file : _root / file;
    return full.lexically_normal().generic_string();
}

std::shared_ptr<AudioClip> AudioClipCache::Get(const std::filesystem::path& file)
{
    const std::string key = Key(file);
    auto found = _clips.find(key);
    if (found != _clips.end()) return found->second;
    std::shared_ptr<AudioClip> clip = AudioClip::Load(key);
    _clips.emplace(key, clip);
    return clip;
}

bool AudioClipCache::Contains(const std::filesystem::path& file) const
{
    auto found = _clips.find(Key(file));
    return found != _clips.end() && found->second != nullptr;
}

std::size_t AudioClipCache::PurgeUnused()
{
    std::size_t released = 0;
    for (auto it = _clips.begin(); it != _clips.end();) {
        // Dropping a failed load lets the next Get try again; it held no clip, so it is not
        // counted.
        if (!it->second) {
            it = _clips.erase(it);
        } else if (it->second.use_count() == 1) {
            // The map holds the last reference.
            it = _clips.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

void AudioClipCache::Clear() { _clips.clear(); }

std::size_t AudioClipCache::Size() const
{
    std::size_t count = 0;
    for (const auto& [key, clip] : _clips) count += clip != nullptr;
    return count;
}

}  // namespace Engine
