#pragma once
// The one reader of authored files (settings, templates, tuning, effect presets), with one
// policy for all of them:
//   - a declared field that is missing logs one line naming the file and the field, and keeps
//     the record's default; a field declared Optional(), or any field of a Sparse() record (an
//     overlay on values set elsewhere, such as a layout node), is left out quietly;
//   - a field of the wrong type, a number that is not finite or that the member cannot hold,
//     or a number outside the range its declaration gives, logs one error line naming the file
//     and the field, and keeps the default; the other fields still count;
//   - a file that is missing, not JSON or not an object is one error line naming the file, and
//     the whole record keeps its defaults.
//
// A record's fields are declared once, as a table, so a reader of a record is a declaration:
//
//   const Engine::Json::Fields<Burst>& BurstFields()
//   {
//       static const auto fields = Engine::Json::Fields<Burst>()
//           .Add("startSpeed", &Burst::startSpeed, Engine::Json::Range<float>{0, 100})
//           .Add("gravity", &Burst::Gravity)
//           .Add("sprite", &Burst::sprite);
//       return fields;
//   }
//   Engine::Json::Reader reader("[Effects] ", "effects/stomp.json");
//   Burst burst = BurstFields().Load(reader);  // defaults where the file says nothing usable
//
// The error line reads
//   "<prefix><file>: field \"<field>\" should be <expected>; the default is kept"
// and nested fields are named by their path ("SqueezeScale.x", "entries[2].height").

#include "engine/json_number.h"
#include "engine/math.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine::Json {

using Value = nlohmann::ordered_json;

// One file being read: names it in every line it logs and counts the refused fields. Cheap to
// make, one per file read; it holds no JSON.
class Reader {
public:
    // `prefix` starts every line (a module tag such as "[Settings] "); `file` names the file.
    Reader(std::string prefix, std::string file);

    const std::string& Prefix() const { return _prefix; }
    const std::string& File() const { return _file; }

    // One line: the field (by its path) is refused and keeps its default.
    void RefuseField(std::string_view field, std::string_view expected);
    // One line: the field (by its path) is missing and keeps its default.
    void MissField(std::string_view field);
    // One line: the whole file is unusable (`why`) and its record keeps its defaults.
    void RefuseFile(std::string_view why);

    // Fields refused so far.
    std::size_t RefusedFields() const { return _refusedFields; }
    // Declared fields found missing so far.
    std::size_t MissingFields() const { return _missingFields; }
    // While gathering, the lines (refused fields, a missing or damaged file) are kept in
    // Gathered() instead of logged: for records whose owner refuses the entry whole and says so
    // in a line of its own, or for readers of files that another reader already reports.
    void SetGathering(bool gathering) { _gathering = gathering; }
    const std::vector<std::string>& Gathered() const { return _gathered; }
    void ClearGathered() { _gathered.clear(); }

    // The object in the text, or nullopt after one line (not JSON, or not an object).
    std::optional<Value> ParseObject(std::string_view text);
    // The object in the asset at `assetPath` (relative to the assets folder), or nullopt after
    // one line (missing, not JSON, or not an object).
    std::optional<Value> LoadObject(std::string_view assetPath);

private:
    std::string _prefix;
    std::string _file;
    std::size_t _refusedFields = 0;
    std::size_t _missingFields = 0;
    bool _gathering = false;
    std::vector<std::string> _gathered;
};

// An inclusive range a number field must fall in.
template <class T> struct Range {
    T min;
    T max;
};

// A field read by a function of its own: the value, or nullopt when `json` is not one.
// `expected` says what the field should be, for the error line; `write` (optional) gives the
// field's JSON for Fields::Write, which leaves the field out without it.
template <class T> struct Parser {
    std::function<std::optional<T>(const Value& json)> parse;
    std::string expected;
    std::function<Value(const T&)> write = {};
};

// How one JSON value becomes a member of type T. Defined for bool, the arithmetic types,
// std::string, Vector2 ([x, y] or {"x", "y"}), Color ("#rrggbb", "#rrggbbaa", or
// {"r", "g", "b", "a"} with a defaulting to 1) and std::vector of any of them (one bad element refuses the whole list).
// Specialise it for a type of your own.
template <class T, class = void> struct ValueOf;

template <> struct ValueOf<bool> {
    static std::optional<bool> Read(const Value& json)
    {
        if (!json.is_boolean()) return std::nullopt;
        return json.get<bool>();
    }
    static std::string Expected() { return "true or false"; }
    static Value Write(bool value) { return value; }
};

