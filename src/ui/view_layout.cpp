/*
 * Flattens a layout file's nested JSON into a map from slash-separated paths to node layouts, and
 * remembers which paths were asked for. Of serves layouts from a process-wide cache and parses
 * again when the file's write time differs; FromText parses the same way but bypasses the cache.
 * Both hand the root object to ReadNodes, which recurses into the children. Node then answers
 * lookups and records them, and UnusedPaths compares that record with the map. A reload replaces
 * the whole layout, so the record starts empty again.
 */
#include "ui/view_layout.h"

#include "engine/resources.h"

#include <system_error>

namespace UI {
namespace {

constexpr const char* LOG_PREFIX = "[Layouts] ";
// Views are a few levels deep; a file nested deeper than this is damaged (and would exhaust the
// stack of a reader that follows it).
constexpr int MAX_DEPTH = 32;

std::optional<Engine::TextAlign> AlignFrom(const Engine::Json::Value& json)
{
    if (!json.is_string()) return std::nullopt;
    const std::string name = json.get<std::string>();
    if (name == "left") return Engine::TextAlign::Left;
    if (name == "center") return Engine::TextAlign::Center;
    if (name == "right") return Engine::TextAlign::Right;
    return std::nullopt;
}

// This table also decides in ReadNodes whether a key is a field or a child, so a child node cannot
// share a field's name. A new member of NodeLayout has to be added here before files can set it.
const Engine::Json::Fields<NodeLayout>& NodeFields()
{
    using Engine::Json::Range;
    static const auto fields
        = Engine::Json::Fields<NodeLayout>()
              .Sparse()
              .Add("anchor", &NodeLayout::anchor)
              .Add("position", &NodeLayout::position)
              .Add("size", &NodeLayout::size)
              .Add("step", &NodeLayout::step)
              .Add("cellSize", &NodeLayout::cellSize)
              .Add("spacing", &NodeLayout::spacing)
              .Add("paddingTop", &NodeLayout::paddingTop)
              .Add("fontSize", &NodeLayout::fontSize, Range<float>{1, 400})
              .Add("minFontSize", &NodeLayout::minFontSize, Range<float>{1, 400})
              .Add("lineSpacing", &NodeLayout::lineSpacing, Range<float>{0.1f, 10})
              .Add("color", &NodeLayout::color)
              .Add("bold", &NodeLayout::bold)
              .Add("shadow", &NodeLayout::shadow)
              .Add("align", &NodeLayout::align,
                  Engine::Json::Parser<Engine::TextAlign>{AlignFrom, "\"left\", \"center\" or \"right\""});
    return fields;
}

std::string FieldList()
{
    std::string list;
    for (const std::string& name : NodeFields().Names()) list += (list.empty() ? "" : ", ") + name;
    return list;
}

// A node's path inside its file in the reader's form ("Panel.Title.fontSize").
std::string ReaderPath(const std::string& path)
{
    std::string dotted = path;
    for (char& c : dotted)
        if (c == '/') c = '.';
    return dotted;
}

// Map entries stay put when others are added, so the references Of returns remain valid until
// ForgetAll. A reload assigns into the same entry: the layout reference then shows the new
// contents, but node references taken from it earlier are dead.
std::map<std::filesystem::path, ViewLayout>& Cache()
{
    static std::map<std::filesystem::path, ViewLayout> cache;
    return cache;
}

// Uses the overload that reports errors without throwing. A missing file gets the default time,
// which matches on the next call, so its failed layout is served from the cache until the file
// appears.
std::filesystem::file_time_type WriteTime(const std::filesystem::path& file)
{
    std::error_code error;
    std::filesystem::file_time_type time = std::filesystem::last_write_time(file, error);
    return error ? std::filesystem::file_time_type{} : time;
}

}  // namespace

ViewLayout::ViewLayout(std::string file)
    : _file(std::move(file))
{
}

ViewLayout& ViewLayout::Of(std::string_view templateName)
{
    const std::string file = "layouts/" + std::string(templateName) + ".json";
    const std::filesystem::path path = Engine::Resources::PathOf(file);
    // Taken before the file is read: an edit that lands in between leaves an older time stored,
    // and the next call reads the file again.
    const std::filesystem::file_time_type time = WriteTime(path);
    auto& cache = Cache();
    auto it = cache.find(path);
    if (it != cache.end() && it->second._writeTime == time) return it->second;

    ViewLayout layout(file);
    layout._writeTime = time;
    Engine::Json::Reader reader(LOG_PREFIX, file);
    if (std::optional<Engine::Json::Value> root = reader.LoadObject(file)) {
        layout._readable = true;
        layout.ReadNodes(*root, "", reader, 0);
    }
    return cache.insert_or_assign(path, std::move(layout)).first->second;
}

ViewLayout ViewLayout::FromText(std::string_view text, std::string file)
{
    ViewLayout layout(file);
    Engine::Json::Reader reader(LOG_PREFIX, file);
    if (std::optional<Engine::Json::Value> root = reader.ParseObject(text)) {
        layout._readable = true;
        layout.ReadNodes(*root, "", reader, 0);
    }
    return layout;
}

void ViewLayout::ForgetAll() { Cache().clear(); }

// A file with "Panel" holding a "size" and a child "Title" with a "fontSize" gives the entries
// "Panel" and "Panel/Title". The root has no fields there, so "" gets no entry.
void ViewLayout::ReadNodes(
    const Engine::Json::Value& object, const std::string& path, Engine::Json::Reader& reader, int depth)
{
    // The root is depth 0, so nodes at depth 32 are still read; one at 33 is refused together with
    // everything below it.
    if (depth > MAX_DEPTH) {
        reader.RefuseField(ReaderPath(path), "a node at most " + std::to_string(MAX_DEPTH) + " levels deep");
        return;
    }
    const Engine::Json::Fields<NodeLayout>& fields = NodeFields();
    // A node with fields of its own is laid out; one with only children just groups them.
    bool laidOut = false;
    for (const auto& [key, value] : object.items()) laidOut = laidOut || fields.Declares(key);
    // Indexing the map creates the entry with its defaults, and the reader fills in the fields
    // that are present.
    if (laidOut) fields.Read(object, _nodes[path], reader, ReaderPath(path));
    for (const auto& [key, value] : object.items()) {
        if (fields.Declares(key)) continue;
        std::string at = path;
        if (!at.empty()) at += '/';
        at += key;
        // Any other object is a child node; anything else is a field no node has (a typo).
        if (value.is_object())
            ReadNodes(value, at, reader, depth + 1);
        else
            reader.RefuseField(ReaderPath(at), "a child node (an object) or one of the fields " + FieldList());
    }
}

const NodeLayout& ViewLayout::Node(std::string_view path)
{
    static const NodeLayout defaults;
    // Recorded before the lookup, so a path the file lacks counts as asked too. The flag is true
    // only on the first request, which keeps the log to one line per path.
    auto [asked, first] = _asked.emplace(path);
    auto it = _nodes.find(path);
    if (it != _nodes.end()) return it->second;
    // A file that could not be read at all has said so in its one line.
    if (first && _readable)
        Engine::Json::Reader(LOG_PREFIX, _file).RefuseField(ReaderPath(*asked), "the node's layout (an object)");
    return defaults;
}

std::set<std::string> ViewLayout::UnusedPaths() const
{
    std::set<std::string> unused;
    // Nodes that merely group children have no entry in the map and so are not reported.
    for (const auto& [path, node] : _nodes)
        if (!_asked.count(path)) unused.insert(path);
    return unused;
}

}  // namespace UI
