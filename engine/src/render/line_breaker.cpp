/*
 * Finds where a line of UTF-8 text may be broken, by ICU's rules for the current language. The
 * language is set beforehand and shared by all callers; its iterator is made at the first query
 * and kept. ICU counts in UTF-16 units, so the positions are mapped back to byte offsets before
 * they are returned.
 */
#include "engine/line_breaker.h"

#include "engine/log.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cctype>
#include <map>
#include <memory>

namespace Engine {
namespace {

struct BreakerState {
    std::string language;
    std::map<std::string, std::unique_ptr<icu::BreakIterator>, std::less<>> iterators;
};

BreakerState& State()
{
    static BreakerState state;
    return state;
}

// "PT(BR)" → "pt_BR", "ES(LATAM)" → "es_419", "th" → "th".
std::string IcuLocaleName(std::string_view language)
{
    std::string base, region;
    std::size_t open = language.find_first_of("(-_");
    for (char c : language.substr(0, open)) base += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (open != std::string_view::npos)
        for (char c : language.substr(open + 1))
            if (std::isalnum(static_cast<unsigned char>(c)))
                region += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (region == "LATAM") region = "419";
    return region.empty() ? base : base + "_" + region;
}

// A failure is stored as null under the language, so it is logged once and later calls get null
// straight away.
icu::BreakIterator* IteratorFor(const std::string& language)
{
    BreakerState& state = State();
    if (auto it = state.iterators.find(language); it != state.iterators.end()) return it->second.get();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createLineInstance(icu::Locale(IcuLocaleName(language).c_str()), status));
    if (U_FAILURE(status) || !iterator) {
        Log::Error("[Text] No line break rules for \"{}\": {}", language, u_errorName(status));
        iterator.reset();
    }
    return state.iterators.emplace(language, std::move(iterator)).first->second.get();
}

}  // namespace

void LineBreaker::SetLanguage(std::string_view language) { State().language = std::string(language); }
const std::string& LineBreaker::GetLanguage() { return State().language; }
std::size_t LineBreaker::IteratorCount() { return State().iterators.size(); }

std::vector<std::size_t> LineBreaker::Opportunities(std::string_view utf8)
{
    std::vector<std::size_t> breaks;
    // An empty result stands for several cases: empty text, no rules for the language, invalid
    // UTF-8, or simply no place to break.
    if (utf8.empty()) return breaks;
    icu::BreakIterator* iterator = IteratorFor(State().language);
    if (!iterator) return breaks;
    icu::UnicodeString text
        = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    // Byte offset of each UTF-16 index, to hand back offsets into the caller's text.
    std::vector<std::size_t> byteAt(static_cast<std::size_t>(text.length()) + 1, utf8.size());
    std::size_t byte = 0;
    for (int32_t i = 0; i < text.length();) {
        UChar32 c = text.char32At(i);
        byteAt[static_cast<std::size_t>(i)] = byte;
        int32_t units = U16_LENGTH(c);
        // A character beyond U+FFFF takes two UTF-16 units; both point at its first byte, so no
        // offset falls inside it.
        if (units == 2) byteAt[static_cast<std::size_t>(i) + 1] = byte;
        byte += c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        i += units;
    }
    // A lone bad byte becomes U+FFFD, which counts as 3 bytes here against 1 in the input, so the
    // sums differ.
    if (byte != utf8.size()) return breaks;  // not valid UTF-8: ICU replaced something
    iterator->setText(text);
    // setText has put the iterator at the start. For "ab cd" it yields 3 and then 5; 5 is the end
    // of the text, not a break within it, and is dropped.
    for (int32_t at = iterator->next(); at != icu::BreakIterator::DONE; at = iterator->next())
        if (at > 0 && at < text.length()) breaks.push_back(byteAt[static_cast<std::size_t>(at)]);
    return breaks;
}

}  // namespace Engine
