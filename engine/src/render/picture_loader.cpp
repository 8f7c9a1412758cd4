/*
 * Turns picture names into ARGB8888 surfaces and sizes. A name leads to an SVG or PNG under the
 * art root; an SVG is sought as a bake beside it, then in the disk cache, and is last drawn by a
 * rasteriser module loaded at run time, whose result goes into the cache. What is learned of a
 * picture, such as its hash, bakes and parsed document, is kept by name in one shared state until
 * Reset. When a picture cannot be had, the caller gets a marker and the log gets one warning for
 * that name.
 */
#include "engine/picture_loader.h"

#include "engine/data_folder.h"
#include "engine/log.h"
#include "engine/shared_library.h"

#include "engine/svg_module.h"

#include "sdl_image.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include <unistd.h>

namespace Engine {
namespace {

constexpr int MARKER_SIZE = 64;

// The SVG rasteriser module, opened on first use: the installed one beside the program, else the
// one this build made.
const EngineSvgModule* SvgModule()
{
    // The search runs once and its result stays, null included, so a missing module is logged once
    // and not looked for again.
    static const EngineSvgModule* module = [] {
        std::vector<std::filesystem::path> candidates;
        std::error_code ec;
        // On Linux this link names the running program. If it cannot be read, only the path from
        // the build is tried.
        std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) candidates.push_back(program.parent_path() / SKYHOP_SVG_MODULE_INSTALLED);
        candidates.emplace_back(SKYHOP_SVG_MODULE_BUILT);
        std::string why = "not found";
        for (const auto& file : candidates) {
            if (!std::filesystem::is_regular_file(file, ec)) continue;
            SharedLibrary library(file.c_str());
            if (!library.Opened()) {
                why = library.Error();
                continue;
            }
            const EngineSvgModule* (*table)() = nullptr;
            const EngineSvgModule* found = library.Find(table, ENGINE_SVG_MODULE_SYMBOL) ? table() : nullptr;
            // The version is compared before any function in the table is called, since another
            // version may lay the table out differently.
            if (found && found->version == ENGINE_SVG_MODULE_VERSION) return found;
            why = file.string() + " is not this engine's SVG rasteriser";
            library.Close();
        }
        Log::Error("[Render] The SVG rasteriser cannot be loaded ({}); SVG pictures draw as markers", why);
        return static_cast<const EngineSvgModule*>(nullptr);
    }();
    return module;
}

// Copies the message before handing the string back to the module that allocated it. It may be
// called only once the module is loaded, which holds wherever a module call has just failed.
std::string TakeError(char* error)
{
    std::string message = error ? error : "unknown error";
    if (error) SvgModule()->freeError(error);
    return message;
}

// unique_ptr skips its deleter for null, so the null entries kept for damaged pictures never reach
// the module.
struct DocumentDeleter {
    void operator()(void* document) const { SvgModule()->close(document); }
};
using DocumentPtr = std::unique_ptr<void, DocumentDeleter>;

// A picture baked by the build (see PictureLoader::BakedFileOf).
struct Bake {
    // Read from the file's name; LoadBaked compares it with the real picture before scaling.
    int width = 0, height = 0;
    std::filesystem::path file;
};

// Reset empties the containers keyed by picture. The root, the cache settings, the counters and
// useBakes outlive it.
struct LoaderState {
    std::filesystem::path root = "assets/art";
    std::filesystem::path cache;  // empty: no picture cache
    std::uintmax_t cacheMinFree = 0;
    bool cacheWarned = false;
    std::map<std::string, std::vector<Bake>, std::less<>> bakes;
    std::map<std::string, std::string, std::less<>> hashes;  // of each SVG's bytes
    std::map<std::string, Vector2, std::less<>> sizes;       // each picture's own size
    // Parsed SVGs, and the pictures known to be unusable (null document).
    std::map<std::string, DocumentPtr, std::less<>> svgs;
    std::set<std::string, std::less<>> warned;
    std::size_t svgRasterisations = 0;
    std::size_t svgDocumentsParsed = 0;
    bool useBakes = true;
};

LoaderState& State()
{
    static LoaderState state;
    return state;
}

// Counts by picture and not by reason: after the first warning, other troubles with the same
// picture stay silent until Reset.
void WarnOnce(std::string_view picture, std::string_view why)
{
    auto& warned = State().warned;
    if (warned.contains(picture)) return;
    warned.emplace(picture);
    Log::Warning("[Render] Picture \"{}\" {}; drawing a marker instead", picture, why);
}

// The parsed SVG, or null (after the warning) when it cannot be read.
void* SvgDocument(std::string_view picture, const std::filesystem::path& file)
{
    auto& svgs = State().svgs;
    // A null found here means the file failed before; the warning has been given and it is not
    // parsed again.
    if (auto it = svgs.find(picture); it != svgs.end()) return it->second.get();
    const EngineSvgModule* module = SvgModule();
    if (!module) {
        WarnOnce(picture, "cannot be drawn without the SVG rasteriser");
        return nullptr;
    }
    char* error = nullptr;
    ++State().svgDocumentsParsed;
    void* document = module->open(file.c_str(), &error);
    if (!document) WarnOnce(picture, "is damaged (" + TakeError(error) + ")");
    // Stored even when null, which is what makes the failure stick. The map owns the document, and
    // callers only borrow the pointer until Reset.
    svgs.emplace(std::string(picture), DocumentPtr(document));
    return document;
}

SDL_Surface* NewSurface(int width, int height)
{
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
}

// The module writes straight into the surface's pixels, row by row at its pitch. On success the
// caller owns the surface; on failure it is freed here.
SDL_Surface* RasterizeSvg(void* document, std::string_view picture, int width, int height)
{
    SDL_Surface* surface = NewSurface(width, height);
    if (!surface) return nullptr;
    ++State().svgRasterisations;
    char* error = nullptr;
    if (!SvgModule()->render(
            document, width, height, static_cast<std::uint32_t*>(surface->pixels), surface->pitch, &error)) {
        WarnOnce(picture, "could not be drawn (" + TakeError(error) + ")");
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

// FNV-1a of the file's bytes, as 16 hex digits; empty when it cannot be read.
std::string HashOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::uint64_t hash = 14695981039346656037ull;
    char buffer[8192];
    // The last read usually comes up short and sets the fail state, yet its bytes must count. A
    // file of 10000 bytes gives 8192, then 1808, then 0, which ends the loop. An empty file still
    // gets a hash; only an unreadable one gives an empty string.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            hash ^= static_cast<unsigned char>(buffer[i]);
            hash *= 1099511628211ull;
        }
    }
    return fmt::format("{:016x}", hash);
}

