/*
 * Lays out and draws text that mixes Thai with other scripts. Text is decoded to code points,
 * split into runs of one script, measured run by run and broken into lines; drawing then places
 * one cached texture per run along a shared baseline. Layout and drawing meet in the run: its
 * script picks the face, and its width, kept in the layout, moves the pen. Widths and textures
 * have separate caches, and a frame counter stamps the textures so that EndFrame and PurgeUnused
 * can tell which are idle.
 */
#include "engine/text_renderer.h"

#include "engine/line_breaker.h"
#include "engine/log.h"

#include "sdl_ttf.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// One code point and where its bytes are.
struct CodePoint {
    char32_t value = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
};

// The lead byte gives the length. A byte that cannot lead, or a sequence cut off by the end of the
// text, becomes a point of one byte, so the loop moves on and no byte is lost.
std::vector<CodePoint> Decode(std::string_view text)
{
    std::vector<CodePoint> points;
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = byte < 0x80 ? 1
            : (byte >> 5) == 0x6         ? 2
            : (byte >> 4) == 0xe         ? 3
            : (byte >> 3) == 0x1e        ? 4
                                         : 1;
        if (i + length > text.size()) length = 1;
        // The shift leaves the payload bits of the lead byte, and each following byte adds six.
        // For E0 B8 81: E0 & 0F is 0, then 38, then 38 << 6 | 01 = 0E01, a Thai letter.
        char32_t value = length == 1 ? byte : byte & (0x7f >> length);
        for (std::size_t k = 1; k < length; ++k)
            value = (value << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        points.push_back({value, i, length});
        i += length;
    }
    return points;
}

bool IsThai(char32_t c) { return c >= 0x0E00 && c <= 0x0E7F; }

// Marks drawn on the letter before them; they never start a cluster or a run of their own.
bool IsCombining(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF)
        || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A)
        || (c >= 0x0E47 && c <= 0x0E4E) || c == 0x200B || c == 0x200C || c == 0x200D;
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x00A0; }

// Takes code point indices, with `to` exclusive and allowed to equal the number of points. The
// result is a view into `text` and lives no longer than it does.
std::string_view Slice(std::string_view text, const std::vector<CodePoint>& points, std::size_t from, std::size_t to)
{
    if (from >= to) return {};
    std::size_t begin = points[from].offset;
    std::size_t end = to < points.size() ? points[to].offset : text.size();
    return text.substr(begin, end - begin);
}

// Where a line may break inside a paragraph (the line-breaking rules, Thai words by dictionary):
// the index of the first code point of each piece.
std::vector<std::size_t> BreakPoints(std::string_view paragraph, const std::vector<CodePoint>& points)
{
    std::vector<std::size_t> breaks;
    std::size_t i = 0;
    for (std::size_t offset : LineBreaker::Opportunities(paragraph)) {
        while (i < points.size() && points[i].offset < offset) ++i;
        // Drops a break at the very start or end, or one inside a code point. `i` is not reset
        // between offsets, so they must come in ascending order.
        if (i > 0 && i < points.size() && points[i].offset == offset) breaks.push_back(i);
    }
    return breaks;
}

// Spaces at a line's end are neither measured nor drawn: a space before a break cannot push its
// line over the width or shift centred text.
std::string_view TrimEnd(std::string_view text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Clamping first keeps the result inside a byte; 0.5 gives 127.5, rounded to 128.
Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(value) * 255)); }

}  // namespace

TextRenderer::TextRenderer(const std::filesystem::path& fontsFolder, SDL_Renderer* renderer)
    : _regular(fontsFolder / "NotoSans-Regular.ttf", fontsFolder / "NotoSansThai-Regular.ttf")
    , _bold(fontsFolder / "NotoSans-Bold.ttf", fontsFolder / "NotoSansThai-Bold.ttf")
    , _renderer(renderer)
{
}

TextRenderer::~TextRenderer() = default;

void TextRenderer::SetRenderer(SDL_Renderer* renderer)
{
    // Textures belong to the renderer that made them, so the cached runs cannot be drawn with
    // another.
    if (renderer == _renderer) return;
    _runs.clear();
    _widths.clear();
    _renderer = renderer;
}

