// Randomised robustness test of the JSON reader: a million short inputs made by mutating valid
// documents (truncation, byte flips, insertions, splices) and by random bytes, plus very deep
// nesting. The reader must never crash or hang, must write back what it accepts so that it
// reads the same again, and must agree with a second, independent parser (nlohmann-json) on
// what is JSON, except where it rejects on purpose (nesting depth, numbers beyond a double).

#include "utility/json.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using Utility::JSON;
using Utility::JSONNode;

namespace {

constexpr int ITERATIONS = 1'000'000;
// Applies to the mutated texts from Next. The nested ones from Deep are not cut, as their length
// is the point.
constexpr std::size_t MAX_LENGTH = 160;
// One input in this many is also given to the reference parser.
constexpr int REFERENCE_EVERY = 4;
// One iteration in this many tries a deeply nested text instead.
constexpr int DEEP_EVERY = 20'000;

// Starting points for the mutations and donors for the splices. They cover escapes, surrogate
// pairs, raw UTF-8, a byte-order mark and numbers at the edges: the largest and the smallest
// positive double, and 9223372036854775808, one more than a signed 64-bit integer holds.
const std::vector<std::string> SEEDS = {
    R"([{"id":"ids_yes","text":"Yes"},{"id":"ids_no","text":null},{"id":"ids_ok"}])",
    R"({"isSoundOn":true,"isMusicOn":false,"isVibrationOn":true})",
    R"([{"levelIndex":0,"stars":3,"isUnlocked":true},{"levelIndex":1,"stars":0,"isUnlocked":false}])",
    R"({"a":[1,-2,3.5e10,-0.25E-3,0],"b":{"c":"d\n\t\"\\\/\u00e9\ud83d\ude00"}})",
    R"("\u0041\u00DF\u6771\uD834\uDD1E")",
    R"([[[[[]]]],{},[{}],"",0])",
    R"(-1234567890123456789)",
    R"({"x":1.7976931348623157e308,"y":5e-324,"z":9223372036854775808})",
    "[\"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\",\"\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\"]",
    R"({"jumpPoints":[{"x":0.5,"y":1},{"x":-0.5,"y":1}],"speed":2})",
    "true",
    "null",
    " [ ] ",
    "\xEF\xBB\xBF{\"bom\":1}",
};

// Bytes that mean something to a JSON reader: punctuation, digits, letters of the keywords and
// escapes, whitespace, and bytes that start, continue or can never occur in UTF-8. Drawing from
// here reaches deeper into the grammar than uniform bytes, which mostly fail at once.
const std::string_view TOKEN_BYTES = "{}[]\",:\\/0123456789-+.eEtrufalsn \t\r\nbfu\x7f\x80\xbf\xc3\xed\xf0\xf4\xff";

// Fragments that are hard to reach by single-byte changes: lone and paired surrogate escapes, a
// number beyond a double, a cut keyword and a cut UTF-8 sequence.
const std::array<std::string_view, 16> SNIPPETS = {"\\u", "\\ud800", "\\udc00", "\\ud83d\\ude00", "1e999", "-",
    "\xF0\x9F", "[", "{\"", "\"", ",", ":", "true", "nul", "0.", "\xEF\xBB\xBF"};

// Produces the inputs from one seeded generator. Next, Deep and the helpers draw from the same
// state, so adding, removing or reordering a single draw changes the inputs that follow it.
class Mutator {
public:
    explicit Mutator(std::uint32_t seed)
        : _random(seed)
    {
    }

    std::string Next()
    {
        // About one text in ten is random; the others begin as a copy of a seed, so SEEDS itself
        // stays unchanged.
        std::string text = Pick() < 0.1 ? RandomBytes() : SEEDS[Below(SEEDS.size())];
        std::size_t rounds = 1 + Below(4);
        for (std::size_t i = 0; i < rounds; ++i) Mutate(text);
        // The cut can fall inside a string, a number or a UTF-8 sequence, which is one more form
        // of damage.
        if (text.size() > MAX_LENGTH) text.resize(MAX_LENGTH);
        return text;
    }