// The hash of the SVG behind `picture`, read once per picture.
const std::string& PictureHash(std::string_view picture, const std::filesystem::path& file)
{
    auto& hashes = State().hashes;
    if (auto it = hashes.find(picture); it != hashes.end()) return it->second;
    // An empty hash is remembered too, so an unreadable file has no bakes and no cache entry until
    // Reset.
    return hashes.emplace(std::string(picture), HashOf(file)).first->second;
}

// A bake or a cached picture, as ARGB8888; null when the file is missing or damaged.
SDL_Surface* LoadBmp(const std::filesystem::path& file)
{
    SDL_Surface* loaded = SDL_LoadBMP(file.c_str());
    // Returns null for a failed load and the surface itself if the format already fits. Otherwise
    // the loaded surface is freed and the caller owns the converted copy.
    if (!loaded || loaded->format->format == SDL_PIXELFORMAT_ARGB8888) return loaded;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return converted;
}

// Where the picture cache keeps `picture` at this size; empty without a cache or a readable SVG.
std::filesystem::path CachedFileOf(std::string_view picture, const std::filesystem::path& file, int width, int height)
{
    const LoaderState& state = State();
    if (state.cache.empty()) return {};
    const std::string& hash = PictureHash(picture, file);
    if (hash.empty()) return {};
    // The picture's name may hold folders: "fx/sparkle" at 64x64 becomes
    // fx/sparkle.64x64.<hash>.bmp under the cache. A changed SVG has another hash, so its old
    // entries are no longer found and wait for pruning.
    return state.cache / fmt::format("{}.{}x{}.{}.bmp", picture, width, height, hash);
}

SDL_Surface* LoadCached(std::string_view picture, const std::filesystem::path& file, int width, int height)
{
    std::filesystem::path cached = CachedFileOf(picture, file, width, height);
    std::error_code ec;
    if (cached.empty() || !std::filesystem::is_regular_file(cached, ec)) return nullptr;
    SDL_Surface* converted = LoadBmp(cached);  // null when damaged: drawn again and written anew
    // The name promises a size, but the file decides; a mismatch counts as not cached.
    if (converted && (converted->w != width || converted->h != height)) {
        SDL_FreeSurface(converted);
        return nullptr;
    }
    // Read lately: the last to go when the cache is pruned.
    std::filesystem::last_write_time(cached, std::filesystem::file_time_type::clock::now(), ec);
    return converted;
}

