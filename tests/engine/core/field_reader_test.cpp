// The one reader of authored files: every refused field is one line naming the file and the
// field and keeps its default; a file that is not JSON is one line and the whole record keeps
// its defaults.

#include "engine/field_reader.h"
#include "engine/log.h"
#include "engine/resources.h"

#include "fakes/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using Engine::Json::Fields;
using Engine::Json::Reader;
using Engine::Json::Value;

enum class Shape { Round, Square };

// The two defaults differ, so a test can tell x from y when a component falls back.
struct Point {
    float x = 1;
    float y = 2;
};

// The initializers here are the defaults that the tests expect to survive a missing or refused
// field. ExpectDefaults reads them from a fresh Sample.
struct Sample {
    bool enabled = true;
    int count = 3;
    std::uint8_t small = 7;
    float speed = 2.5f;
    float chance = 0.5f;
    std::string name = "hero";
    Engine::Vector2 size{1, 1};
    Engine::Color tint = Engine::Color::White();
    std::vector<std::string> tags{"a"};
    Shape shape = Shape::Round;
    Point anchor;
    std::vector<Point> points;
};

// The strict table for a point: without Sparse, a component the record leaves out is logged as
// missing. It is a function-local static, so it is built on first use and the returned reference
// stays valid for the tables that refer to it.
const Fields<Point>& PointFields()
{
    static const auto fields = Fields<Point>().Add("x", &Point::x).Add("y", &Point::y);
    return fields;
}

// A record that says only what it changes, and nested points read the same way.
const Fields<Point>& LoosePointFields()
{
    static const auto fields = Fields<Point>().Sparse().Add("x", &Point::x).Add("y", &Point::y);
    return fields;
}

// One table drives Read, Write and Load, so a new Sample field needs an Add here before any of
// them handles it. The order of the Add calls is the order of Names and of the written keys. The
// anchor and the points use the loose point table, so that a record such as {"y":9} is read
// without a line about x.
const Fields<Sample>& SampleFields()
{
    static const auto fields = Fields<Sample>()
                                   .Sparse()
                                   .Add("enabled", &Sample::enabled)
                                   .Add("count", &Sample::count)
                                   .Add("small", &Sample::small)
                                   .Add("speed", &Sample::speed)
                                   .Add("chance", &Sample::chance, Engine::Json::Range<float>{0, 1})
                                   .Add("name", &Sample::name)
                                   .Add("size", &Sample::size)
                                   .Add("tint", &Sample::tint)
                                   .Add("tags", &Sample::tags)
                                   .Add("shape", &Sample::shape,
                                       Engine::Json::Parser<Shape>{[](const Value& json) -> std::optional<Shape> {
                                                                       if (json == "Round") return Shape::Round;
                                                                       if (json == "Square") return Shape::Square;
                                                                       // Returning nullopt is how a parser refuses a value.
                                                                       // "Star" matches neither name, so the reader logs
                                                                       // the field and shape stays Round.
                                                                       return std::nullopt;
                                                                   },
                                           "\"Round\" or \"Square\""})
                                   .Add("anchor", &Sample::anchor, LoosePointFields())
                                   .Add("points", &Sample::points, LoosePointFields());
    return fields;
}

// The comparison is with a newly built Sample, so most defaults can change in the struct without
// an edit here. The exception is the loop over the points, which spells out the default x of
// Point.
void ExpectDefaults(const Sample& s)
{
    const Sample d;
    EXPECT_EQ(s.enabled, d.enabled);
    EXPECT_EQ(s.count, d.count);
    EXPECT_EQ(s.small, d.small);
    EXPECT_EQ(s.speed, d.speed);
    EXPECT_EQ(s.chance, d.chance);
    EXPECT_EQ(s.name, d.name);
    EXPECT_EQ(s.size.x, d.size.x);
    EXPECT_EQ(s.tint, d.tint);
    EXPECT_EQ(s.tags, d.tags);
    EXPECT_EQ(s.shape, d.shape);
    EXPECT_EQ(s.anchor.x, d.anchor.x);
    EXPECT_EQ(s.anchor.y, d.anchor.y);
    // A list element with a refused field is kept, with that field's default.
    EXPECT_LE(s.points.size(), 1u);
    // For {"points":[{"x":"left"}]} the list has one element, whose x falls back to 1. When the
    // file gives no points the list is empty and the loop checks nothing.
    for (const Point& p : s.points) EXPECT_EQ(p.x, 1);
}

}  // namespace

