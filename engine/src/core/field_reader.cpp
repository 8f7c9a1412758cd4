/*
 * Reads JSON objects and typed values, and reports problems without throwing: a refused value
 * comes back as an empty optional. The report goes to the log, or into a list while _gathering is
 * set. Files pass from LoadObject to ParseObject, while the ValueOf types turn vectors and colours
 * from JSON into engine values and colours back into text.
 */
#include "engine/field_reader.h"

#include "engine/log.h"
#include "engine/resources.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Engine::Json {

Reader::Reader(std::string prefix, std::string file)
    : _prefix(std::move(prefix))
    , _file(std::move(file))
{
}

void Reader::RefuseField(std::string_view field, std::string_view expected)
{
    // Counted in both modes, so the count does not depend on where the line goes.
    ++_refusedFields;
    std::string line = fmt::format("field \"{}\" should be {}", field, expected);
    if (_gathering) {
        // A gathered line leaves out the prefix and the file name that the logged one carries.
        _gathered.push_back(std::move(line));
        return;
    }
    Log::Error("{}{}: {}; the default is kept", _prefix, _file, line);
}

void Reader::MissField(std::string_view field)
{
    ++_missingFields;
    std::string line = fmt::format("field \"{}\" is missing", field);
    if (_gathering) {
        _gathered.push_back(std::move(line));
        return;
    }
    Log::Error("{}{}: {}; the default is kept", _prefix, _file, line);
}

void Reader::RefuseFile(std::string_view why)
{
    if (_gathering) {
        _gathered.push_back(fmt::format("{} is damaged ({})", _file, why));
        return;
    }
    Log::Error("{}{} is damaged ({}); its defaults are kept", _prefix, _file, why);
}

std::optional<Value> Reader::ParseObject(std::string_view text)
{
    // The last argument turns exceptions off, so text that does not parse comes back as a
    // discarded value.
    Value json = Value::parse(text, nullptr, false);
    if (json.is_discarded()) {
        RefuseFile("not JSON");
        return std::nullopt;
    }
    if (!json.is_object()) {
        RefuseFile("not a JSON object");
        return std::nullopt;
    }
    return json;
}

std::optional<Value> Reader::LoadObject(std::string_view assetPath)
{
    std::ifstream in(Resources::PathOf(assetPath), std::ios::binary);
    if (!in) {
        // A missing file is named by assetPath, while ParseObject reports damage under _file.
        if (_gathering)
            _gathered.push_back(fmt::format("{} is missing", assetPath));
        else
            Log::Error("{}{} is missing; its defaults are kept", _prefix, assetPath);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseObject(text.str());
}

std::optional<Vector2> ValueOf<Vector2>::Read(const Value& json)
{
    // Takes [x, y] with exactly two entries, or an object with both keys, where further keys are
    // ignored. Any other shape leaves both empty and is refused below.
    std::optional<float> x, y;
    if (json.is_array() && json.size() == 2) {
        x = NumberAs<float>(json[0]);
        y = NumberAs<float>(json[1]);
    } else if (json.is_object() && json.contains("x") && json.contains("y")) {
        x = NumberAs<float>(json["x"]);
        y = NumberAs<float>(json["y"]);
    }
    if (!x || !y) return std::nullopt;
    return Vector2{*x, *y};
}

std::optional<Color> ValueOf<Color>::Read(const Value& json)
{
    if (json.is_string()) {
        const std::string text = json.get<std::string>();
        if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
        // Each digit is checked first because strtoul would stop quietly at a bad character and
        // would accept a sign.
        for (std::size_t i = 1; i < text.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
        const unsigned long value = std::strtoul(text.c_str() + 1, nullptr, 16);
        if (text.size() == 7) return Color::Hex(static_cast<unsigned>(value));
        // With "#ff800080" the shift leaves 0xff8000 for the colour, and the low byte 0x80 gives
        // an alpha of 128 / 255, about 0.5.
        return Color::Hex(static_cast<unsigned>(value >> 8), static_cast<float>(value & 0xff) / 255.0f);
    }
    if (!json.is_object()) return std::nullopt;
    Color color;
    float* parts[] = {&color.r, &color.g, &color.b, &color.a};
    const char* names[] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i) {
        auto it = json.find(names[i]);
        if (it == json.end()) {
            // Only alpha may be left out; it then keeps the value a new Color starts with.
            if (i < 3) return std::nullopt;
            continue;
        }
        std::optional<float> part = NumberAs<float>(*it);
        if (!part) return std::nullopt;
        *parts[i] = *part;
    }
    return color;
}

Value ValueOf<Color>::Write(Color value)
{
    // Clamping keeps each part at two digits: 1.2 would otherwise give 306, which is 132 in hex.
    // 0.5 gives 127.5, rounded to 128 and written as 80.
    auto byte = [](float part) { return static_cast<unsigned>(std::lround(std::clamp(part, 0.0f, 1.0f) * 255)); };
    std::string text = fmt::format("#{:02x}{:02x}{:02x}", byte(value.r), byte(value.g), byte(value.b));
    // An alpha that rounds to 255, such as 0.999, is left out and gives the short form.
    if (byte(value.a) != 255) text += fmt::format("{:02x}", byte(value.a));
    return text;
}

}  // namespace Engine::Json