// Keeps what the rasteriser drew for later launches: written aside and renamed into place, so a
// reader (another instance) never sees half a file.
void SaveCached(std::string_view picture, const std::filesystem::path& file, SDL_Surface* surface)
{
    std::filesystem::path cached = CachedFileOf(picture, file, surface->w, surface->h);
    if (cached.empty()) return;
    std::error_code ec;
    const std::uintmax_t bytes = static_cast<std::uintmax_t>(surface->pitch) * surface->h;
    const std::uintmax_t available = DataFolder::FreeBytes(State().cache);
    // Writes only if the reserve set with the folder would still be free afterwards. The warning
    // shares its flag with the write error below, so at most one of the two is logged per
    // SetCacheFolder.
    if (available < State().cacheMinFree + bytes) {
        if (!State().cacheWarned) {
            State().cacheWarned = true;
            Log::Warning("[Render] The disk is nearly full ({} KiB free): the picture cache {} keeps nothing new",
                available / 1024, State().cache.string());
        }
        return;
    }
    // Needed for names with folders in them, whose parent may not exist yet in the cache.
    std::filesystem::create_directories(cached.parent_path(), ec);
    std::filesystem::path temporary = cached;
    // The process id keeps two instances that save the same picture from writing into one
    // temporary file. It sits in the target's folder, so the rename stays within one file system.
    temporary += fmt::format(".{}.part", static_cast<long>(::getpid()));
    bool saved = !ec && SDL_SaveBMP(surface, temporary.c_str()) == 0;
    if (saved) std::filesystem::rename(temporary, cached, ec);
    if (saved && !ec) return;
    // Taken before the clean-up, because remove overwrites ec.
    std::string why = ec ? ec.message() : SDL_GetError();
    std::filesystem::remove(temporary, ec);
    if (!State().cacheWarned) {
        State().cacheWarned = true;
        Log::Warning("[Render] The picture cache {} cannot be written ({}); pictures are drawn anew",
            State().cache.string(), why);
    }
}

// Keeps the cache under `limit` bytes: the files read or written longest ago go first, down to
// three quarters of it.
void PruneCache(const std::filesystem::path& folder, std::uintmax_t limit)
{
    struct Entry {
        std::filesystem::file_time_type time;
        std::uintmax_t bytes;
        std::filesystem::path file;
    };
    std::vector<Entry> entries;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        Entry entry{it->last_write_time(ec), it->file_size(ec), it->path()};
        if (ec) continue;
        // Any regular file under the folder counts and can be removed, including a .part left by a
        // write that was cut short.
        total += entry.bytes;
        entries.push_back(std::move(entry));
    }
    if (total <= limit) return;
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time < b.time; });
    for (const Entry& entry : entries) {
        // Stopping at three quarters leaves room for new pictures: with a limit of 100 MiB,
        // pruning starts above 100 and ends at 75. Dividing first keeps a very large limit from
        // overflowing.
        if (total <= limit / 4 * 3) break;
        // The total drops only for files really removed; one that cannot be deleted is passed over
        // and the next oldest goes instead.
        if (std::filesystem::remove(entry.file, ec)) total -= entry.bytes;
    }
}