template <class T> struct ValueOf<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static std::optional<T> Read(const Value& json)
    {
        if constexpr (std::is_integral_v<T>)
            if (!json.is_number_integer()) return std::nullopt;
        return NumberAs<T>(json);
    }
    static std::string Expected()
    {
        if constexpr (std::is_integral_v<T>) return "a whole number in range";
        return "a finite number";
    }
    static Value Write(T value) { return value; }
};

template <> struct ValueOf<std::string> {
    static std::optional<std::string> Read(const Value& json)
    {
        if (!json.is_string()) return std::nullopt;
        return json.get<std::string>();
    }
    static std::string Expected() { return "text"; }
    static Value Write(const std::string& value) { return value; }
};

template <> struct ValueOf<Vector2> {
    static std::optional<Vector2> Read(const Value& json);
    static std::string Expected() { return "a vector [x, y] of finite numbers"; }
    static Value Write(Vector2 value) { return Value::array({value.x, value.y}); }
};

template <> struct ValueOf<Color> {
    static std::optional<Color> Read(const Value& json);
    static std::string Expected() { return "a colour \"#rrggbb\""; }
    // "#rrggbb", or "#rrggbbaa" when not opaque.
    static Value Write(Color value);
};

template <class T> struct ValueOf<std::vector<T>> {
    static std::optional<std::vector<T>> Read(const Value& json)
    {
        if (!json.is_array()) return std::nullopt;
        std::vector<T> list;
        list.reserve(json.size());
        for (const Value& item : json) {
            std::optional<T> value = ValueOf<T>::Read(item);
            if (!value) return std::nullopt;
            list.push_back(std::move(*value));
        }
        return list;
    }
    static std::string Expected() { return "a list of " + ValueOf<T>::Expected(); }
    static Value Write(const std::vector<T>& list)
    {
        Value json = Value::array();
        for (const T& item : list) json.push_back(ValueOf<T>::Write(item));
        return json;
    }
};

// The path of a field inside its record: "name", "parent.name".
inline std::string FieldPath(std::string_view parent, std::string_view name)
{
    if (parent.empty()) return std::string(name);
    std::string path(parent);
    path += '.';
    path += name;
    return path;
}