// A space or mark that is not Thai stays with the run before it, which keeps the number of runs
// low. With a Thai letter T, "A T B" gives "A ", "T " and "B". Runs hold copies of their text, so
// a layout may outlive the string it was made from.
std::vector<TextRun> TextRenderer::SplitRuns(std::string_view utf8)
{
    std::vector<TextRun> runs;
    auto points = Decode(utf8);
    std::size_t start = 0;
    TextScript current = TextScript::Main;
    for (std::size_t i = 0; i < points.size(); ++i) {
        char32_t c = points[i].value;
        bool follows = i > 0 && (IsCombining(c) || IsSpace(c)) && !IsThai(c);
        TextScript script = IsThai(c) ? TextScript::Thai : follows ? current : TextScript::Main;
        // Thai marks carry their own script, which is the run they follow anyway.
        if (i > 0 && script != current) {
            runs.push_back({std::string(Slice(utf8, points, start, i)), current});
            start = i;
        }
        current = script;
    }
    // The last run has no change of script to close it. Empty text gives no runs.
    if (start < points.size()) runs.push_back({std::string(Slice(utf8, points, start, points.size())), current});
    return runs;
}

TTF_Font* TextRenderer::Face(FontWeight weight, TextScript script, int pixelSize)
{
    return (weight == FontWeight::Bold ? _bold : _regular).Face(script, pixelSize);
}

int TextRenderer::RunWidth(const TextRun& run, FontWeight weight, int pixelSize)
{
    if (run.text.empty()) return 0;
    // Measuring shapes the text and may load glyphs: a best fit measures the same runs at
    // several sizes, and a label laid out again (a counter going back to a value) measures them
    // once more. Each width is measured once.
    std::string key
        = fmt::format("{}|{}|{}|{}", static_cast<int>(weight), static_cast<int>(run.script), pixelSize, run.text);
    if (auto it = _widths.find(key); it != _widths.end()) return it->second;
    TTF_Font* face = Face(weight, run.script, pixelSize);
    // A failure is returned as 0 but not stored, so the next call tries again.
    if (!face) return 0;
    int width = 0, height = 0;
    ++_measured;
    if (SdlTtf::SizeUtf8(face, run.text.c_str(), &width, &height) != 0) return 0;
    constexpr std::size_t MAX_WIDTHS = 4096;
    // Clearing everything needs no record of age; widths still wanted are simply measured again.
    if (_widths.size() >= MAX_WIDTHS) _widths.clear();
    _widths.emplace(std::move(key), width);
    return width;
}

