/*
 * Turns JSON text into a JSONNode tree with a recursive reader that keeps one cursor, _pos, into
 * the text. JSON::Parse goes through JSON::TryParse, which runs a Reader and hands over the tree
 * only when the whole document was accepted. Inside the reader, ReadValue picks a method by the
 * next byte, and ReadObject and ReadArray call back into it for what they contain. A read method
 * that fails returns false, which its callers pass straight up, while the message and byte
 * position stay in the reader for Error().
 */
#include "utility/json.h"

#include "engine/log.h"

#include <fmt/format.h>

#include <charconv>
#include <cstdint>

namespace Utility {

namespace {

// A recursive-descent reader over one text. Recursion is bounded by JSON::MAX_DEPTH, every
// byte is looked at a fixed number of times, and object members are indexed as they arrive,
// so a damaged or hostile text costs time in proportion to its length.
class Reader {
public:
    explicit Reader(std::string_view text)
        : _text(text)
    {
    }

    bool ReadDocument(JSONNode& result)
    {
        // The mark is skipped by moving the cursor, not by trimming the text, so reported byte
        // positions still count its three bytes.
        constexpr std::string_view BOM = "\xEF\xBB\xBF";
        if (_text.substr(0, BOM.size()) == BOM) _pos = BOM.size();
        SkipWhitespace();
        if (AtEnd()) return Fail("no value in the text");
        if (!ReadValue(result, 0)) return false;
        SkipWhitespace();
        // One document holds exactly one value, so "1 2" is refused here at byte 2.
        if (!AtEnd()) return Fail("unexpected text after the value");
        return true;
    }

    // Positions count from 0. For "[1 2]" the result is "at byte 3: expected ',' or ']' in an
    // array". It is meaningful only after ReadDocument has returned false.
    std::string Error() const { return fmt::format("at byte {0}: {1}", _errorPos, _error); }

private:
    bool AtEnd() const { return _pos >= _text.size(); }
    // Needs !AtEnd(). The cast keeps bytes from 0x80 up positive, so the range comparisons in the
    // callers work even where char is signed.
    unsigned char Peek() const { return static_cast<unsigned char>(_text[_pos]); }

    // Records the cursor as the error position, so a caller that wants to point elsewhere must
    // move _pos first. It returns false so that callers can report and leave in one statement.
    bool Fail(const char* message)
    {
        _error = message;
        _errorPos = _pos;
        return false;
    }

    void SkipWhitespace()
    {
        while (!AtEnd()) {
            unsigned char c = Peek();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
            ++_pos;
        }
    }

    // Here depth is the number of arrays and objects already open around the value. Opening
    // another passes depth + 1, so with MAX_DEPTH at 256 the 256th nested level is accepted and
    // the 257th refused.
    bool ReadValue(JSONNode& out, int depth)
    {
        SkipWhitespace();
        if (AtEnd()) return Fail("unexpected end of text");
        switch (Peek()) {
        case '{':
            return ReadObject(out, depth + 1);
        case '[':
            return ReadArray(out, depth + 1);
        case '"': {
            std::string text;
            if (!ReadString(text)) return false;
            out = JSONNode(std::move(text));
            return true;
        }
        case 't':
            return ReadWord("true", JSONNode(true), out);
        case 'f':
            return ReadWord("false", JSONNode(false), out);
        case 'n':
            return ReadWord("null", JSONNode(), out);
        default:
            if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) return ReadNumber(out);
            return Fail("unexpected character");
        }
    }

    bool ReadWord(std::string_view word, JSONNode value, JSONNode& out)
    {
        // substr stops at the end of the text, so a cut-off "tru" simply compares unequal. In
        // "truex" the word matches and the leftover "x" is refused by whoever reads on after the
        // value.
        if (_text.substr(_pos, word.size()) != word) return Fail("unknown word");
        _pos += word.size();
        out = std::move(value);
        return true;
    }