    std::string Deep()
    {
        static const std::array<std::string_view, 4> OPENERS = {"[", "{\"a\":", "[{\"\":", " [ "};
        std::string_view opener = OPENERS[Below(OPENERS.size())];
        // Keeps the openers near 100,000 bytes whichever is drawn: "[" is repeated 100,000 times,
        // the three-byte " [ " 33,333 times. Both are far beyond the reader's nesting limit, so a
        // reader that recursed without a limit could exhaust the stack.
        std::size_t depth = 100'000 / opener.size();
        std::string text;
        text.reserve(depth * opener.size() + depth);
        for (std::size_t i = 0; i < depth; ++i) text += opener;
        // Half of the texts stay unclosed, so the reader meets extreme depth both with and without
        // an end.
        if (Pick() < 0.5) {
            text += "0";
            for (std::size_t i = 0; i < depth; ++i) text += opener[0] == '[' || opener[1] == '[' ? "]" : "}";
        }
        if (Pick() < 0.5) Mutate(text);
        return text;
    }

private:
    double Pick() { return std::uniform_real_distribution<double>(0, 1)(_random); }
    std::size_t Below(std::size_t n)
    {
        // Results run from 0 to n - 1. Without the test for zero, n - 1 would wrap to the largest
        // size_t and the caller would get a huge index.
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(_random);
    }
    // Can yield a zero byte; Check keeps texts with one away from the reference parser.
    char Byte() { return static_cast<char>(Below(256)); }
    char Token() { return TOKEN_BYTES[Below(TOKEN_BYTES.size())]; }

    std::string RandomBytes()
    {
        std::string text(Below(48), ' ');
        bool anyByte = Pick() < 0.3;
        for (char& c : text) c = anyByte ? Byte() : Token();
        return text;
    }

    // Applies one of nine kinds of damage in place. The text may be empty on entry, or become so
    // after a truncation, hence the guards on the cases that change an existing byte.
    void Mutate(std::string& text)
    {
        // The + 1 makes the end of the text a possible position, so insertions can also append.
        std::size_t at = Below(text.size() + 1);
        switch (Below(9)) {
        case 0:
            text.resize(at);
            break;
        case 1:
            // Flips a single bit, which turns a byte into a near neighbour: '[' (0x5B) with bit 5
            // flipped becomes '{' (0x7B).
            if (!text.empty()) text[Below(text.size())] ^= static_cast<char>(1u << Below(8));
            break;
        case 2:
            if (!text.empty()) text[Below(text.size())] = Byte();
            break;
        case 3:
            if (!text.empty()) text[Below(text.size())] = Token();
            break;
        case 4:
            text.insert(at, 1, Pick() < 0.5 ? Token() : Byte());
            break;
        case 5:
            // Removes up to seven bytes; erase stops at the end of the text by itself.
            text.erase(at, Below(8));
            break;
        case 6: {
            std::size_t from = Below(text.size() + 1);
            // The slice is copied out before it is inserted, because the insertion shifts or
            // reallocates the text it came from.
            std::string slice = text.substr(from, Below(24));
            text.insert(Below(text.size() + 1), slice);
            break;
        }
        case 7: {
            const std::string& other = SEEDS[Below(SEEDS.size())];
            // Joins the start of this text to the tail of a seed, so two structures meet at
            // arbitrary points. Either part may be empty.
            text = text.substr(0, at) + other.substr(Below(other.size() + 1));
            break;
        }
        default:
            text.insert(at, SNIPPETS[Below(SNIPPETS.size())]);
            break;
        }
    }

    std::mt19937 _random;
};

// Makes raw input printable in a failure message, at most 200 bytes of it. Backslashes are escaped
// as well, so a literal backslash cannot be mistaken for the start of an escape.
std::string Hex(std::string_view text)
{
    static const char* DIGITS = "0123456789abcdef";
    std::string out;
    // The unsigned type matters: 0xEF has to give digit indexes 14 and 15, while a negative char
    // would index before the table.
    for (unsigned char c : text.substr(0, 200)) {
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += DIGITS[c >> 4];
            out += DIGITS[c & 15];
        }
    }
    return text.size() > 200 ? out + "..." : out;
}

