/*
 * Holds, queries and writes JSON values. A node has a type tag and separate storage for each kind
 * of value, and the tag decides which storage counts. Lookups that miss return one shared null
 * node, so chains of lookups work without checks, and the As… accessors turn a mismatch into the
 * caller's fallback. Objects keep their members in a vector for order, with _index mapping names
 * to places in it, and Set must keep the two in step. ToString and operator== walk the tree
 * recursively.
 */
#include "utility/json_node.h"

#include "utility/convert.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace Utility {

namespace {

// One constant node that lives until the program ends, so the lookup operators can return a
// reference even when nothing was found.
const JSONNode& NullNode()
{
    static const JSONNode null;
    return null;
}

void AppendEscaped(std::string& out, const std::string& text)
{
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20)
                out += fmt::format("\\u{:04x}", c);
            else
                out += static_cast<char>(c);
        }
    }
    out += '"';
}

// A whole string holding a finite number, or nothing.
bool ReadNumber(const std::string& text, double& value)
{
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Requires the number to fill the whole string, so "12px" is refused. The isfinite test is
    // needed because from_chars also accepts "inf" and "nan".
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

}  // namespace

JSONNode::JSONNode(bool value)
    : _type(JSONNodeType::Bool)
    , _bool(value)
{
}

JSONNode::JSONNode(double value)
    : _type(JSONNodeType::Number)
    , _number(value)
{
}

// Stores the value twice: _integer is exact, while _number serves AsDouble and comparison with
// fractional numbers and may be rounded. 9007199254740993 becomes 9007199254740992 in _number.
JSONNode::JSONNode(std::int64_t value)
    : _type(JSONNodeType::Number)
    , _isInteger(true)
    , _integer(value)
    , _number(static_cast<double>(value))
{
}

JSONNode::JSONNode(std::string value)
    : _type(JSONNodeType::String)
    , _string(std::move(value))
{
}

// Sets the type explicitly because an empty array must differ from null; a default node would
// become an array only at its first Add.
JSONNode JSONNode::MakeArray()
{
    JSONNode node;
    node._type = JSONNodeType::Array;
    return node;
}

JSONNode JSONNode::MakeObject()
{
    JSONNode node;
    node._type = JSONNodeType::Object;
    return node;
}

std::size_t JSONNode::Count() const
{
    if (_type == JSONNodeType::Array) return _elements.size();
    if (_type == JSONNodeType::Object) return _members.size();
    return 0;
}

// The reference points into this node's storage, so a later Set that adds a member may move the
// members and invalidate it. An absent member and one holding null look alike here; HasKey tells
// them apart.
const JSONNode& JSONNode::operator[](std::string_view key) const
{
    if (_type != JSONNodeType::Object) return NullNode();
    auto found = _index.find(key);
    return found == _index.end() ? NullNode() : _members[found->second].second;
}

const JSONNode& JSONNode::operator[](std::size_t index) const
{
    if (_type != JSONNodeType::Array || index >= _elements.size()) return NullNode();
    return _elements[index];
}

const JSONNode& JSONNode::operator[](int index) const
{
    // Without this test a negative index would only be caught by turning into a huge unsigned one.
    return index < 0 ? NullNode() : (*this)[static_cast<std::size_t>(index)];
}

bool JSONNode::HasKey(std::string_view key) const
{
    return _type == JSONNodeType::Object && _index.find(key) != _index.end();
}

std::string JSONNode::Value() const
{
    switch (_type) {
    case JSONNodeType::String:
        return _string;
    case JSONNodeType::Bool:
        return _bool ? "true" : "false";
    case JSONNodeType::Number:
        // Integers are printed from _integer, since going through the double would lose digits
        // beyond 2^53.
        if (_isInteger) return std::to_string(_integer);
        return std::isfinite(_number) ? fmt::format("{}", _number) : "null";
    default:
        return {};
    }
}

std::string JSONNode::AsString(std::string_view fallback) const
{
    // An empty string counts as a value and is returned as such; only null, arrays and objects
    // give the fallback.
    if (_type == JSONNodeType::String || _type == JSONNodeType::Number || _type == JSONNodeType::Bool) return Value();
    return std::string(fallback);
}

double JSONNode::AsDouble(double fallback) const
{
    if (_type == JSONNodeType::Number) return _number;
    double value = 0;
    if (_type == JSONNodeType::String && ReadNumber(_string, value)) return value;
    return fallback;
}