// An SVG's own size from its root element, read without the rasteriser when it is plain: a width
// and a height in pixels, or neither and a view box. False for anything else (other units,
// percentages), which the rasteriser answers.
bool PlainSvgSize(const std::filesystem::path& file, double& width, double& height)
{
    std::ifstream in(file, std::ios::binary);
    // Only the first 4096 bytes are searched. A root tag that starts or ends beyond them gives
    // false, and the caller asks the rasteriser.
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    std::size_t start = head.find("<svg");
    if (start == std::string::npos) return false;
    std::size_t end = head.find('>', start);
    if (end == std::string::npos) return false;
    std::string_view tag = std::string_view(head).substr(start + 4, end - start - 4);
    auto attribute = [&](std::string_view name, std::string& value) {
        for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
            std::size_t after = at + name.size();
            // The name must follow white space, so the "width" inside stroke-width="2" is skipped
            // and the search goes on to a real width.
            if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
            while (after < tag.size() && std::isspace(static_cast<unsigned char>(tag[after]))) ++after;
            if (after >= tag.size() || tag[after] != '=') continue;
            ++after;
            while (after < tag.size() && std::isspace(static_cast<unsigned char>(tag[after]))) ++after;
            // A value without quotes ends the search with false instead of being guessed at.
            if (after >= tag.size() || (tag[after] != '"' && tag[after] != '\'')) return false;
            std::size_t close = tag.find(tag[after], after + 1);
            if (close == std::string_view::npos) return false;
            value = std::string(tag.substr(after + 1, close - after - 1));
            return true;
        }
        return false;
    };
    // Accepts a positive number alone or with px right after it: "64" and "64px" give 64, while
    // "100%" and "2em" are refused.
    auto pixels = [](const std::string& text, double& out) {
        char* rest = nullptr;
        out = std::strtod(text.c_str(), &rest);
        std::string_view unit(rest);
        while (!unit.empty() && std::isspace(static_cast<unsigned char>(unit.back()))) unit.remove_suffix(1);
        return rest != text.c_str() && out > 0 && (unit.empty() || unit == "px");
    };
    std::string w, h, box;
    bool hasWidth = attribute("width", w), hasHeight = attribute("height", h);
    // With only one of the two present the answer is false; the view box is not used to fill in
    // the other.
    if (hasWidth || hasHeight) return hasWidth && hasHeight && pixels(w, width) && pixels(h, height);
    if (!attribute("viewBox", box)) return false;
    // The numbers may be parted by commas or spaces. "0,0,24,24" turns into "0 0 24 24" and gives
    // a size of 24 by 24.
    std::replace(box.begin(), box.end(), ',', ' ');
    double x = 0, y = 0;
    return std::sscanf(box.c_str(), "%lf %lf %lf %lf", &x, &y, &width, &height) == 4 && width > 0 && height > 0;
}

// The bakes of this very SVG beside it, found once per picture.
const std::vector<Bake>& BakesOf(std::string_view picture, const std::filesystem::path& file)
{
    auto& bakes = State().bakes;
    if (auto it = bakes.find(picture); it != bakes.end()) return it->second;
    std::vector<Bake> found;
    std::string hash = PictureHash(picture, file);
    // The counterpart of BakedFileOf, and the two must agree. For star.svg the name
    // star.64x64.<hash>.bmp loses "star." and its ending, which leaves "64x64" to be parsed.
    std::string prefix = file.stem().string() + ".", suffix = "." + hash + ".bmp";
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(file.parent_path(), ec);
         !hash.empty() && !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        // The length test comes first: it makes sure something is left between prefix and suffix,
        // so the substr below cannot wrap round.
        if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
            continue;
        Bake bake{0, 0, it->path()};
        std::string size = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (std::sscanf(size.c_str(), "%dx%d", &bake.width, &bake.height) == 2 && bake.width > 0 && bake.height > 0)
            found.push_back(std::move(bake));
    }
    // Narrowest first, because LoadBaked takes the first larger bake that suits and so scales down
    // as little as possible.
    std::sort(found.begin(), found.end(), [](const Bake& a, const Bake& b) { return a.width < b.width; });
    return bakes.emplace(std::string(picture), std::move(found)).first->second;
}

// Expects ARGB8888, where alpha is the top byte. Rows are found by the pitch, as they may be
// longer than the visible pixels.
bool Opaque(const SDL_Surface* surface)
{
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] >> 24) != 0xff) return false;
    }
    return true;
}

// The picture from a bake of this very SVG, when the build made one at this size, or, for an
// opaque picture, at a size of the same proportions up to twice as large (scaled down smoothly):
// SDL reads it without the SVG rasteriser. Null otherwise.
SDL_Surface* LoadBaked(std::string_view picture, const std::filesystem::path& file, int width, int height)
{
    const Bake* chosen = nullptr;
    for (const Bake& bake : BakesOf(picture, file)) {
        // An exact size wins even if a larger bake was chosen earlier in the loop.
        if (bake.width == width && bake.height == height) {
            chosen = &bake;
            break;
        }
        // For a wanted 50x50 among bakes of 40, 64 and 128, 40 is too small and 128 is more than
        // twice as wide, so 64 is taken.
        bool larger = bake.width >= width && bake.height >= height && bake.width <= 2 * width;
        // Cross-multiplied to compare shapes without fractions, with slack for sizes rounded to
        // whole pixels. For 50x25, a bake of 65x32 differs by 1625 - 1600 = 25, within 65, and
        // passes; 100x60 differs by 500 and fails.
        bool proportional = std::abs(bake.width * height - bake.height * width) <= std::max(bake.width, bake.height);
        if (!chosen && larger && proportional) chosen = &bake;
    }
    if (!chosen) return nullptr;
    SDL_Surface* converted = LoadBmp(chosen->file);
    if (!converted || (converted->w == width && converted->h == height)) return converted;
    SDL_Surface* scaled = nullptr;
    // A picture with any transparency is not scaled; null sends Rasterize on to the cache or the
    // rasteriser. The same happens when the file's real size is not the one in its name.
    if (converted->w == chosen->width && converted->h == chosen->height && Opaque(converted)) {
        scaled = NewSurface(width, height);
        if (scaled && SDL_SoftStretchLinear(converted, nullptr, scaled, nullptr) != 0) {
            SDL_FreeSurface(scaled);
            scaled = nullptr;
        }
    }
    SDL_FreeSurface(converted);
    return scaled;
}

