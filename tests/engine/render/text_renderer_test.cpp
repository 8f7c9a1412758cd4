// Text: runs split by script, each script measured and drawn with the face that covers it,
// Thai marks stacked by shaping, wrapping, alignment and the best-fit size.

#include "render_fixture.h"

#include "engine/line_breaker.h"
#include "engine/text_renderer.h"

#include <SDL_ttf.h>

using Engine::TextRenderer;
using Engine::TextRun;
using Engine::TextScript;
using Engine::TextStyle;
using Engine::Vector2;
using namespace RenderTest;

namespace {

// Expects complete, well-formed UTF-8: the lead byte alone decides how many bytes are read, and
// the continuation bytes are taken as they come. Empty input gives an empty list.
std::vector<char32_t> CodePoints(const std::string& utf8)
{
    std::vector<char32_t> points;
    for (std::size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte's top bits give the length: below 0x80 is one byte, 110xxxxx (0xC3 >> 5 ==
        // 6) two, 1110xxxx (0xE0 >> 4 == 14) three, and what is left counts as four.
        int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
        // The mask drops the length bits and keeps the payload: 0x1f for two bytes, 0x0f for
        // three, 0x07 for four. For "é", bytes C3 A9, that leaves 3, and the loop below makes (3
        // << 6) | 0x29 = 0xE9.
        char32_t c = n == 1 ? b : b & (0x7f >> n);
        for (int k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
        points.push_back(c);
        i += n;
    }
    return points;
}

// Rows of a run's rendering that hold any ink: the first and the last.
std::pair<int, int> InkRows(TTF_Font* face, const std::string& text)
{
    // Opaque white text on a transparent surface makes the alpha channel the glyph coverage, which
    // is what the scan below reads.
    SDL_Surface* s = TTF_RenderUTF8_Blended(face, text.c_str(), SDL_Color{255, 255, 255, 255});
    int first = -1, last = -1;
    // A failed rendering skips the scan, so the result stays {-1, -1}, the same as for a surface
    // with no ink.
    for (int y = 0; s && y < s->h; ++y) {
        for (int x = 0; x < s->w; ++x) {
            // Faint antialiased edge pixels, with alpha 64 or less, do not count as ink; otherwise
            // a soft edge could move the first or last row.
            if (PixelAt(s, x, y).a > 64) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    if (s) SDL_FreeSurface(s);
    return {first, last};
}

// The language is only a label for failure messages; the script, and so the face, comes from the
// text itself.
struct ScriptCase {
    const char* language;
    const char* text;
};

// The samples lean on letters outside plain ASCII, where a face is likeliest to lack a glyph. The
// entry with digits splits into Thai and Main runs, so one string exercises both faces.
const ScriptCase LANGUAGES[] = {
    {"English", "Jump higher!"},
    {"Russian", "Прыгай выше! Ёж"},
    {"German", "Größer, schöner, weiß"},
    {"Spanish", "¡Salta más alto! año"},
    {"French", "Ça déjà été, garçon"},
    {"Portuguese", "Você está pronto? ação"},
    {"Turkish", "İstanbul ılık, şeker ğ"},
    {"Thai", "กระโดดให้สูงขึ้น"},
    {"ThaiWithDigits", "ระดับ 12 ผ่านแล้ว"},
};

}  // namespace

class TextTest : public RenderFixture { };

// A space stays at the end of the run before it, as in "OK " and "ด่าน ", and Latin digits or
// punctuation after Thai start a new Main run. The runs joined in order give back the input, and
// empty text gives no runs rather than one empty run.
TEST_F(TextTest, RunsSplitByScriptWithMarksAndSpacesKept)
{
    struct Case {
        std::string text;
        std::vector<TextRun> runs;
    };
    const Case cases[] = {
        {"", {}}, {"Level 3", {{"Level 3", TextScript::Main}}}, {"สวัสดี", {{"สวัสดี", TextScript::Thai}}},
        {"ด่าน 12", {{"ด่าน ", TextScript::Thai}, {"12", TextScript::Main}}},
        {"OK ตกลง!", {{"OK ", TextScript::Main}, {"ตกลง", TextScript::Thai}, {"!", TextScript::Main}}},
        {"e\xCC\x81t\xC3\xA9", {{"e\xCC\x81t\xC3\xA9", TextScript::Main}}},  // a combining accent stays
    };
    for (const Case& c : cases) EXPECT_EQ(TextRenderer::SplitRuns(c.text), c.runs) << c.text;
}

// A positive size alone would not prove coverage, since a font can measure a placeholder for a
// glyph it lacks. So each code point is also looked up in the face chosen for its run.
TEST_F(TextTest, EveryLanguageIsCoveredByItsFaceAndMeasures)
{
    TextRenderer& text = renderer->Text();
    TextStyle style{.pixelSize = 28};
    for (const ScriptCase& c : LANGUAGES) {
        Vector2 size = text.Measure(c.text, style);
        EXPECT_GT(size.x, 0) << c.language;
        EXPECT_GT(size.y, 0) << c.language;
        for (const TextRun& run : TextRenderer::SplitRuns(c.text)) {
            TTF_Font* face = text.Face(Engine::FontWeight::Regular, run.script, 28);
            // Stops the test here on a null face, because the glyph lookups below need an open
            // font.
            ASSERT_NE(face, nullptr) << c.language;
            // The lookup takes a code point rather than UTF-8 bytes, so the run has to be decoded
            // first.
            for (char32_t point : CodePoints(run.text))
                EXPECT_TRUE(TTF_GlyphIsProvided32(face, point))
                    << c.language << " U+" << std::hex << static_cast<unsigned>(point);
        }
    }
}

TEST_F(TextTest, ThaiMarksStackOnTheirLetter)
{
    // "ที่" is tho thahan with sara ii and mai ek above it: shaped, the marks add no width but
    // ink above the letter; unshaped they would stand beside it.
    TextRenderer& text = renderer->Text();
    TextStyle style{.pixelSize = 40};
    float bare = text.Measure("ท", style).x;
    float marked = text.Measure("ที่", style).x;
    EXPECT_GT(bare, 0);
    // Two pixels of slack leave room for rounding, far less than a mark standing beside the letter
    // would add.
    EXPECT_NEAR(marked, bare, 2.0f);
    // InkRows renders through SDL_ttf directly, so the checks below depend on how the renderer set
    // up the face it hands out, not on the renderer's own layout or drawing.
    TTF_Font* thai = text.Face(Engine::FontWeight::Regular, TextScript::Thai, 40);
    auto [bareTop, bareBottom] = InkRows(thai, "ท");
    auto [markedTop, markedBottom] = InkRows(thai, "ที่");
    // Rows count downwards, so a smaller number is higher: the marks must reach at least five rows
    // above the bare letter. The bottom row may differ by one only, which shows that nothing
    // slipped below the letter.
    EXPECT_LT(markedTop, bareTop - 4) << "marks above the letter";
    EXPECT_NEAR(markedBottom, bareBottom, 1);

    // A whole word is narrower than its letters laid side by side with their marks.
    float word = text.Measure("น้ำที่นี่", style).x;
    float spelled = 0;
    // Each piece is measured as a text of its own, so a mark has no letter to stack on and its
    // width is not absorbed as it is inside the word.
    for (const char* piece : {"น", "้", "ำ", "ท", "ี", "่", "น", "ี", "่"}) spelled += text.Measure(piece, style).x;
    EXPECT_LT(word, spelled);
}

TEST_F(TextTest, BoldIsWiderThanRegular)
{
    TextRenderer& text = renderer->Text();
    TextStyle regular{.pixelSize = 30};
    TextStyle bold{.pixelSize = 30, .weight = Engine::FontWeight::Bold};
    EXPECT_GT(text.Measure("Victory", bold).x, text.Measure("Victory", regular).x);
    // The Thai text uses a different face from the Latin one, so this shows that the bold weight
    // has a working Thai face too; its width is not compared with the regular one.
    EXPECT_GT(text.Measure("ชนะแล้ว", bold).x, 0);
}

TEST_F(TextTest, WrapsToTheWidthAtSpacesAndBetweenThaiClusters)
{
    TextRenderer& text = renderer->Text();
    TextStyle style{.pixelSize = 24};
    struct Case {
        const char* text;
        float width;
    };
    // The four texts need different kinds of break: at spaces in Latin and Cyrillic, between
    // clusters in Thai without spaces, and inside a word when a single long word is wider than the
    // line.
    const Case cases[] = {
        {"Watch a short video to continue your run from here", 200},
        {"Посмотрите короткое видео, чтобы продолжить", 180},
        {"ดูวิดีโอสั้นๆเพื่อเล่นต่อจากจุดนี้", 150},
        {"Supercalifragilisticexpialidocious", 120},
    };
    for (const Case& c : cases) {
        Engine::TextLayout layout = text.Layout(c.text, style, c.width);
        EXPECT_GT(layout.lines.size(), 1u) << c.text;
        for (const auto& line : layout.lines) EXPECT_LE(line.width, c.width) << c.text;
        // Spaces are removed from both sides before comparing, because a break may swallow the
        // space it falls on. The remaining characters must match in order, so a dropped, doubled
        // or reordered piece fails.
        std::string joined;
        for (const auto& line : layout.lines)
            for (const auto& run : line.runs) joined += run.text;
        std::string expected;
        for (char ch : std::string(c.text))
            if (ch != ' ') expected += ch;
        joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
        EXPECT_EQ(joined, expected) << "nothing lost";
    }
    // With no width given, only the newlines divide the text. The empty line between the two
    // adjacent newlines counts, giving "one", "two", "" and "four".
    EXPECT_EQ(text.Layout("one\ntwo\n\nfour", style).lines.size(), 4u);
}

// The lines of `text` at `width`, joined by '|'.
std::string Lines(TextRenderer& renderer, const std::string& text, TextStyle style, float width)
{
    std::string joined;
    for (const auto& line : renderer.Layout(text, style, width).lines) {
        // The bar goes between lines, so a word cut by a break reads like "Pri|vacy" and a search
        // for the whole word fails. Empty lines at the start add no bar.
        if (!joined.empty()) joined += '|';
        for (const auto& run : line.runs) joined += run.text;
    }
    return joined;
}

TEST_F(TextTest, LinesBreakBetweenWordsByTheLanguagesRules)
{
    TextRenderer& text = renderer->Text();
    TextStyle style{.pixelSize = 28};
    struct Case {
        const char* language;
        std::string text;
        float width;
        std::vector<std::string> words;  // each must stay on one line
    };
    const std::vector<Case> cases = {
        // Thai writes no spaces between words: the dictionary finds them.
        {"TH", "ความเป็นส่วนตัวของคุณ กดยอมรับเพื่อเล่นต่อ", 150, {"ความ", "ยอมรับ", "เพื่อ"}},
        {"TH", "ยอมรับ", 400, {"ยอมรับ"}},
        {"FR", "Politique de confidentialité et conditions", 260, {"confidentialité", "conditions"}},
        {"RU", "Политика конфиденциальности и условия", 400, {"конфиденциальности", "Политика"}},
        {"EN", "Terms of Use and Privacy Policy", 180, {"Privacy", "Policy", "Terms"}},
    };
    for (const Case& c : cases) {
        // The language is set through a static call, not on the renderer, so it has to be set
        // before the layout it should affect and stays in force afterwards.
        Engine::LineBreaker::SetLanguage(c.language);
        const std::string lines = Lines(text, c.text, style, c.width);
        for (const std::string& word : c.words)
            EXPECT_NE(lines.find(word), std::string::npos) << word << " in " << lines;
    }
    // One iterator per language, made once however many texts it breaks.
    const std::size_t iterators = Engine::LineBreaker::IteratorCount();
    // The count was taken after the cases above had run, so the iterators they needed are already
    // included. Twenty more layouts, at a width of 120 that no case used, must not add another.
    for (int i = 0; i < 20; ++i) Lines(text, cases[0].text, style, 120);
    EXPECT_EQ(Engine::LineBreaker::IteratorCount(), iterators);
    Engine::LineBreaker::SetLanguage("");
}

TEST_F(TextTest, BestFitShrinksAWordThatCannotFitBeforeCuttingIt)
{
    TextRenderer& text = renderer->Text();
    Engine::LineBreaker::SetLanguage("FR");
    TextStyle style{.pixelSize = 40};
    const Vector2 box{220, 120};
    // At 40 pixels the word is wider than the box, and cut it would still fit two lines.
    EXPECT_TRUE(text.Layout("Confidentialité", style, box.x).brokeInsideWord);
    // The style's 40 pixels are the upper limit of the search and 12 the lower one. The result is
    // only a number, so it is put into a copy of the style before laying out again.
    int size = text.BestFitSize("Confidentialité", style, box, 12);
    TextStyle fitted = style;
    fitted.pixelSize = size;
    Engine::TextLayout layout = text.Layout("Confidentialité", fitted, box.x);
    // Staying inside the box is not enough, since the word cut in two would do that at 40 pixels.
    // A size counts as fitting only when the word also stays whole.
    EXPECT_FALSE(layout.brokeInsideWord) << size;
    EXPECT_EQ(layout.lines.size(), 1u);
    EXPECT_LE(layout.width, box.x);
    // A word that cannot fit whole even at the smallest size is cut at that size.
    fitted.pixelSize = text.BestFitSize("Confidentialitéconfidentialité", style, {60, 200}, 12);
    EXPECT_EQ(fitted.pixelSize, 12);
    layout = text.Layout("Confidentialitéconfidentialité", fitted, 60);
    EXPECT_TRUE(layout.brokeInsideWord);
    EXPECT_LE(layout.width, 60);
    Engine::LineBreaker::SetLanguage("");
}

TEST_F(TextTest, BestFitShrinksUntilItFits)
{
    TextRenderer& text = renderer->Text();
    // Without wrapping the text stays on one line, so shrinking is the only way to meet the box's
    // width.
    TextStyle style{.pixelSize = 60, .wrap = false};
    Vector2 box{200, 50};
    int size = text.BestFitSize("Continue the level", style, box, 8);
    EXPECT_LT(size, 60);
    EXPECT_GE(size, 8);
    TextStyle fitted = style;
    fitted.pixelSize = size;
    Vector2 measured = text.Measure("Continue the level", fitted);
    EXPECT_LE(measured.x, box.x);
    EXPECT_LE(measured.y, box.y);
    // One pixel size more must overflow in at least one direction, which proves that the result is
    // the largest size that fits and not just some size that does.
    fitted.pixelSize = size + 1;
    Vector2 larger = text.Measure("Continue the level", fitted);
    EXPECT_TRUE(larger.x > box.x || larger.y > box.y);
    // The style's own size is a ceiling: short text in a roomy box stays at 60 and is not enlarged
    // to fill it.
    EXPECT_EQ(text.BestFitSize("OK", style, {500, 500}), 60);
}

TEST_F(TextTest, DrawsInkInsideItsRectangleAligned)
{
    TextRenderer& text = renderer->Text();
    struct Case {
        Engine::TextAlign align;
        const char* content;
    };
    for (Case c : {Case{Engine::TextAlign::Left, "İstanbul ılık"}, Case{Engine::TextAlign::Center, "สวัสดีครับ"},
             Case{Engine::TextAlign::Right, "Привет"}}) {
        Engine::Rect rect{40, 100, 460, 80};
        // The text is drawn from inside the frame, when the overlay callback runs. The lambda
        // holds the case and the rectangle by reference, so the overlay is removed before this
        // iteration ends.
        int overlay = renderer->AddOverlay([&](Engine::RenderContext&) {
            text.Draw(c.content,
                {.pixelSize = 36,
                    .color = Engine::Color(1, 1, 0),
                    .align = c.align,
                    .verticalAlign = Engine::TextVerticalAlign::Middle},
                rect);
        });
        ASSERT_NE(Draw(), nullptr);
        renderer->RemoveOverlay(overlay);
        int minX = 10000, maxX = -1, inkOutside = 0;
        for (int y = 0; y < 300; ++y) {
            for (int x = 0; x < 540; ++x) {
                Rgba p = Pixel(x, y);
                if (p.r < 128 || p.g < 128 || p.b > 100) continue;  // yellow ink only
                // The rectangle covers x 40 to 499 and y 100 to 179. Horizontally the ink must
                // stay strictly inside; vertically ten pixels of slack on both sides allow for
                // tall marks and descenders.
                bool inside = x >= rect.x && x < rect.x + rect.width && y >= rect.y - 10 && y < rect.y + rect.height + 10;
                if (!inside) ++inkOutside;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
        // A frame without yellow pixels leaves maxX at -1. Without this check the count of ink
        // outside would be zero and a blank frame would pass it.
        ASSERT_GE(maxX, 0) << c.content;
        EXPECT_EQ(inkOutside, 0) << c.content;
        // With this rectangle, left-aligned ink must start before x 50, centred ink must have its
        // middle within 10 of 270, and right-aligned ink must reach beyond 490.
        float middle = (minX + maxX) / 2.0f;
        if (c.align == Engine::TextAlign::Left) {
            EXPECT_LT(minX, rect.x + 10);
        }
        if (c.align == Engine::TextAlign::Center) {
            EXPECT_NEAR(middle, rect.x + rect.width / 2, 10);
        }
        if (c.align == Engine::TextAlign::Right) {
            EXPECT_GT(maxX, rect.x + rect.width - 10);
        }
    }
}

TEST_F(TextTest, RunsAreCachedAcrossColoursAndPurgedWhenUnused)
{
    TextRenderer& text = renderer->Text();
    Engine::Color colours[] = {Engine::Color(1, 0, 0), Engine::Color(0, 1, 0, 0.5f)};
    int index = 0;
    int overlay = renderer->AddOverlay([&](Engine::RenderContext&) {
        // The colour is looked up through the captured index when the overlay runs, so changing
        // the index recolours the next frame without a new overlay. The second colour also differs
        // in alpha, so neither may be part of what tells cached runs apart.
        text.Draw("Score 10", {.pixelSize = 30, .color = colours[index]}, {0, 0, 540, 100});
    });
    Draw();
    std::size_t cached = text.CachedRuns();
    EXPECT_GT(cached, 0u);
    index = 1;
    Draw();
    EXPECT_EQ(text.CachedRuns(), cached);
    renderer->RemoveOverlay(overlay);
    // The runs were drawn before this purge, so it must leave them in place. The next frame passes
    // without them, and the second purge then has to drop them all and return their number.
    text.PurgeUnused();
    Draw();
    EXPECT_EQ(text.PurgeUnused(), cached);
    EXPECT_EQ(text.CachedRuns(), 0u);
}

TEST_F(TextTest, MissingFontsWarnOnceAndMeasureNothing)
{
    // Capturing starts before the renderer is built, so a warning given during construction would
    // be counted as well.
    Engine::LogCapture log;
    TextRenderer text(folder / "no-fonts");
    TextStyle style{.pixelSize = 20};
    EXPECT_EQ(text.Measure("Hello", style).x, 0);
    EXPECT_EQ(text.Measure("Hello again", style).x, 0);
    // Thai needs a font file of its own, so it gets its own warning, while the second Latin text
    // above must not repeat the first one.
    EXPECT_EQ(text.Measure("สวัสดี", style).x, 0);
    EXPECT_EQ(log.Count("NotoSans-Regular.ttf"), 1u);
    EXPECT_EQ(log.Count("NotoSansThai-Regular.ttf"), 1u);
}