// Breaks the text greedily into lines no wider than `maxWidth`, or at newlines alone when that is
// 0 or less. Nothing is drawn and no position is fixed, so one layout can be measured, prepared
// and drawn many times.
TextLayout TextRenderer::Layout(std::string_view utf8, const TextStyle& style, float maxWidth)
{
    TextLayout layout;
    int size = std::max(1, style.pixelSize);
    bool hasThai = false;
    for (const auto& point : Decode(utf8)) hasThai = hasThai || IsThai(point.value);
    TTF_Font* mainFace = Face(style.weight, TextScript::Main, size);
    // The Thai face is asked for only when the text needs it. Its metrics can raise the line
    // height and the ascent, and the larger of the two faces' values then holds for the whole
    // layout, so its lines are evenly spaced.
    TTF_Font* thaiFace = hasThai ? Face(style.weight, TextScript::Thai, size) : nullptr;
    // Without a face the pixel size stands in, so the layout keeps a plausible height.
    int lineSkip = mainFace ? SdlTtf::FontLineSkip(mainFace) : size;
    int ascent = mainFace ? SdlTtf::FontAscent(mainFace) : size;
    if (thaiFace) {
        lineSkip = std::max(lineSkip, SdlTtf::FontLineSkip(thaiFace));
        ascent = std::max(ascent, SdlTtf::FontAscent(thaiFace));
    }
    layout.lineHeight = std::max(1, static_cast<int>(std::lround(lineSkip * style.lineSpacing)));
    layout.ascent = ascent;

    auto widthOf = [&](std::string_view text) {
        int width = 0;
        for (const auto& run : SplitRuns(TrimEnd(text))) width += RunWidth(run, style.weight, size);
        return width;
    };
    auto addLine = [&](std::string_view text) {
        TextLine line;
        for (auto& run : SplitRuns(TrimEnd(text))) {
            line.runWidths.push_back(RunWidth(run, style.weight, size));
            line.width += line.runWidths.back();
            line.runs.push_back(std::move(run));
        }
        layout.width = std::max(layout.width, line.width);
        layout.lines.push_back(std::move(line));
    };

    bool wrap = maxWidth > 0;
    std::size_t paragraphStart = 0;
    // `<=` lets a final newline open one more, empty line: "a" with a newline gives two lines, and
    // empty text gives one.
    while (paragraphStart <= utf8.size()) {
        std::size_t newline = utf8.find('\n', paragraphStart);
        std::string_view paragraph = utf8.substr(
            paragraphStart, newline == std::string_view::npos ? std::string_view::npos : newline - paragraphStart);
        // Text with CR LF line ends leaves the CR behind when split at the LF.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        if (!wrap || widthOf(paragraph) <= maxWidth) {
            addLine(paragraph);
        } else {
            auto points = Decode(paragraph);
            auto breaks = BreakPoints(paragraph, points);
            // The paragraph's end counts as the last break, so the final piece is measured like
            // the others.
            breaks.push_back(points.size());
            std::size_t lineStart = 0, pieceStart = 0;
            // `pieceStart` is the furthest break known to fit on the line from `lineStart`. Say
            // five letters fit and "aa bb cc" breaks at 3, 6 and 8: "aa" fits, "aa bb" fits, "aa
            // bb cc" does not, so the line ends at 6 and "cc" starts the next.
            for (std::size_t pieceEnd : breaks) {
                if (widthOf(Slice(paragraph, points, lineStart, pieceEnd)) <= maxWidth) {
                    pieceStart = pieceEnd;
                    continue;
                }
                // False when the piece is the first on its line: there is nothing before it to put
                // out, and the loop below cuts the piece itself.
                if (pieceStart > lineStart) {
                    addLine(Slice(paragraph, points, lineStart, pieceStart));
                    lineStart = pieceStart;
                }
                // A piece wider than the whole line: cut it between code points (marks stay).
                while (widthOf(Slice(paragraph, points, lineStart, pieceEnd)) > maxWidth) {
                    // Takes one letter with its marks even if that is too wide, so each cut moves
                    // `lineStart` forward and the loop ends.
                    std::size_t cut = lineStart + 1;
                    while (cut < pieceEnd && IsCombining(points[cut].value)) ++cut;
                    for (std::size_t next = cut; next < pieceEnd;) {
                        std::size_t after = next + 1;
                        while (after < pieceEnd && IsCombining(points[after].value)) ++after;
                        if (widthOf(Slice(paragraph, points, lineStart, after)) > maxWidth) break;
                        cut = next = after;
                    }
                    // One letter with its marks is all that is left, and it is not cut further: it
                    // stays on a line wider than asked.
                    if (cut >= pieceEnd) break;
                    layout.brokeInsideWord = true;
                    addLine(Slice(paragraph, points, lineStart, cut));
                    lineStart = cut;
                }
                // What is left of the piece stays open as the current line, and the next pieces
                // may still join it.
                pieceStart = pieceEnd;
            }
            if (lineStart < points.size()) addLine(Slice(paragraph, points, lineStart, points.size()));
        }
        if (newline == std::string_view::npos) break;
        paragraphStart = newline + 1;
    }
    layout.height = static_cast<int>(layout.lines.size()) * layout.lineHeight;
    return layout;
}

Vector2 TextRenderer::Measure(std::string_view utf8, const TextStyle& style, float maxWidth)
{
    TextLayout layout = Layout(utf8, style, maxWidth);
    return {static_cast<float>(layout.width), static_cast<float>(layout.height)};
}