// Tries the exact integer first and a double second. When it returns false `value` may already
// have been overwritten, since from_chars stores 12 for "12px" before the rest is refused, so
// callers must then ignore it.
bool JSONNode::TryLong(std::int64_t& value) const
{
    if (IsInteger()) {
        value = _integer;
        return true;
    }
    double number = 0;
    if (_type == JSONNodeType::Number) {
        number = _number;
    } else if (_type == JSONNodeType::String) {
        // Whole numbers beyond a double's exact range keep every digit.
        const char* end = _string.data() + _string.size();
        auto [ptr, ec] = std::from_chars(_string.data(), end, value);
        // "12.7" stops at the point and fails the test on `ptr`, so it goes on to be read as a
        // double.
        if (!_string.empty() && ec == std::errc() && ptr == end) return true;
        if (!ReadNumber(_string, number)) return false;
    } else {
        return false;
    }
    try {
        value = Convert::ToInt64(number);
        return true;
    } catch (const std::overflow_error&) {
        return false;
    }
}

std::int64_t JSONNode::AsLong(std::int64_t fallback) const
{
    std::int64_t value = 0;
    return TryLong(value) ? value : fallback;
}

int JSONNode::AsInt(int fallback) const
{
    std::int64_t value = 0;
    // Values outside int give the fallback instead of being cut down: 3000000000 does not fit a
    // 32-bit int.
    if (!TryLong(value) || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(value);
}

bool JSONNode::AsBool(bool fallback) const
{
    if (_type == JSONNodeType::Bool) return _bool;
    if (_type == JSONNodeType::String) {
        // The match is exact, so "True" and "1" give the fallback, as do numbers.
        if (_string == "true") return true;
        if (_string == "false") return false;
    }
    return fallback;
}

// Returns this node, not the new element, so calls can be chained.
JSONNode& JSONNode::Add(JSONNode value)
{
    if (_type == JSONNodeType::Null) _type = JSONNodeType::Array;
    if (_type == JSONNodeType::Array) _elements.push_back(std::move(value));
    return *this;
}

JSONNode& JSONNode::Set(std::string key, JSONNode value)
{
    if (_type == JSONNodeType::Null) _type = JSONNodeType::Object;
    if (_type != JSONNodeType::Object) return *this;
    auto found = _index.find(key);
    if (found != _index.end()) {
        // Replacing in place keeps the member's position, so its _index entry stays right.
        _members[found->second].second = std::move(value);
    } else {
        // The order matters: the size before the append is the new member's place, and the key
        // must be copied into the index before the next line moves it away.
        _index.emplace(key, _members.size());
        _members.emplace_back(std::move(key), std::move(value));
    }
    return *this;
}

std::string JSONNode::ToString() const
{
    std::string out;
    AppendTo(out);
    return out;
}

void JSONNode::AppendTo(std::string& out) const
{
    switch (_type) {
    case JSONNodeType::Null:
        out += "null";
        break;
    case JSONNodeType::Bool:
        out += Value();
        break;
    // For example, 3.0 is formatted as "3" and written as 3.0, while 1e+30 already shows its kind
    // and stays as it is.
    case JSONNodeType::Number: {
        std::string text = Value();
        // A fractional number that prints like a whole one keeps a decimal point, so that it
        // reads back as the same kind of number (and -0.0 keeps its sign).
        if (!_isInteger && std::isfinite(_number) && text.find_first_of(".e") == std::string::npos) text += ".0";
        out += text;
        break;
    }
    case JSONNodeType::String:
        AppendEscaped(out, _string);
        break;
    case JSONNodeType::Array:
        out += '[';
        for (std::size_t i = 0; i < _elements.size(); ++i) {
            if (i > 0) out += ',';
            _elements[i].AppendTo(out);
        }
        out += ']';
        break;
    case JSONNodeType::Object:
        out += '{';
        for (std::size_t i = 0; i < _members.size(); ++i) {
            if (i > 0) out += ',';
            AppendEscaped(out, _members[i].first);
            out += ':';
            _members[i].second.AppendTo(out);
        }
        out += '}';
        break;
    }
}

bool JSONNode::operator==(const JSONNode& other) const
{
    if (_type != other._type) return false;
    switch (_type) {
    case JSONNodeType::Null:
        return true;
    case JSONNodeType::Bool:
        return _bool == other._bool;
    case JSONNodeType::Number:
        // Two integers are compared exactly, since different large ones can share the same double.
        // A mixed pair is compared as doubles, so 1 equals 1.0.
        if (_isInteger && other._isInteger) return _integer == other._integer;
        return _number == other._number;
    case JSONNodeType::String:
        return _string == other._string;
    case JSONNodeType::Array:
        return _elements == other._elements;
    case JSONNodeType::Object:
        // Compares members in order, so {"a":1,"b":2} and {"b":2,"a":1} are different. _index is
        // left out because it follows from the members.
        return _members == other._members;
    }
    return false;
}

}  // namespace Utility
