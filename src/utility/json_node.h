#pragma once
// One value of a JSON document: null, a boolean, a number, a string, an array or an object.
// Trees are built by JSON::Parse and can also be assembled by hand.
//
// Reading is forgiving, so data files can be walked without checks at every step: a missing
// member or element reads as a null node, and the As… accessors give a fallback when the node
// holds something else. Objects keep their members in document order; a key that appears twice
// keeps its first place and its last value.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Utility {

enum class JSONNodeType { Null, Bool, Number, String, Array, Object };

class JSONNode {
public:
    using Member = std::pair<std::string, JSONNode>;

    JSONNode() = default;  // null
    JSONNode(std::nullptr_t) { }
    JSONNode(bool value);
    JSONNode(double value);
    JSONNode(std::int64_t value);
    JSONNode(int value)
        : JSONNode(static_cast<std::int64_t>(value))
    {
    }
    JSONNode(std::string value);
    JSONNode(const char* value)
        : JSONNode(std::string(value))
    {
    }
    static JSONNode MakeArray();
    static JSONNode MakeObject();

    JSONNodeType Type() const { return _type; }
    bool IsNull() const { return _type == JSONNodeType::Null; }
    bool IsBool() const { return _type == JSONNodeType::Bool; }
    bool IsNumber() const { return _type == JSONNodeType::Number; }
    bool IsString() const { return _type == JSONNodeType::String; }
    bool IsArray() const { return _type == JSONNodeType::Array; }
    bool IsObject() const { return _type == JSONNodeType::Object; }
    // A number written without fraction or exponent that fits 64 bits.
    bool IsInteger() const { return _type == JSONNodeType::Number && _isInteger; }

    // Elements of an array, members of an object; 0 for anything else.
    std::size_t Count() const;
    // The member named `key` of an object; a null node when there is none or this is no object.
    const JSONNode& operator[](std::string_view key) const;
    // The element at `index` of an array; a null node when out of range or this is no array.
    const JSONNode& operator[](std::size_t index) const;
    const JSONNode& operator[](int index) const;
    bool HasKey(std::string_view key) const;
    // Empty unless this is an array or an object.
    const std::vector<JSONNode>& Elements() const { return _elements; }
    const std::vector<Member>& Members() const { return _members; }

    // A string's text; a number's or boolean's JSON text; empty for null, arrays and objects.
    std::string Value() const;
    std::string AsString(std::string_view fallback = {}) const;
    // Numbers, and strings holding a JSON number; `fallback` otherwise.
    double AsDouble(double fallback = 0) const;
    // As AsDouble, rounded half to even; `fallback` also when the value does not fit.
    std::int64_t AsLong(std::int64_t fallback = 0) const;
    int AsInt(int fallback = 0) const;
    // Booleans, and the strings "true" and "false"; `fallback` otherwise.
    bool AsBool(bool fallback = false) const;

    // Appends to an array (a null node becomes an empty array first; other kinds ignore it).
    JSONNode& Add(JSONNode value);
    // Sets a member of an object (a null node becomes an empty object first; other kinds ignore it).
    JSONNode& Set(std::string key, JSONNode value);

    // Compact JSON text. Numbers that are not finite are written as null.
    std::string ToString() const;

    bool operator==(const JSONNode& other) const;

private:
    void AppendTo(std::string& out) const;
    bool TryLong(std::int64_t& value) const;

    JSONNodeType _type = JSONNodeType::Null;
    bool _bool = false;
    bool _isInteger = false;
    std::int64_t _integer = 0;
    double _number = 0;
    std::string _string;
    std::vector<JSONNode> _elements;
    std::vector<Member> _members;
    std::map<std::string, std::size_t, std::less<>> _index;  // member name -> place in _members
};

}  // namespace Utility