// Gathers a few examples of each kind of failure instead of flooding the output.
struct Findings {
    // Counts failures beyond the ten kept examples too, so the tests assert on this and not on the
    // list.
    int count = 0;
    std::vector<std::string> examples;
    void Add(const std::string& what, std::string_view input)
    {
        ++count;
        if (examples.size() < 10) examples.push_back(what + ": '" + Hex(input) + "'");
    }
};

bool DeliberateRejection(const std::string& error)
{
    // Matches the wording of the reader's errors. If that wording changes there, these rejections
    // start to be reported as rejected JSON.
    return error.find("nested too deeply") != std::string::npos || error.find("number too large") != std::string::npos;
}

// Runs one input through the reader and records what breaks its contract. Accepted text must be
// written, read again as an equal tree and written identically a second time; rejected text must
// come with a position. The optional comparison then looks for disagreement in both directions,
// excusing only the deliberate limits.
void Check(std::string_view input, bool compareWithReference, Findings& findings, int& accepted)
{
    JSONNode node;
    std::string error;
    bool ok = JSON::TryParse(input, node, &error);
    if (ok) {
        ++accepted;
        std::string written = node.ToString();
        JSONNode again;
        if (!JSON::TryParse(written, again))
            findings.Add("written text does not read back", input);
        else if (!(again == node) || again.ToString() != written)
            findings.Add("written text reads differently", input);
    } else if (error.rfind("at byte ", 0) != 0) {
        findings.Add("error without a position (" + error + ")", input);
    }
    // The reference parser stops at a zero byte, so such inputs are not compared.
    if (compareWithReference && input.find('\0') == std::string_view::npos) {
        bool reference = nlohmann::json::accept(input);
        if (ok && !reference) findings.Add("accepted what is not JSON", input);
        if (!ok && reference && !DeliberateRejection(error)) findings.Add("rejected JSON (" + error + ")", input);
    }
}

TEST(JSONFuzzTest, AMillionDamagedInputsNeverCrashOrHang)
{
    // A fixed seed makes a failing run repeatable. The engine's sequence is set by the C++
    // standard but the distributions are not, so another standard library may produce other
    // inputs.
    Mutator mutator(20260101);
    Findings findings;
    int accepted = 0;
    for (int i = 0; i < ITERATIONS; ++i) {
        // Gives 50 nested texts in a million iterations. DEEP_EVERY is a multiple of
        // REFERENCE_EVERY, so those texts are also offered to the reference parser.
        std::string input = i % DEEP_EVERY == 0 ? mutator.Deep() : mutator.Next();
        Check(input, i % REFERENCE_EVERY == 0, findings, accepted);
    }
    for (const std::string& example : findings.examples) ADD_FAILURE() << example;
    EXPECT_EQ(findings.count, 0);
    // The mutations must leave a fair share of inputs valid, or the test checks only rejection.
    EXPECT_GT(accepted, ITERATIONS / 50) << "accepted " << accepted;
    RecordProperty("accepted", accepted);
}

TEST(JSONFuzzTest, EveryPrefixOfTheSamplesIsHandled)
{
    Findings findings;
    int accepted = 0;
    for (const std::string& seed : SEEDS) {
        // Begins with the empty text and cuts after each byte in turn, so the text ends inside
        // keywords, escapes, numbers and UTF-8 sequences at known places rather than by chance.
        for (std::size_t n = 0; n <= seed.size(); ++n)
            Check(std::string_view(seed).substr(0, n), true, findings, accepted);
        Check(seed, true, findings, accepted);
    }
    for (const std::string& example : findings.examples) ADD_FAILURE() << example;
    EXPECT_EQ(findings.count, 0);
}

}  // namespace