// The field `name` of `object`, or nullptr when it is missing or null (both keep the default).
inline const Value* Present(const Value& object, std::string_view name)
{
    auto it = object.find(name);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Reads `object[name]` into `field` as ValueOf<T> reads it. Missing or null: nothing happens.
// Refused: one line through `reader`, and `field` keeps its value. Answers whether it read.
template <class T>
bool ReadField(const Value& object, std::string_view name, T& field, Reader& reader, std::string_view path = {})
{
    const Value* json = Present(object, name);
    if (!json) return false;
    std::optional<T> value = ValueOf<T>::Read(*json);
    if (!value) {
        reader.RefuseField(FieldPath(path, name), ValueOf<T>::Expected());
        return false;
    }
    field = std::move(*value);
    return true;
}

// The declared fields of one record type, each with its JSON name, its member and how it is
// read (its type's ValueOf, a range, a parser of its own, or the fields of a nested record).
// Build the table once (a function-local static) and read every file of the kind through it.
template <class Record> class Fields {
public:
    // A member read as its type reads.
    template <class T> Fields& Add(std::string name, T Record::*member)
    {
        _fields.push_back({name,
            [name, member](const Value& object, Record& record, Reader& reader, const std::string& path) {
                ReadField(object, name, record.*member, reader, path);
            },
            [member](const Record& record) -> std::optional<Value> { return ValueOf<T>::Write(record.*member); }});
        return *this;
    }

    // A number that must also fall within `range`.
    template <class T> Fields& Add(std::string name, T Record::*member, Range<T> range)
    {
        static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "a range is for numbers");
        _fields.push_back({name,
            [name, member, range](const Value& object, Record& record, Reader& reader, const std::string& path) {
                T value = record.*member;
                if (!ReadField(object, name, value, reader, path)) return;
                if (value < range.min || value > range.max) {
                    reader.RefuseField(FieldPath(path, name),
                        "a number from " + Value(range.min).dump() + " to " + Value(range.max).dump());
                    return;
                }
                record.*member = value;
            },
            [member](const Record& record) -> std::optional<Value> { return ValueOf<T>::Write(record.*member); }});
        return *this;
    }

    // A member read by a parser of its own (an enumeration by name, a curve).
    template <class T> Fields& Add(std::string name, T Record::*member, Parser<T> parser)
    {
        _fields.push_back({name,
            [name, member, parser](const Value& object, Record& record, Reader& reader, const std::string& path) {
                const Value* json = Present(object, name);
                if (!json) return;
                std::optional<T> value = parser.parse(*json);
                if (!value) {
                    reader.RefuseField(FieldPath(path, name), parser.expected);
                    return;
                }
                record.*member = std::move(*value);
            },
            [member, write = parser.write](const Record& record) -> std::optional<Value> {
                if (!write) return std::nullopt;
                return write(record.*member);
            }});
        return *this;
    }

    // A nested record: an object whose own fields are read one by one, each with this policy.
    template <class T> Fields& Add(std::string name, T Record::*member, Fields<T> nested)
    {
        _fields.push_back({name,
            [name, member, nested](const Value& object, Record& record, Reader& reader, const std::string& path) {
                const Value* json = Present(object, name);
                if (!json) return;
                const std::string here = FieldPath(path, name);
                if (!json->is_object()) {
                    reader.RefuseField(here, "an object");
                    return;
                }
                nested.Read(*json, record.*member, reader, here);
            },
            [member, nested](const Record& record) -> std::optional<Value> { return nested.Write(record.*member); }});
        return *this;
    }

    // A list of nested records: each element starts from T{} and is read with `element`'s fields;
    // an element that is not an object is refused (one line) and left out.
    template <class T> Fields& Add(std::string name, std::vector<T> Record::*member, Fields<T> element)
    {
        _fields.push_back({name,
            [name, member, element](const Value& object, Record& record, Reader& reader, const std::string& path) {
                const Value* json = Present(object, name);
                if (!json) return;
                const std::string here = FieldPath(path, name);
                if (!json->is_array()) {
                    reader.RefuseField(here, "a list of objects");
                    return;
                }
                std::vector<T> list;
                for (std::size_t i = 0; i < json->size(); ++i) {
                    const std::string at = here + "[" + std::to_string(i) + "]";
                    const Value& item = (*json)[i];
                    if (!item.is_object()) {
                        reader.RefuseField(at, "an object");
                        continue;
                    }
                    T entry{};
                    element.Read(item, entry, reader, at);
                    list.push_back(std::move(entry));
                }
                record.*member = std::move(list);
            },
            [member, element](const Record& record) -> std::optional<Value> {
                Value list = Value::array();
                for (const T& entry : record.*member) list.push_back(element.Write(entry));
                return list;
            }});
        return *this;
    }

    // The field added last may be left out of a file: its default is then kept without a line.
    Fields& Optional()
    {
        if (!_fields.empty()) _fields.back().optional = true;
        return *this;
    }

    // Every field may be left out: for a record that overlays values set elsewhere (a layout
    // node over the builder's, an effect preset over the code's set-up) and says only what it
    // changes.
    Fields& Sparse()
    {
        _sparse = true;
        return *this;
    }

    // Reads every declared field of `object` into `record`; `path` names the record inside its
    // file ("" for the file's top level). `object` must be a JSON object. A declared field that
    // is missing (or null) is one line unless it is Optional() or the record Sparse().
    void Read(const Value& object, Record& record, Reader& reader, std::string_view path = {}) const
    {
        const std::string parent(path);
        for (const Field& field : _fields) {
            if (!_sparse && !field.optional && !Present(object, field.name)) {
                reader.MissField(FieldPath(parent, field.name));
                continue;
            }
            field.read(object, record, reader, parent);
        }
    }

    // A record from `object`, starting from Record{}; a value that is not an object is one line.
    Record Read(const Value& object, Reader& reader) const
    {
        Record record{};
        if (!object.is_object()) {
            reader.RefuseFile("not a JSON object");
            return record;
        }
        Read(object, record, reader);
        return record;
    }

    // The record in the asset at `reader.File()`: Record{} after one line when the file is
    // missing, not JSON or not an object.
    Record Load(Reader& reader) const
    {
        Record record{};
        if (std::optional<Value> object = reader.LoadObject(reader.File())) Read(*object, record, reader);
        return record;
    }

    // The record as JSON: every declared field in declaration order (a parser field without a
    // writer is left out). Reading it back gives the same record.
    Value Write(const Record& record) const
    {
        Value json = Value::object();
        for (const Field& field : _fields)
            if (std::optional<Value> value = field.write(record)) json[field.name] = std::move(*value);
        return json;
    }

    // The declared names, in declaration order.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const Field& field : _fields) names.push_back(field.name);
        return names;
    }
    bool Declares(std::string_view name) const
    {
        for (const Field& field : _fields)
            if (field.name == name) return true;
        return false;
    }

private:
    struct Field {
        std::string name;
        std::function<void(const Value&, Record&, Reader&, const std::string&)> read;
        std::function<std::optional<Value>(const Record&)> write;
        bool optional = false;
    };
    std::vector<Field> _fields;
    bool _sparse = false;
};

}  // namespace Engine::Json
