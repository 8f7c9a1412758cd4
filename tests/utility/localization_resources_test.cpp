// Checks the ten interface-text resources as delivered: each parses, has the entry shape the locale
// service reads, carries exactly the ids of the English resource, and is really translated.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The macro comes from the build and must expand to a string literal, since it is joined to the
// path by literal concatenation. The files are read straight from the source tree.
const std::string LOCALIZATION_DIR = SKYHOP_SOURCE_DIR "/assets/localization/";
constexpr std::string_view ENGLISH = "EN";

// Codes in the order the locale service offers the languages.
constexpr std::array<std::string_view, 10> LANGUAGE_CODES
    = {"EN", "RU", "DE", "ES", "FR", "ES(LATAM)", "PT", "PT(BR)", "TR", "TH"};

// A text may equal its English text only where it is listed here: the brand, each language's own
// name (written the same in every list), and words the language really spells as English does.
// An empty set of codes means every language.
struct SameAsEnglish {
    std::string_view id;
    // Codes as spelled in LANGUAGE_CODES. A misspelled one would simply not match, which is why
    // EveryAllowedCopyNamesAnEnglishId checks the table.
    std::set<std::string_view> codes;
};

// For example "ids_no" may equal the English text in ES and ES(LATAM), but the same copy in DE
// fails the translation test. Add an entry only where the word is truly spelled alike.
const std::vector<SameAsEnglish> SAME_AS_ENGLISH = {
    {"ids_game_title", {}},
    {"ids_language_english", {}},
    {"ids_language_russian", {}},
    {"ids_language_german", {}},
    {"ids_language_spanish", {}},
    {"ids_language_french", {}},
    {"ids_language_spanish_latam", {}},
    {"ids_language_portuguese", {}},
    {"ids_language_portuguese_br", {}},
    {"ids_language_turkish", {}},
    {"ids_language_thai", {}},
    {"ids_ok", {"DE", "FR", "ES(LATAM)", "PT", "PT(BR)"}},
    {"ids_no", {"ES", "ES(LATAM)"}},
    {"ids_level_x", {"DE"}},
    {"ids_page_x", {"FR"}},
};

// Ids the interface code and templates rely on by name.
constexpr std::array<std::string_view, 4> REQUIRED_IDS = {"ids_yes", "ids_no", "ids_ok", "ids_level_x"};

// Code points the bundled fonts draw: Noto Sans (Latin, Cyrillic, general punctuation) and
// Noto Sans Thai.
constexpr std::array<std::pair<char32_t, char32_t>, 5> DRAWABLE_RANGES = {{
    {0x0020, 0x007E},  // ASCII
    {0x00A0, 0x024F},  // Latin-1 supplement, Latin extended A and B
    {0x0400, 0x04FF},  // Cyrillic
    {0x0E01, 0x0E5B},  // Thai
    {0x2000, 0x206F},  // general punctuation: dashes, quotes, ellipsis, narrow spaces
}};

// Languages whose texts must be written in their own script, with that script's range.
const std::map<std::string_view, std::pair<char32_t, char32_t>> OWN_SCRIPT = {
    {"RU", {0x0400, 0x04FF}},
    {"TH", {0x0E01, 0x0E5B}},
};

struct Entry {
    std::string id;
    std::string text;
};

// What one file yielded. Faults are gathered rather than thrown, so a damaged file fails its own
// checks with a list of reasons and the other languages are still tested.
struct Resource {
    // Set once the text parses as JSON, even if the root then turns out not to be an array.
    bool readable = false;
    std::vector<std::string> problems;  // shape faults, one line each
    std::vector<Entry> entries;         // the well-formed entries, in file order
};

// Reads one language file in three stages: open, parse, then check entry by entry. A failure in
// the first two, or a root of the wrong kind, ends the read; a faulty entry is noted and skipped
// so that later ones are still examined.
Resource ReadResource(std::string_view code)
{
    Resource resource;
    // The code goes into the name unchanged, brackets included: "ES(LATAM)" reads
    // text_ES(LATAM).json.
    const std::string path = LOCALIZATION_DIR + "text_" + std::string(code) + ".json";
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        resource.problems.push_back("cannot open " + path);
        return resource;
    }
    std::stringstream content;
    content << file.rdbuf();
    // The last argument turns exceptions off, so bad text comes back as a discarded value that has
    // to be tested before use.
    const nlohmann::json root = nlohmann::json::parse(content.str(), nullptr, false);
    if (root.is_discarded()) {
        resource.problems.push_back("not valid JSON (or not UTF-8): " + path);
        return resource;
    }
    resource.readable = true;
    if (!root.is_array()) {
        resource.problems.push_back("root is not an array");
        return resource;
    }
    for (std::size_t i = 0; i < root.size(); ++i) {
        const nlohmann::json& item = root[i];
        const std::string where = "entry " + std::to_string(i);
        if (!item.is_object()) {
            resource.problems.push_back(where + " is not an object");
            continue;
        }
        // Both lookups return iterators that may be end(), so the tests below check for that
        // before looking at the type.
        const auto id = item.find("id");
        const auto text = item.find("text");
        if (id == item.end() || !id->is_string()) {
            resource.problems.push_back(where + " has no string \"id\"");
            continue;
        }
        if (text == item.end() || !text->is_string()) {
            resource.problems.push_back(where + " (" + id->get<std::string>() + ") has no string \"text\"");
            continue;
        }
        // Reports the extra member but has no continue: the entry itself is usable, and dropping
        // it would also raise a misleading "missing id" failure elsewhere.
        if (item.size() != 2) {
            resource.problems.push_back(where + " (" + id->get<std::string>() + ") has members besides id and text");
        }
        resource.entries.push_back({id->get<std::string>(), text->get<std::string>()});
    }
    return resource;
}