// Halves the range between a size that fits and one that does not, which assumes that a size below
// a fitting one fits too. From 10 to 40 with 23 the largest that fits, it tries 25, 17, 21, 23 and
// 24, and returns 23.
int TextRenderer::BestFitSize(std::string_view utf8, const TextStyle& style, Vector2 box, int minPixelSize)
{
    minPixelSize = std::max(1, minPixelSize);
    TextStyle probe = style;
    // Only sizes at which no word has to be cut: a word too wide for the box shrinks the text,
    // down to the smallest size, before it is ever cut.
    auto fits = [&](int size) {
        probe.pixelSize = size;
        TextLayout layout = Layout(utf8, probe, style.wrap ? box.x : 0);
        return !layout.brokeInsideWord && layout.width <= box.x && layout.height <= box.y;
    };
    // A style smaller than the minimum is raised to it, so the result is never below
    // `minPixelSize`, even when the text does not fit there.
    int high = std::max(minPixelSize, style.pixelSize);
    if (fits(high)) return high;
    int low = minPixelSize;  // answer when nothing fits
    if (!fits(low)) return minPixelSize;
    // low fits, high does not.
    while (high - low > 1) {
        int middle = (low + high) / 2;
        (fits(middle) ? low : high) = middle;
    }
    return low;
}

std::shared_ptr<Texture> TextRenderer::RunTexture(const TextRun& run, FontWeight weight, int pixelSize)
{
    // The text comes last, after three numbers, so a '|' inside it cannot make two keys alike.
    // Colour is left out because the texture is white.
    std::string key
        = fmt::format("{}|{}|{}|{}", static_cast<int>(weight), static_cast<int>(run.script), pixelSize, run.text);
    if (auto it = _runs.find(key); it != _runs.end()) {
        // The stamp keeps the run from being purged; Prepare sets it too, as it comes through
        // here.
        it->second.lastUsed = _frame;
        return it->second.texture;
    }
    TTF_Font* face = Face(weight, run.script, pixelSize);
    if (!face || !_renderer) return nullptr;
    // White multiplied by the draw colour gives that colour, so one texture serves them all.
    SDL_Surface* surface = SdlTtf::RenderUtf8Blended(face, run.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    auto texture = Texture::FromSurface(_renderer, surface, run.text);
    SDL_FreeSurface(surface);
    ++_rasterised;
    if (auto it = _rasterisedOf.find(run.text); it != _rasterisedOf.end())
        ++it->second;
    else
        _rasterisedOf.emplace(run.text, 1);
    // A failed texture is not stored, so a later call makes another attempt.
    if (texture) _runs.emplace(std::move(key), CachedRun{texture, _frame});
    return texture;
}

void TextRenderer::Draw(std::string_view utf8, const TextStyle& style, const Rect& rect)
{
    Draw(Layout(utf8, style, style.wrap ? rect.width : 0), style, rect);
}

// `style` must have the weight and pixel size the layout was made with: the pen moves by the
// layout's widths, while the textures are made from the style. `scale` stretches those textures
// and the spacing without rasterising again.
void TextRenderer::Draw(const TextLayout& layout, const TextStyle& style, const Rect& rect, float scale)
{
    // Written as a negation so that a NaN scale is turned away as well.
    if (!_renderer || layout.lines.empty() || style.color.a <= 0 || !(scale > 0)) return;
    int size = std::max(1, style.pixelSize);
    const bool scaled = scale != 1;
    float top = rect.y;
    // The block of lines is placed as a whole: 60 high at scale 0.5 in a rect of 100 starts (100 -
    // 30) / 2 = 35 down.
    if (style.verticalAlign == TextVerticalAlign::Middle) top += (rect.height - layout.height * scale) / 2;
    if (style.verticalAlign == TextVerticalAlign::Bottom) top += rect.height - layout.height * scale;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        float baseline = top + static_cast<float>(i * layout.lineHeight + layout.ascent) * scale;
        float x = rect.x;
        if (style.align == TextAlign::Center) x += (rect.width - line.width * scale) / 2;
        if (style.align == TextAlign::Right) x += rect.width - line.width * scale;
        for (std::size_t r = 0; r < line.runs.size(); ++r) {
            const TextRun& run = line.runs[r];
            bool blank = std::all_of(run.text.begin(), run.text.end(), [](char c) { return c == ' ' || c == '\t'; });
            TTF_Font* face = Face(style.weight, run.script, size);
            if (!blank && face) {
                if (auto texture = RunTexture(run, style.weight, size)) {
                    // The tint is state kept on the texture, which other texts share through the
                    // cache, so it is set anew before each copy.
                    SDL_SetTextureColorMod(
                        texture->Sdl(), Channel(style.color.r), Channel(style.color.g), Channel(style.color.b));
                    SDL_SetTextureAlphaMod(texture->Sdl(), Channel(style.color.a));
                    // Each run is hung from the baseline by its own face's ascent, so Thai and
                    // other letters stand on one line though their textures differ in height.
                    float left = x, above = baseline - static_cast<float>(SdlTtf::FontAscent(face)) * scale;
                    // At scale 1 whole coordinates map texels one to one onto pixels and keep the
                    // glyphs sharp. Scaled text is resampled anyway, and rounding would make it
                    // jump while the scale changes.
                    SDL_FRect target{scaled ? left : std::round(left), scaled ? above : std::round(above),
                        static_cast<float>(texture->Width()) * scale, static_cast<float>(texture->Height()) * scale};
                    SDL_RenderCopyF(_renderer, texture->Sdl(), nullptr, &target);
                }
            }
            // Blank runs, and runs with no texture, still move the pen, so what follows keeps its
            // place.
            x += static_cast<float>(line.runWidths[r]) * scale;
        }
    }
}

