#pragma once
// Where a line of text may break: the Unicode line-breaking rules (UAX #14) through ICU's line
// break iterator, with dictionary word breaking for scripts written without spaces (Thai).
//
// One iterator per language, made the first time that language breaks a line and kept for the
// run (ICU's data is large and its iterators are slow to make). The current language is the
// interface's; texts are broken by its rules.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class LineBreaker {
public:
    // The interface language as a BCP 47 code or the game's own ("TH", "PT(BR)", "es"); empty
    // returns to the root rules.
    static void SetLanguage(std::string_view language);
    static const std::string& GetLanguage();

    // The byte offsets inside `utf8` at which a new line may start (never 0 nor the end): after
    // the spaces that follow a word, between Thai words, after a hyphen. Invalid UTF-8 breaks
    // nowhere.
    static std::vector<std::size_t> Opportunities(std::string_view utf8);
    // How many iterators exist (one per language used).
    static std::size_t IteratorCount();
};

}  // namespace Engine