// Reads a language on first use and keeps it for the rest of the run, including a failed read. The
// returned reference stays valid when other languages are loaded later, because inserting into a
// std::map does not move its elements; tests hold the English and another resource at once.
const Resource& Load(std::string_view code)
{
    // std::less<> lets find take the string_view directly, without building a string for each
    // lookup.
    static std::map<std::string, Resource, std::less<>> cache;
    auto found = cache.find(code);
    if (found == cache.end()) {
        found = cache.emplace(std::string(code), ReadResource(code)).first;
    }
    return found->second;
}

std::map<std::string, std::string> TextsById(const Resource& resource)
{
    std::map<std::string, std::string> texts;
    for (const Entry& entry : resource.entries) {
        // emplace leaves an existing key alone, so the first text wins for a repeated id.
        // IdsAreUniqueAndWellNamed is the test that reports the repetition.
        texts.emplace(entry.id, entry.text);
    }
    return texts;
}

// Decodes UTF-8; the parser has already rejected malformed sequences, so this stays simple.
std::vector<char32_t> CodePoints(std::string_view text)
{
    std::vector<char32_t> points;
    // The lead byte tells the length and supplies the top bits; each following byte adds six more.
    // For E0 B8 81 the lead gives 0, then 0x38, then (0x38 << 6) | 1 = 0x0E01, the first Thai
    // letter.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 1;
        char32_t point = lead;
        // Tested from the longest form down, because 0xF0 also satisfies the comparisons with 0xE0
        // and 0xC0.
        if (lead >= 0xF0) {
            length = 4;
            point = lead & 0x07u;
        } else if (lead >= 0xE0) {
            length = 3;
            point = lead & 0x0Fu;
        } else if (lead >= 0xC0) {
            length = 2;
            point = lead & 0x1Fu;
        }
        // The second condition keeps the read inside the text should a sequence be cut short.
        for (int k = 1; k < length && i + k < text.size(); ++k) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        }
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

// The "{0}"-style placeholders of a text, sorted, so that a translation may reorder them.
std::vector<std::string> Placeholders(std::string_view text)
{
    std::vector<std::string> found;
    // The search resumes one character after the last brace, not after the closing one, so "{{0}"
    // still finds the inner "{0}".
    for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        std::size_t close = open + 1;
        while (close < text.size() && text[close] >= '0' && text[close] <= '9') {
            ++close;
        }
        // Needs at least one digit and a closing brace right after the digits. In "{x}" the scan
        // stops at once with close equal to open + 1, so nothing is recorded.
        if (close > open + 1 && close < text.size() && text[close] == '}') {
            found.emplace_back(text.substr(open, close - open + 1));
        }
    }
    // Repeats are kept, so two texts match only if they use each number equally often: "{1} of
    // {0}" equals "{0} / {1}" but not "{0}".
    std::sort(found.begin(), found.end());
    return found;
}

bool MaySameAsEnglish(std::string_view id, std::string_view code)
{
    // An empty code set has to be tested apart from the lookup, since count on an empty set is 0
    // and would forbid the copy everywhere.
    return std::any_of(SAME_AS_ENGLISH.begin(), SAME_AS_ENGLISH.end(), [&](const SameAsEnglish& allowed) {
        return allowed.id == id && (allowed.codes.empty() || allowed.codes.count(code) > 0);
    });
}

bool InRange(char32_t point, std::pair<char32_t, char32_t> range)
{
    // Both ends belong to the range.
    return point >= range.first && point <= range.second;
}