    bool ReadObject(JSONNode& out, int depth)
    {
        if (depth > JSON::MAX_DEPTH) return Fail("nested too deeply");
        ++_pos;  // '{'
        out = JSONNode::MakeObject();
        SkipWhitespace();
        if (!AtEnd() && Peek() == '}') {
            ++_pos;
            return true;
        }
        for (;;) {
            SkipWhitespace();
            // This check also runs after a comma, which is why a trailing comma as in {"a":1,} is
            // an error.
            if (AtEnd() || Peek() != '"') return Fail("expected a member name");
            std::string key;
            if (!ReadString(key)) return false;
            SkipWhitespace();
            if (AtEnd() || Peek() != ':') return Fail("expected ':' after a member name");
            ++_pos;
            JSONNode value;
            // Passes depth unchanged, because ReadValue adds the level itself when the member is
            // another container.
            if (!ReadValue(value, depth)) return false;
            // Set replaces the value of a name seen before, so duplicates are not an error and the
            // last value wins.
            out.Set(std::move(key), std::move(value));
            SkipWhitespace();
            if (AtEnd()) return Fail("unterminated object");
            if (Peek() == '}') {
                ++_pos;
                return true;
            }
            if (Peek() != ',') return Fail("expected ',' or '}' in an object");
            ++_pos;
        }
    }

    bool ReadArray(JSONNode& out, int depth)
    {
        if (depth > JSON::MAX_DEPTH) return Fail("nested too deeply");
        ++_pos;  // '['
        out = JSONNode::MakeArray();
        SkipWhitespace();
        if (!AtEnd() && Peek() == ']') {
            ++_pos;
            return true;
        }
        for (;;) {
            JSONNode element;
            // For "[1,]" the reader arrives here at the ']' and fails with "unexpected character",
            // so trailing commas are refused in arrays too.
            if (!ReadValue(element, depth)) return false;
            out.Add(std::move(element));
            SkipWhitespace();
            if (AtEnd()) return Fail("unterminated array");
            if (Peek() == ']') {
                ++_pos;
                return true;
            }
            if (Peek() != ',') return Fail("expected ',' or ']' in an array");
            ++_pos;
        }
    }

    bool ReadHex4(std::uint32_t& value)
    {
        // _pos never passes the end of the text, so the unsigned subtraction cannot wrap. Having
        // four bytes left also covers the unguarded Peek calls in the loop.
        if (_text.size() - _pos < 4) return Fail("short \\u escape");
        value = 0;
        for (int i = 0; i < 4; ++i) {
            unsigned char c = Peek();
            std::uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return Fail("bad hex digit in a \\u escape");
            // Shifts in one hex digit at a time: "00e9" goes through 0, 0, 14 and ends at 14 * 16
            // + 9 = 233.
            value = value * 16 + digit;
            ++_pos;
        }
        return true;
    }

    // Splits the code point into groups of six bits behind a lead byte that tells the length. For
    // 0x20AC the three-byte branch gives E2 82 AC. Surrogates must not be passed in; ReadEscape
    // has joined or refused them by then.
    static void AppendUtf8(std::string& out, std::uint32_t code)
    {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool ReadEscape(std::string& out)
    {
        ++_pos;  // '\'
        if (AtEnd()) return Fail("unterminated string");
        unsigned char c = Peek();
        ++_pos;
        switch (c) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            // Steps back onto the unknown letter so that the error position points at it.
            --_pos;
            return Fail("unknown escape");
        }
        std::uint32_t code = 0;
        if (!ReadHex4(code)) return false;
        // A low surrogate is valid only as the second half of a pair, and that half is consumed
        // below, so meeting one first is an error.
        if (code >= 0xDC00 && code <= 0xDFFF) return Fail("unpaired surrogate in a \\u escape");
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (_text.substr(_pos, 2) != "\\u") return Fail("unpaired surrogate in a \\u escape");
            _pos += 2;
            std::uint32_t low = 0;
            if (!ReadHex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail("unpaired surrogate in a \\u escape");
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, code);
        return true;
    }