// Fills the texture cache ahead of time, passing over the same blank runs as Draw, so that drawing
// this layout later finds its runs ready.
void TextRenderer::Prepare(const TextLayout& layout, const TextStyle& style)
{
    if (!_renderer) return;
    int size = std::max(1, style.pixelSize);
    for (const TextLine& line : layout.lines)
        for (const TextRun& run : line.runs) {
            bool blank = std::all_of(run.text.begin(), run.text.end(), [](char c) { return c == ' ' || c == '\t'; });
            if (!blank && Face(style.weight, run.script, size)) RunTexture(run, style.weight, size);
        }
}

// The count outlives the texture: a run that was purged and made again counts twice.
int TextRenderer::RasterisedOf(std::string_view run) const
{
    auto it = _rasterisedOf.find(run);
    return it == _rasterisedOf.end() ? 0 : it->second;
}

// Releases runs not used since the previous purge, so a run survives at least until the second
// call after its last use.
std::size_t TextRenderer::PurgeUnused()
{
    std::size_t released = 0;
    for (auto it = _runs.begin(); it != _runs.end();) {
        // A count of 1 means the cache is the sole owner; a texture held elsewhere stays.
        if (it->second.lastUsed < _lastPurge && it->second.texture.use_count() == 1) {
            it = _runs.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    // Stepping the frame separates uses before this purge from those after it. A run stamped 7 is
    // below a mark of 8 and may go next time; one used afterwards is stamped 8 and stays.
    _lastPurge = ++_frame;
    return released;
}

void TextRenderer::EndFrame()
{
    ++_frame;
    constexpr std::size_t LARGE = 512;
    constexpr std::uint64_t IDLE_FRAMES = 300;
    // A small cache is left alone, however old its runs are, which also spares the walk through it
    // in most frames.
    if (_runs.size() <= LARGE) return;
    for (auto it = _runs.begin(); it != _runs.end();) {
        // Adding on the left avoids an unsigned wrap: `_frame - IDLE_FRAMES` would be huge during
        // the first 300 frames. A run last used in frame 100 can go from frame 401 on.
        if (it->second.lastUsed + IDLE_FRAMES < _frame && it->second.texture.use_count() == 1)
            it = _runs.erase(it);
        else
            ++it;
    }
}

}  // namespace Engine