// GoogleTest accepts only letters, digits and underscores in a case name, and names must differ
// within a suite. "PT(BR)" becomes "PT_BR": the opening bracket turns into an underscore and the
// closing one is dropped.
std::string ParamName(const testing::TestParamInfo<std::string_view>& info)
{
    std::string name;
    for (const char c : info.param) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            name += c;
        } else if (c == '(') {
            name += '_';
        }
    }
    return name;
}

// Base for the per-language checks; the parameter is a language code. The two derived fixtures add
// nothing but a separate suite name, which lets their tests be instantiated with fewer languages.
class LocalizationResourceTest : public testing::TestWithParam<std::string_view> { };
// The languages other than the English reference.
class TranslationTest : public LocalizationResourceTest { };
// The languages written in a script of their own.
class OwnScriptTest : public LocalizationResourceTest { };

// The views point at the literals in LANGUAGE_CODES, so they remain valid after the vector is
// gone.
std::vector<std::string_view> Translations()
{
    std::vector<std::string_view> codes;
    for (std::string_view code : LANGUAGE_CODES) {
        if (code != ENGLISH) {
            codes.push_back(code);
        }
    }
    return codes;
}

// Taken from OWN_SCRIPT, so a new row there is tested without further changes.
std::vector<std::string_view> OwnScriptLanguages()
{
    std::vector<std::string_view> codes;
    for (const auto& [code, range] : OWN_SCRIPT) {
        codes.push_back(code);
    }
    return codes;
}

TEST_P(LocalizationResourceTest, ParsesAsAnArrayOfIdTextEntries)
{
    const Resource& resource = Load(GetParam());
    EXPECT_TRUE(resource.readable);
    for (const std::string& problem : resource.problems) {
        ADD_FAILURE() << problem;
    }
    // An empty array would let the tests that loop over entries pass without checking anything.
    EXPECT_FALSE(resource.entries.empty());
}

