#pragma once
// Text drawn with SDL2_ttf (shaped by HarfBuzz) in the game's Noto faces: splitting into runs by
// script, measuring, wrapping to a width, alignment in a rectangle, a best-fit size, and a cache
// of rendered runs.
//
// All sizes and rectangles here are in render-target pixels with SDL's orientation (origin at
// the top-left corner, y down): this is the drawing layer the interface toolkit builds on. A
// camera's ScreenToTarget converts from screen pixels (y up).
//
// Runs are rendered once in white and tinted when drawn, so one cached run serves every colour
// and transparency the text takes (fades cost nothing).

#include "engine/font.h"
#include "engine/math.h"
#include "engine/texture.h"

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Renderer;

namespace Engine {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

struct TextStyle {
    int pixelSize = 32;  // the face's size in pixels
    FontWeight weight = FontWeight::Regular;
    Color color = Color::White();
    TextAlign align = TextAlign::Left;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Top;
    bool wrap = true;          // wrap at the rectangle's width (else one line per \n)
    float lineSpacing = 1.0f;  // multiple of the faces' line height
};

// A stretch of text drawn with one face.
struct TextRun {
    std::string text;
    TextScript script = TextScript::Main;
    bool operator==(const TextRun&) const = default;
};

// One laid-out line: its runs with their widths, the line's width.
struct TextLine {
    std::vector<TextRun> runs;
    std::vector<int> runWidths;
    int width = 0;
};

struct TextLayout {
    std::vector<TextLine> lines;
    int width = 0;   // widest line
    int height = 0;  // lines × line height
    int lineHeight = 0;
    int ascent = 0;                // baseline below the top of a line
    bool brokeInsideWord = false;  // a word wider than the width had to be cut
};

class TextRenderer {
public:
    // `fontsFolder` holds NotoSans-Regular/Bold.ttf and NotoSansThai-Regular/Bold.ttf. A
    // renderer may be given later (measuring needs none).
    explicit TextRenderer(const std::filesystem::path& fontsFolder, SDL_Renderer* renderer = nullptr);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Switches to another SDL renderer; the cached runs of the old one are released.
    void SetRenderer(SDL_Renderer* renderer);
    SDL_Renderer* GetRenderer() const { return _renderer; }

    // Thai letters go to the Thai face, everything else to the main face; combining marks and
    // spaces stay with the run they follow.
    static std::vector<TextRun> SplitRuns(std::string_view utf8);

    // Lines broken at '\n' and, when maxWidth > 0, wrapped where the line-breaking rules allow
    // (LineBreaker: after spaces, between Thai words) so no line is wider than maxWidth; a word
    // wider than maxWidth alone is cut between letters (brokeInsideWord says so).
    TextLayout Layout(std::string_view utf8, const TextStyle& style, float maxWidth = 0);
    // Width and height in pixels of the laid-out text.
    Vector2 Measure(std::string_view utf8, const TextStyle& style, float maxWidth = 0);
    // The largest size from style.pixelSize down to minPixelSize at which the text fits the box
    // (wrapped when style.wrap) without cutting a word; minPixelSize when nothing fits.
    int BestFitSize(std::string_view utf8, const TextStyle& style, Vector2 box, int minPixelSize = 8);

    // Draws the text aligned in `rect` (target pixels, y down). Overflow is drawn, not clipped.
    void Draw(std::string_view utf8, const TextStyle& style, const Rect& rect);
    // Draws a prepared layout; `scale` other than 1 draws the runs rendered at the layout's size
    // scaled by it (a view scaling in), instead of rendering the text at every size it passes.
    void Draw(const TextLayout& layout, const TextStyle& style, const Rect& rect, float scale = 1);
    // Renders the runs of a prepared layout ahead, drawing nothing.
    void Prepare(const TextLayout& layout, const TextStyle& style);

    TTF_Font* Face(FontWeight weight, TextScript script, int pixelSize);
    // Cached run textures: released when unused since the previous purge.
    std::size_t PurgeUnused();
    std::size_t CachedRuns() const { return _runs.size(); }
    // Called once per drawn frame; old runs are dropped when the cache grows large.
    void EndFrame();
    // How many runs were rendered so far, in all and of one text at any size (a text rendered
    // at each size it passes shows here).
    std::size_t Rasterised() const { return _rasterised; }
    // How many runs were measured with a face (each run at each size once).
    std::size_t Measured() const { return _measured; }
    int RasterisedOf(std::string_view run) const;

private:
    struct CachedRun {
        std::shared_ptr<Texture> texture;
        std::uint64_t lastUsed = 0;
    };
    int RunWidth(const TextRun& run, FontWeight weight, int pixelSize);
    std::shared_ptr<Texture> RunTexture(const TextRun& run, FontWeight weight, int pixelSize);

    Font _regular;
    Font _bold;
    SDL_Renderer* _renderer = nullptr;
    std::map<std::string, CachedRun, std::less<>> _runs;
    std::uint64_t _frame = 1;
    std::uint64_t _lastPurge = 0;
    std::size_t _rasterised = 0;
    std::map<std::string, int, std::less<>> _rasterisedOf;
    std::map<std::string, int, std::less<>> _widths;  // measured run widths, keyed like the runs
    std::size_t _measured = 0;
};

}  // namespace Engine