SDL_Surface* RasterizePng(const std::filesystem::path& file, std::string_view picture, int width, int height)
{
    SDL_Surface* loaded = SdlImage::Load(file.c_str());
    if (!loaded) {
        WarnOnce(picture, std::string("is damaged (") + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!converted) return nullptr;
    if (converted->w == width && converted->h == height) return converted;
    SDL_Surface* scaled = NewSurface(width, height);
    if (scaled) {
        // Without this the blit would blend the picture onto the empty surface instead of copying
        // its colour and alpha as they are.
        SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(converted, nullptr, scaled, nullptr);
    }
    SDL_FreeSurface(converted);
    return scaled;
}

}  // namespace

void PictureLoader::SetArtRoot(const std::filesystem::path& root)
{
    // What is remembered is keyed by name alone, so entries from the old root would answer for
    // pictures of the same name under the new one.
    if (State().root != root) Reset();
    State().root = root;
}

const std::filesystem::path& PictureLoader::ArtRoot() { return State().root; }

std::filesystem::path PictureLoader::FileOf(std::string_view picture)
{
    std::error_code ec;
    // The order matters: where a picture exists as both, the SVG wins.
    for (const char* extension : {".svg", ".png"}) {
        std::filesystem::path file = State().root / (std::string(picture) + extension);
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return {};
}

std::filesystem::path PictureLoader::BakedFileOf(const std::filesystem::path& file, int pixelWidth, int pixelHeight)
{
    // Named by a hash of the SVG's bytes, so an edited picture never shows an older bake.
    std::string hash = HashOf(file);
    if (hash.empty()) return {};
    std::filesystem::path baked = file;
    // art/star.svg becomes art/star.64x64.<hash>.bmp, the form that BakesOf looks for.
    baked.replace_extension(fmt::format(".{}x{}.{}.bmp", pixelWidth, pixelHeight, hash));
    return baked;
}

bool PictureLoader::Exists(std::string_view picture) { return !FileOf(picture).empty(); }

std::vector<std::string> PictureLoader::List()
{
    std::vector<std::string> names;
    std::error_code ec;
    const auto& root = State().root;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        auto extension = it->path().extension();
        if (extension != ".svg" && extension != ".png") continue;
        auto relative = std::filesystem::relative(it->path(), root, ec);
        // Gives names as FileOf takes them: fx/sparkle.svg under the root is listed as
        // "fx/sparkle".
        relative.replace_extension();
        names.push_back(relative.generic_string());
    }
    std::sort(names.begin(), names.end());
    // A picture present as both SVG and PNG gives the same name twice. unique drops neighbours
    // only, so it relies on the sort above.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

Vector2 PictureLoader::IntrinsicSize(std::string_view picture)
{
    std::filesystem::path file = FileOf(picture);
    if (file.empty()) {
        WarnOnce(picture, "is missing");
        return {MARKER_SIZE, MARKER_SIZE};
    }
    if (file.extension() == ".svg") {
        auto& sizes = State().sizes;
        if (auto it = sizes.find(picture); it != sizes.end()) return it->second;
        double width = 0, height = 0;
        // A plain root element spares both loading the module and parsing the document; only other
        // SVGs go through SvgDocument.
        bool known = PlainSvgSize(file, width, height);
        void* document = known ? nullptr : SvgDocument(picture, file);
        if (known || (document && SvgModule()->size(document, &width, &height)))
            return sizes.emplace(std::string(picture), Vector2{static_cast<float>(width), static_cast<float>(height)})
                .first->second;
        if (document) WarnOnce(picture, "has no size");
        // The marker size is not stored in sizes, so a later call goes through these steps again.
        return {MARKER_SIZE, MARKER_SIZE};
    }
    // Unlike an SVG's size, a PNG's is not remembered: the whole file is decoded at each call.
    SDL_Surface* loaded = SdlImage::Load(file.c_str());
    if (!loaded) {
        WarnOnce(picture, std::string("is damaged (") + SDL_GetError() + ")");
        return {MARKER_SIZE, MARKER_SIZE};
    }
    Vector2 size{static_cast<float>(loaded->w), static_cast<float>(loaded->h)};
    SDL_FreeSurface(loaded);
    return size;
}

// Tries the cheapest source first and always makes a new surface. The result is null only if even
// the marker cannot be allocated; isMarker is set whenever no source gave a picture.
SDL_Surface* PictureLoader::Rasterize(std::string_view picture, int pixelWidth, int pixelHeight, bool* isMarker)
{
    pixelWidth = std::max(1, pixelWidth);
    pixelHeight = std::max(1, pixelHeight);
    SDL_Surface* surface = nullptr;
    std::filesystem::path file = FileOf(picture);
    if (file.empty()) {
        WarnOnce(picture, "is missing");
    } else if (file.extension() == ".svg") {
        // Turning bakes off also turns off reading and writing the cache, so the SVG is then drawn
        // by the rasteriser itself.
        if (State().useBakes) surface = LoadBaked(picture, file, pixelWidth, pixelHeight);
        if (!surface && State().useBakes) surface = LoadCached(picture, file, pixelWidth, pixelHeight);
        if (!surface)
            if (void* document = SvgDocument(picture, file)) {
                surface = RasterizeSvg(document, picture, pixelWidth, pixelHeight);
                if (surface && State().useBakes) SaveCached(picture, file, surface);
            }
    } else {
        surface = RasterizePng(file, picture, pixelWidth, pixelHeight);
    }
    if (isMarker) *isMarker = surface == nullptr;
    return surface ? surface : MakeMarker(pixelWidth, pixelHeight);
}

SDL_Surface* PictureLoader::MakeMarker(int pixelWidth, int pixelHeight)
{
    SDL_Surface* surface = NewSurface(std::max(1, pixelWidth), std::max(1, pixelHeight));
    if (!surface) return nullptr;
    const Uint32 magenta = 0xffff00ff, dark = 0xff200020;
    int w = surface->w, h = surface->h;
    // A twelfth of the shorter side, at least one pixel: a 120x60 marker gets lines of 5.
    int thickness = std::max(1, std::min(w, h) / 12);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < w; ++x) {
            // Diagonals of the box, in the box's own proportions.
            float u = w > 1 ? static_cast<float>(x) / (w - 1) : 0.5f;
            float v = h > 1 ? static_cast<float>(y) / (h - 1) : 0.5f;
            // The distance to the nearer diagonal, roughly in pixels. At 61x61 the middle pixel
            // gives 0 and is dark; x 30, y 10 gives a third of 61, about 20, well over half the
            // thickness of 5, and is magenta.
            float along = std::min(std::abs(u - v), std::abs(u + v - 1)) * std::min(w, h);
            bool border = x < thickness || y < thickness || x >= w - thickness || y >= h - thickness;
            row[x] = (along < thickness * 0.5f || border) ? dark : magenta;
        }
    }
    return surface;
}

void PictureLoader::SetCacheFolder(
    const std::filesystem::path& folder, std::uintmax_t maxBytes, std::uintmax_t minFreeBytes)
{
    State().cache = folder;
    State().cacheMinFree = minFreeBytes;
    State().cacheWarned = false;
    // The limit is enforced here and not at each save, so the cache can grow past it until the
    // folder is set again. An empty folder switches the cache off.
    if (!folder.empty()) PruneCache(folder, maxBytes);
}

const std::filesystem::path& PictureLoader::CacheFolder() { return State().cache; }

void PictureLoader::UseBakes(bool use) { State().useBakes = use; }

std::size_t PictureLoader::SvgRasterisations() { return State().svgRasterisations; }

std::size_t PictureLoader::SvgDocumentsParsed() { return State().svgDocumentsParsed; }

void PictureLoader::Reset()
{
    // Closes the parsed documents through their deleter, so no pointer from SvgDocument may be
    // used after this.
    State().svgs.clear();
    State().bakes.clear();
    State().hashes.clear();
    State().sizes.clear();
    // Lets a picture that is still unusable be reported once more.
    State().warned.clear();
}

}  // namespace Engine