    // Length of the well-formed UTF-8 sequence at the reading position, or 0.
    std::size_t Utf8Length() const
    {
        // Reads past the end as 0, which is no continuation byte, so a sequence cut off by the end
        // of the text gives length 0 without further bounds checks.
        auto at = [&](std::size_t i) -> unsigned {
            return _pos + i < _text.size() ? static_cast<unsigned char>(_text[_pos + i]) : 0u;
        };
        auto tail = [](unsigned b) { return b >= 0x80 && b <= 0xBF; };
        unsigned b0 = at(0), b1 = at(1);
        // Lead bytes C0 and C1 are left out because they could only start overlong forms of ASCII
        // characters.
        if (b0 >= 0xC2 && b0 <= 0xDF) return tail(b1) ? 2 : 0;
        if (b0 >= 0xE0 && b0 <= 0xEF) {
            // The second byte has a narrower range after two lead bytes: E0 needs at least A0,
            // which excludes overlong forms, and ED at most 9F, which excludes encoded surrogates.
            unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
            return (b1 >= lo && b1 <= hi && tail(at(2))) ? 3 : 0;
        }
        if (b0 >= 0xF0 && b0 <= 0xF4) {
            // After F0 the lower limit excludes overlong forms, and after F4 the upper limit stops
            // at U+10FFFF.
            unsigned lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
            return (b1 >= lo && b1 <= hi && tail(at(2)) && tail(at(3))) ? 4 : 0;
        }
        return 0;
    }

    // Appends the decoded text to `out`, alternating between plain runs and single special bytes:
    // the closing quote, an escape, or the start of a multi-byte character. The cursor must be on
    // the opening quote and ends up after the closing one.
    bool ReadString(std::string& out)
    {
        ++_pos;  // opening quote
        for (;;) {
            // Copy runs of plain characters at once.
            std::size_t run = _pos;
            while (run < _text.size()) {
                unsigned char c = static_cast<unsigned char>(_text[run]);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++run;
            }
            out.append(_text.data() + _pos, run - _pos);
            _pos = run;
            if (AtEnd()) return Fail("unterminated string");
            unsigned char c = Peek();
            if (c == '"') {
                ++_pos;
                return true;
            }
            if (c == '\\') {
                if (!ReadEscape(out)) return false;
            } else if (c < 0x20) {
                return Fail("control character in a string");
            } else {
                std::size_t length = Utf8Length();
                if (length == 0) return Fail("invalid UTF-8 in a string");
                out.append(_text.data() + _pos, length);
                _pos += length;
            }
        }
    }

    // Returns false when there was no digit at all, which is how "1." and "1e+" come to be
    // refused.
    bool ReadDigits()
    {
        std::size_t start = _pos;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++_pos;
        return _pos > start;
    }

    bool ReadNumber(JSONNode& out)
    {
        std::size_t start = _pos;
        if (Peek() == '-') ++_pos;
        if (AtEnd()) return Fail("invalid number");
        // A leading zero stands alone. "012" is read as 0, and the remaining "12" is then refused
        // by the caller.
        if (Peek() == '0') {
            ++_pos;
        } else if (!ReadDigits()) {
            return Fail("invalid number");
        }
        // Stays true only without a fraction or exponent, so 1.0 and 1e2 become doubles even
        // though their values are whole.
        bool whole = true;
        if (!AtEnd() && Peek() == '.') {
            ++_pos;
            whole = false;
            if (!ReadDigits()) return Fail("digits expected after '.'");
        }
        if (!AtEnd() && (Peek() == 'e' || Peek() == 'E')) {
            ++_pos;
            whole = false;
            if (!AtEnd() && (Peek() == '+' || Peek() == '-')) ++_pos;
            if (!ReadDigits()) return Fail("digits expected in an exponent");
        }
        const char* first = _text.data() + start;
        const char* last = _text.data() + _pos;
        if (whole) {
            // Integers keep all their digits when they fit: 9223372036854775807 is stored exactly,
            // while 9223372036854775808 is out of range and falls through to the double below.
            std::int64_t integer = 0;
            auto [ptr, ec] = std::from_chars(first, last, integer);
            if (ec == std::errc() && ptr == last) {
                out = JSONNode(integer);
                return true;
            }
        }
        double value = 0;
        auto [ptr, ec] = std::from_chars(first, last, value);
        // from_chars gives the same error for too large and too small and leaves `value`
        // unchanged, so TooLarge must look at the text to tell them apart.
        if (ec == std::errc::result_out_of_range) {
            if (TooLarge(std::string_view(first, static_cast<std::size_t>(last - first)))) {
                _pos = start;
                return Fail("number too large");
            }
            // Too small for a double becomes zero with the sign kept, so -1e-400 reads as -0.0.
            value = *first == '-' ? -0.0 : 0.0;
        } else if (ec != std::errc() || ptr != last) {
            _pos = start;
            return Fail("invalid number");
        }
        out = JSONNode(value);
        return true;
    }