TEST(FieldReader, EveryDeclaredFieldIsRead)
{
    Engine::LogCapture log;
    Reader reader("[Test] ", "tuning/sample.json");
    // The input uses accepted values at the edges of what the fields take: 200 fits an unsigned
    // byte but not a signed one, 1e3 is a float in exponent form, and chance is exactly 1, which
    // shows that the upper end of its range is included.
    Sample s = SampleFields().Read(
        Value::parse(R"({"enabled":false,"count":-4,"small":200,"speed":1e3,"chance":1,"name":"ninja",
            "size":{"x":2,"y":3},"tint":"#ff000080","tags":["b","c"],"shape":"Square","anchor":{"y":9},
            "points":[{"x":5},{"y":6}]})"),
        reader);
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.count, -4);
    EXPECT_EQ(s.small, 200);
    EXPECT_EQ(s.speed, 1000);
    EXPECT_EQ(s.chance, 1);
    EXPECT_EQ(s.name, "ninja");
    EXPECT_EQ(s.size.x, 2);
    EXPECT_EQ(s.size.y, 3);
    // The last two hex digits of "#ff000080" are the alpha: 0x80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_EQ(s.tint, Engine::Color::Hex(0xff0000, 128 / 255.0f));
    EXPECT_EQ(s.tags, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(s.shape, Shape::Square);
    EXPECT_EQ(s.anchor.x, 1) << "a nested field the file leaves out keeps its default";
    EXPECT_EQ(s.anchor.y, 9);
    ASSERT_EQ(s.points.size(), 2u);
    EXPECT_EQ(s.points[0].x, 5);
    // The first point gives x alone, so its y is the default 2.
    EXPECT_EQ(s.points[0].y, 2);
    EXPECT_EQ(s.points[1].y, 6);
    EXPECT_EQ(reader.RefusedFields(), 0u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(SampleFields().Names().front(), "enabled");
    EXPECT_TRUE(SampleFields().Declares("points"));
    EXPECT_FALSE(SampleFields().Declares("colour"));
}

// Writes a changed Sample and reads it back through the same table. Shape has a parser but no
// writer, so it is absent from the written record and is not compared afterwards.
TEST(FieldReader, AWrittenRecordReadsBackTheSame)
{
    Sample s;
    s.enabled = false;
    s.count = 12;
    s.speed = 0.25f;
    s.name = "ninja";
    s.size = {3, 4};
    s.tint = Engine::Color::Hex(0x336699, 0.5f);
    s.tags = {"x", "y"};
    s.anchor = {7, 8};
    s.points = {{1, 2}, {3, 4}};
    const Value json = SampleFields().Write(s);
    // In alphabetical order "anchor" would come first, so this fails if the JSON value sorts its
    // keys instead of keeping the order of insertion.
    EXPECT_EQ(json.begin().key(), "enabled") << "declaration order";
    EXPECT_FALSE(json.contains("shape")) << "a parser without a writer is left out";
    // An alpha of 0.5 scales to 127.5 and is written as 128, which is 80 in hex.
    EXPECT_EQ(json["tint"], "#33669980");
    Engine::LogCapture log;
    Reader reader("[Test] ", "written");
    Sample back = SampleFields().Read(json, reader);
    // The written record lacks "shape", yet no line is logged, because the table is sparse.
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_EQ(back.enabled, s.enabled);
    EXPECT_EQ(back.count, s.count);
    EXPECT_EQ(back.speed, s.speed);
    EXPECT_EQ(back.name, s.name);
    EXPECT_EQ(back.size.y, s.size.y);
    // Alpha comes back as 128 / 255, about 0.50196, so it is off by roughly 0.002 and needs a
    // tolerance of one step in 255. Exact equality would fail.
    EXPECT_NEAR(back.tint.a, 0.5f, 1.0f / 255);
    EXPECT_EQ(back.tags, s.tags);
    EXPECT_EQ(back.anchor.y, 8);
    ASSERT_EQ(back.points.size(), 2u);
    EXPECT_EQ(back.points[1].x, 3);
}

TEST(FieldReader, ARefusedFieldIsOneLineNamingFileAndFieldAndKeepsItsDefault)
{
    struct Case {
        const char* label;
        const char* json;
        const char* field;  // as the line names it
    };
    // Each record has exactly one bad field, since the loop expects a single refusal and a single
    // line. The numbers are chosen by type: 1e300 and 1e39 are finite as doubles but exceed the
    // largest float, about 3.4e38, and 300 and -1 lie outside the 0 to 255 of an unsigned byte.
    // Nested fields are named by their path, such as anchor.x or points[0].x.
    const std::vector<Case> cases = {
        {"wrong type: text for a switch", R"({"enabled":"yes"})", "enabled"},
        {"wrong type: a fraction for a whole number", R"({"count":2.5})", "count"},
        {"wrong type: a number for text", R"({"name":12})", "name"},
        {"wrong type: a list of the wrong things", R"({"tags":["b",3]})", "tags"},
        {"wrong type: a vector with one component", R"({"size":[1]})", "size"},
        {"wrong type: a colour that is not hex", R"({"tint":"#zz0000"})", "tint"},
        {"wrong type: an unknown name", R"({"shape":"Star"})", "shape"},
        {"wrong type: a nested record that is not an object", R"({"anchor":5})", "anchor"},
        {"wrong type: inside a nested record", R"({"anchor":{"x":"left"}})", "anchor.x"},
        {"wrong type: an element of a list of records", R"({"points":[{"x":"left"}]})", "points[0].x"},
        {"non-finite: a float that overflows", R"({"speed":1e300})", "speed"},
        {"non-finite: inside a vector", R"({"size":[1e39, 1]})", "size"},
        {"out of the type's range", R"({"small":300})", "small"},
        {"out of the type's range: negative for unsigned", R"({"small":-1})", "small"},
        {"out of the declared range: above", R"({"chance":1.5})", "chance"},
        {"out of the declared range: below", R"({"chance":-0.1})", "chance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new capture and a new reader for each case start both counts at zero, so the expected
        // one is not mixed with earlier cases.
        Engine::LogCapture log;
        Reader reader("[Test] ", "tuning/sample.json");
        Sample s = SampleFields().Read(Value::parse(c.json), reader);
        ExpectDefaults(s);
        EXPECT_EQ(reader.RefusedFields(), 1u);
        ASSERT_EQ(log.Count(Engine::LogLevel::Error), 1u);
        const std::string line = log.Lines().front().message;
        // Searching backwards from position 0 can match just at the start, so a result of 0 means
        // that the line begins with this text.
        EXPECT_EQ(line.rfind(std::string("[Test] tuning/sample.json: field \"") + c.field + "\" should be ", 0), 0u)
            << line;
        EXPECT_NE(line.find("the default is kept"), std::string::npos) << line;
    }
}

TEST(FieldReader, AMissingFieldIsOneLineNamingFileAndFieldAndKeepsItsDefault)
{
    struct Holder {
        Point at;
        float weight = 4;
    };
    static const auto holder = Fields<Holder>().Add("at", &Holder::at, PointFields()).Add("weight", &Holder::weight);
    // Optional applies to the field added just before it, here weight. The field at stays
    // required, which is why an empty object still logs one line for it.
    static const auto optionalWeight
        = Fields<Holder>().Add("at", &Holder::at, PointFields()).Add("weight", &Holder::weight).Optional();
    struct Case {
        const char* label;
        const Fields<Holder>* fields;
        const char* json;
        std::vector<std::string> missing;  // as the lines name them, in order
    };
    // A missing nested record is reported under its own name, without further lines for its
    // fields: {"weight":2} gives "at", not "at.x" and "at.y". When the record is there but
    // incomplete, the line names the inner field, as in "at.x".
    const std::vector<Case> cases = {
        {"every field there", &holder, R"({"at":{"x":5,"y":6},"weight":2})", {}},
        {"a top-level field left out", &holder, R"({"at":{"x":5,"y":6}})", {"weight"}},
        {"a null counts as left out", &holder, R"({"at":{"x":5,"y":6},"weight":null})", {"weight"}},
        {"a nested field left out", &holder, R"({"at":{"y":6},"weight":2})", {"at.x"}},
        {"a nested record left out says its name once", &holder, R"({"weight":2})", {"at"}},
        {"an optional field left out is quiet", &optionalWeight, R"({"at":{"x":5,"y":6}})", {}},
        {"an optional field does not make the others optional", &optionalWeight, R"({})", {"at"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Engine::LogCapture log;
        Reader reader("[Test] ", "tuning/holder.json");
        Holder h;
        c.fields->Read(Value::parse(c.json), h, reader);
        EXPECT_EQ(reader.MissingFields(), c.missing.size());
        // Missing and refused fields are counted apart, so a null or absent value must not raise
        // this count.
        EXPECT_EQ(reader.RefusedFields(), 0u);
        // The total of lines is compared, whatever their level, so an extra warning would fail
        // too. It is an ASSERT because the loop below indexes the lines by position.
        ASSERT_EQ(log.Lines().size(), c.missing.size());
        for (std::size_t i = 0; i < c.missing.size(); ++i)
            EXPECT_EQ(log.Lines()[i].message,
                "[Test] tuning/holder.json: field \"" + c.missing[i] + "\" is missing; the default is kept");
    }
    Engine::LogCapture log;
    Reader reader("[Test] ", "tuning/holder.json");
    Holder h;
    // Two fields are missing here, at.x and weight. The y beside the missing x is still read, so
    // one gap does not discard the nested record.
    holder.Read(Value::parse(R"({"at":{"y":6}})"), h, reader);
    EXPECT_EQ(h.at.x, 1) << "a missing field keeps its default";
    EXPECT_EQ(h.at.y, 6);
    EXPECT_EQ(h.weight, 4);
}

TEST(FieldReader, ASparseRecordKeepsItsDefaultsQuietlyWhereTheFileSaysNothing)
{
    Engine::LogCapture log;
    Reader reader("[Test] ", "tuning/sample.json");
    // In a sparse table a null counts as absent, so name stays "hero", and the undeclared key
    // "unknown" is passed over without a line.
    ExpectDefaults(SampleFields().Read(Value::parse(R"({"name":null,"unknown":1})"), reader));
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST(FieldReader, OneRefusedFieldLeavesTheOthersRead)
{
    Engine::LogCapture log;
    Reader reader("[Test] ", "tuning/sample.json");
    // Two values are refused: the text for speed and the 1 in the list of points. The count
    // between them is still read.
    Sample s = SampleFields().Read(Value::parse(R"({"speed":"fast","count":8,"points":[1,{"x":4}]})"), reader);
    EXPECT_EQ(s.speed, 2.5f);
    EXPECT_EQ(s.count, 8);
    ASSERT_EQ(s.points.size(), 1u) << "an element that is not an object is left out";
    // The dropped element shifts the result: the object at index 1 in the file becomes element 0
    // of the list. The log line keeps the file's numbering, so "points[0]" there means the refused
    // 1.
    EXPECT_EQ(s.points[0].x, 4);
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2u);
    EXPECT_EQ(log.Count("field \"speed\""), 1u);
    EXPECT_EQ(log.Count("field \"points[0]\""), 1u);
}

TEST(FieldReader, AFileThatIsNotAnObjectIsOneLineAndEveryFieldKeepsItsDefault)
{
    SkyhopTest::TempFolder folder;
    // The assets root is shared by the whole process, so it is saved here and put back in the last
    // line, or later tests would look for assets in the temporary folder.
    const std::filesystem::path savedRoot = Engine::Resources::AssetsRoot();
    Engine::Resources::SetAssetsRoot(folder.Path());
    // An ofstream does not create directories, so without this the files below would not be
    // written and the cases would look like a missing file.
    std::filesystem::create_directories(folder / "tuning");
    struct Case {
        const char* label;
        std::optional<std::string> text;  // nullopt: no file
        const char* logged;
    };
    // The first text breaks off after a valid count of 4. The record must still come out with the
    // default 3, so nothing is taken from the part before the damage.
    const std::vector<Case> cases = {
        {"not JSON", std::string(R"({"count": 4,)"), "tuning/sample.json is damaged (not JSON)"},
        {"not an object", std::string("[1, 2]"), "tuning/sample.json is damaged (not a JSON object)"},
        {"empty", std::string(""), "tuning/sample.json is damaged (not JSON)"},
        {"missing", std::nullopt, "tuning/sample.json is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes what the previous case wrote. Without it the last case, which writes no file,
        // would find the empty one and log it as damaged instead of missing. Removing a file that
        // is not there is no error.
        std::filesystem::remove(folder / "tuning/sample.json");
        if (c.text) std::ofstream(folder / "tuning/sample.json") << *c.text;
        Engine::LogCapture log;
        Reader reader("[Test] ", "tuning/sample.json");
        // Load takes its path from the reader, relative to the assets root set above.
        ExpectDefaults(SampleFields().Load(reader));
        ASSERT_EQ(log.Count(Engine::LogLevel::Error), 1u);
        EXPECT_EQ(log.Lines().front().message.rfind(std::string("[Test] ") + c.logged, 0), 0u)
            << log.Lines().front().message;
    }
    // A sound file at the same path is read without a line, so the failures above come from the
    // contents and not from the path or the root.
    std::ofstream(folder / "tuning/sample.json") << R"({"count": 4})";
    Engine::LogCapture log;
    Reader reader("[Test] ", "tuning/sample.json");
    EXPECT_EQ(SampleFields().Load(reader).count, 4);
    EXPECT_EQ(log.Lines().size(), 0u);
    Engine::Resources::SetAssetsRoot(savedRoot);
}

TEST(FieldReader, GatheringKeepsTheLinesForAnOwnerThatRefusesTheEntryWhole)
{
    Engine::LogCapture log;
    Reader reader("[Test] ", "levels/one.json");
    // While gathering, lines go into the reader's own list instead of the log. The owner can then
    // decide what to report.
    reader.SetGathering(true);
    Point p;
    // The last argument is put before the field names, so x is reported as "entry.x". Both values
    // are refused: x is text and y overflows a float.
    PointFields().Read(Value::parse(R"({"x":"left","y":1e300})"), p, reader, "entry");
    EXPECT_EQ(reader.RefusedFields(), 2u);
    ASSERT_EQ(reader.Gathered().size(), 2u);
    EXPECT_EQ(reader.Gathered()[0].rfind("field \"entry.x\" should be", 0), 0u) << reader.Gathered()[0];
    // Clearing empties the list, so the next two lines are again at index 0 and 1.
    reader.ClearGathered();
    EXPECT_FALSE(reader.LoadObject("no/such/file.json"));
    // The two calls name different files in their lines: LoadObject names the path it was given,
    // while ParseObject has just text and names the path the reader was built with.
    EXPECT_FALSE(reader.ParseObject("[]"));
    ASSERT_EQ(reader.Gathered().size(), 2u);
    EXPECT_EQ(reader.Gathered()[0], "no/such/file.json is missing");
    EXPECT_EQ(reader.Gathered()[1], "levels/one.json is damaged (not a JSON object)");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0u);
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0u);
}
