#pragma once
// The layout of a view, authored in assets/layouts/<template>.json: where each node sits and how
// big it is (anchor, position, size in canvas units of the 540 × 960 reference), and for labels
// their font (size, smallest size, line spacing, colour, weight, shadow, alignment). The
// builders keep the structure (which nodes a view has, their pictures and components); the file
// keeps the numbers, so a designer moves a button without a rebuild.
//
// The file is the view's root node. Each node is an object holding its own fields and its
// children by name, as the builders name them:
//
//   { "Panel": { "position": [0, 30], "size": [480, 690],
//                "Title": { "anchor": [0.5, 1], "position": [0, -96], "size": [240, 40],
//                           "fontSize": 28, "color": "#6A6790", "bold": true } } }
//
// and a builder asks for a node by its path from the root: Node("Panel/Title"). A row of
// repeated nodes (the options of a dialog) is laid out once, for its first copy, with `step`
// the offset from one copy to the next.
//
// Read through the engine's field reader: a field of the wrong kind, a field no node has, a node
// the builder asks for that the file does not lay out, and a file that is missing or not JSON
// each log one line naming the file and the field, and the node keeps the defaults below. A
// file is read again when it changes on disk, so an open game picks up an edit at the next
// opening of the view; each version of a file logs its faults once.

#include "engine/field_reader.h"
#include "engine/math.h"
#include "engine/text_renderer.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace UI {

// One node's layout. The defaults are a plain node's: centred, 100 × 100, and a label's look.
struct NodeLayout {
    Engine::Vector2 anchor{0.5f, 0.5f};
    Engine::Vector2 position{};
    Engine::Vector2 size{100, 100};
    // From one copy of a repeated node to the next.
    Engine::Vector2 step{};
    // A grid of cells in the node: each cell's size and the gaps between cells and above the
    // first row.
    Engine::Vector2 cellSize{100, 100};
    Engine::Vector2 spacing{};
    float paddingTop = 0;
    // Labels: the size asked for, the smallest best fit may shrink to, the line spacing.
    float fontSize = 32;
    float minFontSize = 12;
    float lineSpacing = 1;
    // A label's text, or a plain image's tint.
    Engine::Color color = Engine::Color::Hex(0x2E2A4F);
    bool bold = false;
    // A darker copy under the text (none while transparent).
    Engine::Color shadow = Engine::Color::Clear();
    Engine::TextAlign align = Engine::TextAlign::Center;
};

class ViewLayout {
public:
    // The layout of the view built by template `templateName` ("layouts/<templateName>.json"
    // under the assets folder), read again only when the file has changed since.
    static ViewLayout& Of(std::string_view templateName);
    // A layout from JSON text (tests); `file` names it in error lines.
    static ViewLayout FromText(std::string_view text, std::string file);
    // Forgets every layout read (tests that swap the assets folder).
    static void ForgetAll();

    const std::string& File() const { return _file; }

    // The node at `path` ("Panel/Title"; "" is the root). A path the file does not lay out logs
    // one line (once per version of the file, and none when the whole file was unreadable) and
    // answers the defaults.
    const NodeLayout& Node(std::string_view path);
    bool Has(std::string_view path) const { return _nodes.count(std::string(path)) > 0; }

    // The paths the file lays out that no builder has asked for since it was read.
    std::set<std::string> UnusedPaths() const;

private:
    explicit ViewLayout(std::string file);
    void ReadNodes(const Engine::Json::Value& object, const std::string& path, Engine::Json::Reader& reader, int depth);

    std::string _file;
    std::map<std::string, NodeLayout, std::less<>> _nodes;
    std::set<std::string, std::less<>> _asked;
    std::filesystem::file_time_type _writeTime{};
    bool _readable = false;
};

}  // namespace UI