TEST_P(LocalizationResourceTest, IdsAreUniqueAndWellNamed)
{
    std::set<std::string> seen;
    for (const Entry& entry : Load(GetParam()).entries) {
        EXPECT_TRUE(seen.insert(entry.id).second) << "duplicate id " << entry.id;
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        EXPECT_EQ(entry.id.rfind("ids_", 0), 0u) << entry.id;
        const bool snakeCase = std::all_of(entry.id.begin(), entry.id.end(),
            [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
        EXPECT_TRUE(snakeCase) << entry.id;
    }
}

TEST_P(LocalizationResourceTest, HasExactlyTheEnglishIds)
{
    const auto english = TextsById(Load(ENGLISH));
    const auto texts = TextsById(Load(GetParam()));
    // Both directions are needed: this loop finds ids the translation lacks, and the next finds
    // ids English does not have.
    for (const auto& [id, text] : english) {
        EXPECT_TRUE(texts.count(id) > 0) << "missing " << id;
    }
    for (const auto& [id, text] : texts) {
        EXPECT_TRUE(english.count(id) > 0) << "not in English: " << id;
    }
}

TEST_P(LocalizationResourceTest, HasTheIdsTheInterfaceUsesByName)
{
    const auto texts = TextsById(Load(GetParam()));
    // Catches an id missing from every language, English included, which the comparison with
    // English cannot notice.
    for (const std::string_view id : REQUIRED_IDS) {
        EXPECT_TRUE(texts.count(std::string(id)) > 0) << id;
    }
}

TEST_P(LocalizationResourceTest, NoTextIsBlankOrPadded)
{
    for (const Entry& entry : Load(GetParam()).entries) {
        // Also true for an empty text, so front and back below are called only on a string with
        // characters in it.
        const bool blank = entry.text.find_first_not_of(" \t\r\n") == std::string::npos;
        EXPECT_FALSE(blank) << entry.id;
        if (!blank) {
            EXPECT_NE(entry.text.front(), ' ') << entry.id;
            EXPECT_NE(entry.text.back(), ' ') << entry.id;
        }
    }
}

TEST_P(TranslationTest, IsTranslatedRatherThanCopiedFromEnglish)
{
    const std::string_view code = GetParam();
    const auto english = TextsById(Load(ENGLISH));
    for (const Entry& entry : Load(code).entries) {
        const auto reference = english.find(entry.id);
        // An id unknown to English has nothing to compare with here; HasExactlyTheEnglishIds
        // reports it.
        if (reference == english.end() || MaySameAsEnglish(entry.id, code)) {
            continue;
        }
        EXPECT_NE(entry.text, reference->second) << entry.id << " is the English text";
    }
}

TEST_P(LocalizationResourceTest, KeepsTheEnglishPlaceholders)
{
    const auto english = TextsById(Load(ENGLISH));
    for (const Entry& entry : Load(GetParam()).entries) {
        const auto reference = english.find(entry.id);
        if (reference != english.end()) {
            // Compares the sorted lists, so word order is free but losing, adding or renumbering a
            // placeholder fails.
            EXPECT_EQ(Placeholders(entry.text), Placeholders(reference->second)) << entry.id;
        }
    }
}

TEST_P(LocalizationResourceTest, UsesOnlyCharactersTheBundledFontsDraw)
{
    for (const Entry& entry : Load(GetParam()).entries) {
        // Works on code points, as one Cyrillic or Thai letter takes several bytes. Control
        // characters lie outside the ranges, so a line break in a text fails here as well.
        for (const char32_t point : CodePoints(entry.text)) {
            const bool drawable = std::any_of(DRAWABLE_RANGES.begin(), DRAWABLE_RANGES.end(),
                [&](const auto& range) { return InRange(point, range); });
            EXPECT_TRUE(drawable) << entry.id << " has U+" << std::hex << std::uppercase
                                  << static_cast<std::uint32_t>(point);
        }
    }
}

TEST_P(OwnScriptTest, IsWrittenInItsOwnScript)
{
    const auto script = OWN_SCRIPT.find(GetParam());
    // Must stop the test on failure, because script is dereferenced in the loop below.
    ASSERT_NE(script, OWN_SCRIPT.end());
    for (const Entry& entry : Load(GetParam()).entries) {
        if (MaySameAsEnglish(entry.id, GetParam())) {
            continue;
        }
        const auto points = CodePoints(entry.text);
        // One character of the script is enough, since a text may also hold digits, placeholders
        // or Latin names. Texts on the allowed list were skipped above.
        const bool ownScript
            = std::any_of(points.begin(), points.end(), [&](char32_t point) { return InRange(point, script->second); });
        EXPECT_TRUE(ownScript) << entry.id << ": " << entry.text;
    }
}

// English takes part in this suite too. Its comparisons with itself are trivial, but the shape,
// naming and font checks apply to the reference as well.
INSTANTIATE_TEST_SUITE_P(AllLanguages, LocalizationResourceTest, testing::ValuesIn(LANGUAGE_CODES), ParamName);
INSTANTIATE_TEST_SUITE_P(Translations, TranslationTest, testing::ValuesIn(Translations()), ParamName);
INSTANTIATE_TEST_SUITE_P(OwnScripts, OwnScriptTest, testing::ValuesIn(OwnScriptLanguages()), ParamName);

TEST(LocalizationResourcesTest, EveryAllowedCopyNamesAnEnglishId)
{
    const auto english = TextsById(Load(ENGLISH));
    // Guards the table against stale rows: an id or code that matches nothing would leave an
    // exception listed that has no effect.
    for (const SameAsEnglish& allowed : SAME_AS_ENGLISH) {
        EXPECT_TRUE(english.count(std::string(allowed.id)) > 0) << allowed.id;
        for (const std::string_view code : allowed.codes) {
            EXPECT_NE(std::find(LANGUAGE_CODES.begin(), LANGUAGE_CODES.end(), code), LANGUAGE_CODES.end()) << code;
        }
    }
}

TEST(LocalizationResourcesTest, TextsWithoutANumberSuffixCarryNoPlaceholder)
{
    // A label composes "_x" texts with a " {0}" postfix of its own; a placeholder inside the text
    // would show up literally.
    for (const Entry& entry : Load(ENGLISH).entries) {
        // The size test comes first because size() - 2 is unsigned and would wrap for a shorter
        // id, making compare throw. "ids_level_x" passes both tests and so must carry no
        // placeholder.
        const bool suffixed = entry.id.size() > 2 && entry.id.compare(entry.id.size() - 2, 2, "_x") == 0;
        const bool format = entry.id.size() > 7 && entry.id.compare(entry.id.size() - 7, 7, "_format") == 0;
        if (suffixed) {
            EXPECT_TRUE(Placeholders(entry.text).empty()) << entry.id;
        } else {
            // Reads in both directions: an id ending in "_format" must have a placeholder, and any
            // other id without the "_x" suffix must have none. Scanning English is enough, as
            // KeepsTheEnglishPlaceholders holds the translations to it.
            EXPECT_EQ(Placeholders(entry.text).empty(), !format) << entry.id;
        }
    }
}

TEST(LocalizationResourcesTest, PlaceholderScanFindsOnlyNumberedBraces)
{
    struct Case {
        std::string_view text;
        std::vector<std::string> expected;
    };
    // The second case shows the sorting. The third combines the near misses: empty braces, a
    // letter instead of a digit, and a brace that is never closed.
    const std::vector<Case> cases = {
        {"Level {0} complete!", {"{0}"}},
        {"{1} of {0}", {"{0}", "{1}"}},
        {"{} {x} {", {}},
        {"no braces", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Placeholders(c.text), c.expected) << c.text;
    }
}

}  // namespace