    // Tells an overflowing number from an underflowing one: the power of ten of its leading
    // digit, with the exponent counted up to a saturating limit.
    static bool TooLarge(std::string_view number)
    {
        std::size_t i = number[0] == '-' ? 1 : 0;
        std::int64_t order = 0;
        std::size_t integerStart = i;
        while (i < number.size() && number[i] >= '0' && number[i] <= '9') ++i;
        std::size_t firstNonZero = number.find_first_not_of('0', integerStart);
        if (firstNonZero < i) {
            // A nonzero digit stands before the point, so the order is the number of integer
            // digits after it: 1234 has order 3.
            order = static_cast<std::int64_t>(i - firstNonZero) - 1;
        } else if (i < number.size() && number[i] == '.') {
            std::size_t j = i + 1;
            while (j < number.size() && number[j] == '0') ++j;
            // With only zeros before the point, the order is negative: in 0.001 the point is at 1
            // and the first nonzero digit at 4, giving -3.
            order = -static_cast<std::int64_t>(j - i);
        }
        std::size_t e = number.find_first_of("eE");
        if (e != std::string_view::npos) {
            // The byte after the 'e' exists, because ReadNumber accepts an exponent only with
            // digits.
            bool negative = number[e + 1] == '-';
            std::int64_t exponent = 0;
            for (std::size_t k = e + 1; k < number.size(); ++k) {
                if (number[k] < '0' || number[k] > '9') continue;
                // Once the limit is reached further digits are dropped, so the exponent stays
                // below 10^10 and cannot overflow however long it is written.
                if (exponent < 1'000'000'000) exponent = exponent * 10 + (number[k] - '0');
            }
            order += negative ? -exponent : exponent;
        }
        // The sign is enough, since only numbers already found outside a double's range come here:
        // 1e400 has order 400, 0.001e-400 has -403.
        return order > 0;
    }

    // Not owned: the caller's text must outlive the Reader.
    std::string_view _text;
    // Never exceeds _text.size(), which the substr calls and the subtraction in ReadHex4 rely on.
    std::size_t _pos = 0;
    std::string _error;
    std::size_t _errorPos = 0;
};

}  // namespace

// A null result can mean either a failure or the valid text "null"; callers that must tell them
// apart need TryParse.
JSONNode JSON::Parse(std::string_view text)
{
    JSONNode result;
    std::string error;
    if (!TryParse(text, result, &error)) {
        Engine::Log::Warning("[JSON] Could not read JSON text of {0} bytes, {1}; using null", text.size(), error);
        return JSONNode();
    }
    return result;
}

bool JSON::TryParse(std::string_view text, JSONNode& result, std::string* error)
{
    Reader reader(text);
    // Parsing goes into a separate node because a failed read can leave a half-built tree; this
    // way `result` is untouched on failure.
    JSONNode parsed;
    if (!reader.ReadDocument(parsed)) {
        if (error) *error = reader.Error();
        return false;
    }
    result = std::move(parsed);
    return true;
}

}  // namespace Utility
