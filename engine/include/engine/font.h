#pragma once
// One weight of the game's typeface: the main face (Latin, Cyrillic, Greek, digits and
// punctuation: NotoSans) and the Thai face (NotoSansThai), each opened through SDL2_ttf at the
// pixel sizes asked for. Neither face covers the other's letters and SDL2_ttf has no fallback,
// so text is split into runs by script and each run drawn with its own face (TextRenderer).

#include <filesystem>
#include <map>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace Engine {

enum class TextScript { Main, Thai };
enum class FontWeight { Regular, Bold };

class Font {
public:
    Font(std::filesystem::path mainFile, std::filesystem::path thaiFile);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The face for a script at a size in pixels, opened on first use and kept. The Thai face is
    // set to the Thai script, left to right, so HarfBuzz stacks its marks. Null (with one
    // warning per file) when the file is missing or damaged.
    TTF_Font* Face(TextScript script, int pixelSize);
    const std::filesystem::path& File(TextScript script) const { return _files[Index(script)]; }

private:
    static int Index(TextScript script) { return script == TextScript::Thai ? 1 : 0; }
    std::filesystem::path _files[2];
    bool _warned[2] = {false, false};
    std::map<std::pair<int, int>, TTF_Font*> _faces;
    bool _ttfAsked = false;  // SDL2_ttf starts with the first face asked for, not with the font
    bool _ttfStarted = false;
};

}  // namespace Engine
