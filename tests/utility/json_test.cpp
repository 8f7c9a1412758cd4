/*
 * Fixes the contract of the JSON reader, the node tree and the writer. Two tables feed one
 * parameterised test that parses a text and compares the tree written back, or expects an error
 * with a byte position. The plain tests then cover lookups, conversions with fallbacks, trees
 * built by hand and large inputs. Reading is lenient once a tree exists: missing parts and
 * unsuitable values give null or the caller's fallback, while the parser itself accepts strict
 * JSON only, apart from a leading byte-order mark.
 */
#include "utility/json.h"

#include "engine/log.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

using Utility::JSON;
using Utility::JSONNode;
using Utility::JSONNodeType;

namespace {

struct ReadCase {
    std::string text;
    std::optional<std::string> written;  // the tree written back compactly; empty when the text must be rejected
};

// GoogleTest finds this overload through the namespace of ReadCase, so it must stay beside that
// type. Without it a failing case would be shown as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << '\'' << c.text << '\''; }

class JSONReadTest : public ::testing::TestWithParam<ReadCase> { };

TEST_P(JSONReadTest, ParsesOrRejects)
{
    const ReadCase& c = GetParam();
    JSONNode node;
    std::string error;
    bool ok = JSON::TryParse(c.text, node, &error);
    // An empty optional selects the rejection branch. Printing the node there shows what the
    // reader made of the text it should have refused.
    if (!c.written) {
        EXPECT_FALSE(ok) << "parsed as " << node.ToString();
        EXPECT_NE(error.find("at byte "), std::string::npos);
    } else {
        // Stops here on failure, as comparing the tree after a failed parse would only add noise
        // to the reader's error.
        ASSERT_TRUE(ok) << error;
        EXPECT_EQ(node.ToString(), *c.written);
    }
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(Accepted, JSONReadTest,
    ::testing::Values(ReadCase{"null", "null"}, ReadCase{"true", "true"}, ReadCase{"false", "false"},
        ReadCase{"0", "0"}, ReadCase{"-0", "0"}, ReadCase{"-0.0", "-0.0"}, ReadCase{"5.0", "5.0"}, ReadCase{"42", "42"},
        ReadCase{"-17", "-17"}, ReadCase{"3.25", "3.25"}, ReadCase{"1e3", "1000.0"}, ReadCase{"1E+2", "100.0"},
        ReadCase{"2.5e-3", "0.0025"}, ReadCase{"9223372036854775807", "9223372036854775807"},
        ReadCase{"-9223372036854775808", "-9223372036854775808"},
        ReadCase{"9223372036854775808", "9.223372036854776e+18"},  // beyond 64 bits: a double
        ReadCase{"1e-400", "0.0"},                                 // too small: zero
        ReadCase{"\"\"", "\"\""}, ReadCase{"\"abc\"", "\"abc\""},
        ReadCase{R"("a\"b\\c\/d\b\f\n\r\t")", R"("a\"b\\c/d\b\f\n\r\t")"},
        ReadCase{R"("\u0041\u00e9\u20AC")", "\"A\xC3\xA9\xE2\x82\xAC\""},
        ReadCase{R"("\ud83d\ude00")", "\"\xF0\x9F\x98\x80\""}, ReadCase{R"("\u0000")", R"("\u0000")"},
        ReadCase{"\"\xD0\x9F\xD1\x80\xD0\xB8\xE0\xB8\x81\"", "\"\xD0\x9F\xD1\x80\xD0\xB8\xE0\xB8\x81\""},
        ReadCase{"[]", "[]"}, ReadCase{"{}", "{}"}, ReadCase{" [ 1 , 2 ,3 ] ", "[1,2,3]"},
        ReadCase{"\t\r\n{\"a\" : [true, null, {\"b\":\"c\"}]}\n", R"({"a":[true,null,{"b":"c"}]})"},
        ReadCase{R"({"b":1,"a":2})", R"({"b":1,"a":2})"},        // document order kept
        ReadCase{R"({"a":1,"b":2,"a":3})", R"({"a":3,"b":2})"},  // last value, first place
        ReadCase{"\xEF\xBB\xBF[1]", "[1]"},                      // byte-order mark
        ReadCase{std::string(256, '[') + std::string(256, ']'), std::string(256, '[') + std::string(256, ']')}));

// Texts with a zero byte need the s suffix: built from a plain literal, the string would end at
// the zero and "[1]" would be valid JSON. 1e400 is refused because it exceeds a double, whereas
// the too-small 1e-400 above becomes zero. The bytes ED A0 80 would decode to the surrogate U+D800
// and F4 90 80 80 to U+110000. The 257 levels are one past the limit, and the long runs of openers
// must fail there without exhausting the stack.
INSTANTIATE_TEST_SUITE_P(Rejected, JSONReadTest,
    ::testing::Values(ReadCase{"", std::nullopt}, ReadCase{"   ", std::nullopt}, ReadCase{"nul", std::nullopt},
        ReadCase{"True", std::nullopt}, ReadCase{"nulll", std::nullopt}, ReadCase{"[1,]", std::nullopt},
        ReadCase{"[,1]", std::nullopt}, ReadCase{"[1 2]", std::nullopt}, ReadCase{"{\"a\" 1}", std::nullopt},
        ReadCase{"{\"a\":1,}", std::nullopt}, ReadCase{"{a:1}", std::nullopt}, ReadCase{"{'a':1}", std::nullopt},
        ReadCase{"{1:1}", std::nullopt}, ReadCase{"[1", std::nullopt}, ReadCase{"{", std::nullopt},
        ReadCase{"{\"a\":", std::nullopt}, ReadCase{"]", std::nullopt}, ReadCase{"[1]]", std::nullopt},
        ReadCase{"1 2", std::nullopt}, ReadCase{"01", std::nullopt}, ReadCase{"-", std::nullopt},
        ReadCase{"+1", std::nullopt}, ReadCase{".5", std::nullopt}, ReadCase{"1.", std::nullopt},
        ReadCase{"1e", std::nullopt}, ReadCase{"1e+", std::nullopt}, ReadCase{"0x10", std::nullopt},
        ReadCase{"NaN", std::nullopt}, ReadCase{"Infinity", std::nullopt}, ReadCase{"1e400", std::nullopt},
        ReadCase{"-1e400", std::nullopt}, ReadCase{"\"abc", std::nullopt}, ReadCase{"\"a\nb\"", std::nullopt},
        ReadCase{"\"\\x\"", std::nullopt}, ReadCase{"\"\\u12\"", std::nullopt}, ReadCase{"\"\\u12G4\"", std::nullopt},
        ReadCase{R"("\ud83d")", std::nullopt}, ReadCase{R"("\ude00")", std::nullopt},
        ReadCase{R"("\ud83d\u0041")", std::nullopt}, ReadCase{"\"\xFF\"", std::nullopt},
        ReadCase{"\"\xC0\xAF\"", std::nullopt},  // invalid and overlong UTF-8
        ReadCase{"\"\xED\xA0\x80\"", std::nullopt},
        ReadCase{"\"\xF4\x90\x80\x80\"", std::nullopt},  // surrogate, > U+10FFFF
        ReadCase{"\"\xE2\x82\"", std::nullopt}, ReadCase{"[1]\0"s, std::nullopt}, ReadCase{"\0"s, std::nullopt},
        ReadCase{"[1] // note", std::nullopt}, ReadCase{"\xEF\xBB\xBF", std::nullopt},
        ReadCase{std::string(257, '[') + std::string(257, ']'), std::nullopt},
        ReadCase{std::string(100000, '['), std::nullopt}, ReadCase{std::string(100000, '{'), std::nullopt}));

TEST(JSONTest, ParseLogsOneWarningAndGivesNullForBadText)
{
    // The capture has to exist before Parse runs, or the warning would be missed.
    Engine::LogCapture log;
    // Parse has no error argument: failure shows as a null node plus one log entry. A caller that
    // must tell bad text from a valid "null" needs TryParse.
    JSONNode node = JSON::Parse("[1,");
    EXPECT_TRUE(node.IsNull());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "[JSON]"));
}

TEST(JSONTest, TypesOfTheNodes)
{
    JSONNode root = JSON::Parse(R"({"n":null,"b":true,"i":7,"d":1.5,"s":"x","a":[],"o":{}})");
    EXPECT_EQ(root.Type(), JSONNodeType::Object);
    EXPECT_EQ(root["n"].Type(), JSONNodeType::Null);
    EXPECT_EQ(root["b"].Type(), JSONNodeType::Bool);
    EXPECT_EQ(root["i"].Type(), JSONNodeType::Number);
    // Integers and doubles share the type Number; IsInteger is what separates 7 from 1.5.
    EXPECT_TRUE(root["i"].IsInteger());
    EXPECT_EQ(root["d"].Type(), JSONNodeType::Number);
    EXPECT_FALSE(root["d"].IsInteger());
    EXPECT_EQ(root["s"].Type(), JSONNodeType::String);
    EXPECT_EQ(root["a"].Type(), JSONNodeType::Array);
    EXPECT_EQ(root["o"].Type(), JSONNodeType::Object);
    EXPECT_EQ(root.Count(), 7u);
}

TEST(JSONTest, ReadsALanguageFile)
{
    JSONNode root = JSON::Parse(R"([{"id":"ids_yes","text":"Yes"},{"id":"ids_empty"},{"id":"ids_null","text":null}])");
    ASSERT_TRUE(root.IsArray());
    ASSERT_EQ(root.Count(), 3u);
    EXPECT_EQ(root[0]["id"].Value(), "ids_yes");
    EXPECT_EQ(root[0]["text"].Value(), "Yes");
    // An absent member and one that is explicitly null both read as null, so HasKey is the way to
    // tell entry 1 from entry 2.
    EXPECT_FALSE(root[1].HasKey("text"));
    EXPECT_TRUE(root[1]["text"].IsNull());
    EXPECT_TRUE(root[2].HasKey("text"));
    EXPECT_TRUE(root[2]["text"].IsNull());
    std::vector<std::string> ids;
    // Elements yields the entries in document order, which the comparison below relies on.
    for (const JSONNode& entry : root.Elements()) ids.push_back(entry["id"].AsString());
    EXPECT_EQ(ids, (std::vector<std::string>{"ids_yes", "ids_empty", "ids_null"}));
}

TEST(JSONTest, MissingPartsReadAsNull)
{
    JSONNode root = JSON::Parse(R"({"list":[1,2]})");
    EXPECT_TRUE(root["nothing"].IsNull());
    // Indexing a null node gives null again, so a whole path can be followed without testing every
    // step.
    EXPECT_TRUE(root["nothing"]["deeper"][3].IsNull());
    EXPECT_TRUE(root["list"][2].IsNull());
    // A negative index, a key on an array and an index on an object count as missing parts too;
    // none of them is an error.
    EXPECT_TRUE(root["list"][-1].IsNull());
    EXPECT_TRUE(root["list"]["key"].IsNull());
    EXPECT_TRUE(root[0].IsNull());
    EXPECT_EQ(root["list"][1].AsInt(), 2);
    EXPECT_EQ(root["list"].Count(), 2u);
    // A number has no children and counts 0, the same as an empty container.
    EXPECT_EQ(root["list"][0].Count(), 0u);
}

TEST(JSONTest, ValuesAsText)
{
    JSONNode root = JSON::Parse(R"(["s",12,1.5,true,false,null,[1],{"a":1},-0.0,1e21])");
    std::vector<std::string> values;
    for (const JSONNode& n : root.Elements()) values.push_back(n.Value());
    // Null, arrays and objects have no text of their own and give an empty string. Numbers here
    // use a shorter form than in ToString: -0.0 reads "-0", while the writer keeps "-0.0" so that
    // it stays a double.
    EXPECT_EQ(values, (std::vector<std::string>{"s", "12", "1.5", "true", "false", "", "", "", "-0", "1e+21"}));
    // The fallback takes the place of the empty text for null, and for containers in the next
    // check.
    EXPECT_EQ(root[5].AsString("none"), "none");
    EXPECT_EQ(root[6].AsString("none"), "none");
}

TEST(JSONTest, NumbersWithFallbacks)
{
    JSONNode root = JSON::Parse(R"([7,2.5,3.5,"12","1.25","x",true,1e30,"9007199254740993",-3000000000])");
    EXPECT_EQ(root[0].AsInt(), 7);
    EXPECT_EQ(root[1].AsInt(), 2);  // halves to even
    EXPECT_EQ(root[2].AsInt(), 4);
    // A string holding a number converts like the number; "x" further down does not and yields the
    // fallback.
    EXPECT_EQ(root[3].AsInt(), 12);
    EXPECT_DOUBLE_EQ(root[4].AsDouble(), 1.25);
    EXPECT_EQ(root[5].AsInt(-1), -1);
    EXPECT_DOUBLE_EQ(root[5].AsDouble(-1), -1);
    // A boolean does not count as 0 or 1 here.
    EXPECT_EQ(root[6].AsInt(-1), -1);
    EXPECT_EQ(root[7].AsLong(-1), -1);  // does not fit
    // 9007199254740993 is 2^53 + 1, which a double cannot hold. Going through a double would
    // return ...992, so the text has to be read as an integer.
    EXPECT_EQ(root[8].AsLong(), 9007199254740993);
    EXPECT_EQ(root[9].AsLong(), -3000000000);
    // -3000000000 is below the 32-bit minimum of -2147483648, so AsInt falls back where AsLong
    // succeeds.
    EXPECT_EQ(root[9].AsInt(-1), -1);
    EXPECT_DOUBLE_EQ(root[0].AsDouble(), 7.0);
}

TEST(JSONTest, Booleans)
{
    JSONNode root = JSON::Parse(R"([true,false,"true","false","yes",1,null])");
    EXPECT_TRUE(root[0].AsBool());
    // The fallback is the opposite of the stored value, so the check fails if the fallback is
    // returned instead of the value.
    EXPECT_FALSE(root[1].AsBool(true));
    EXPECT_TRUE(root[2].AsBool());
    EXPECT_FALSE(root[3].AsBool(true));
    // "yes" is not a recognised spelling and gives the fallback; only "true" and "false" are shown
    // to convert from text.
    EXPECT_TRUE(root[4].AsBool(true));
    // The number 1 is not treated as true.
    EXPECT_FALSE(root[5].AsBool());
    EXPECT_TRUE(root[6].AsBool(true));
}

TEST(JSONTest, TreesBuiltByHandWriteAndReadBack)
{
    // A fresh node is null and takes its kind from the first addition: Set makes it an object, Add
    // an array.
    JSONNode root;
    root.Set("name", "hop").Set("level", 3).Set("ratio", 0.5).Set("on", true).Set("none", nullptr);
    JSONNode list;
    list.Add(1).Add("two\n").Add(JSONNode::MakeObject());
    root.Set("list", list);
    // Setting an existing key replaces the value in place, so "level" keeps its second position in
    // the text below.
    root.Set("level", 4);
    EXPECT_EQ(root.ToString(), R"({"name":"hop","level":4,"ratio":0.5,"on":true,"none":null,"list":[1,"two\n",{}]})");
    EXPECT_EQ(JSON::Parse(root.ToString()), root);
    // A node of another kind ignores additions.
    JSONNode text("x");
    // Both calls leave the string as it is and still return the node, so a chain continues without
    // error.
    text.Add(1).Set("a", 1);
    EXPECT_EQ(text.ToString(), "\"x\"");
}

TEST(JSONTest, ControlCharactersAreEscapedWhenWritten)
{
    // The letter after \x01 must not be a hexadecimal digit, or the compiler would take it as part
    // of the escape.
    JSONNode node(std::string("a\x01z\x1f"));
    EXPECT_EQ(node.ToString(), R"("a\u0001z\u001f")");
    EXPECT_EQ(JSON::Parse(node.ToString()), node);
}

TEST(JSONTest, NumbersThatAreNotFiniteAreWrittenAsNull)
{
    JSONNode node;
    // JSON has no notation for infinity or NaN. Writing null keeps the text readable, at the price
    // that the value does not survive a round trip.
    node.Add(std::numeric_limits<double>::infinity()).Add(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(node.ToString(), "[null,null]");
}

TEST(JSONTest, LargeInputsAreReadInOnePass)
{
    // Many members, many duplicate keys, a long string and a long array: each would be slow
    // with a per-member search or repeated copying. The test only checks the results; timing
    // belongs to the benchmarks.
    std::string text = "{";
    // The comma goes before each member but the first, giving "k0":0,"k1":1 and so on without a
    // trailing comma, which the reader would reject.
    for (int i = 0; i < 50000; ++i) text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    text += "}";
    JSONNode many = JSON::Parse(text);
    ASSERT_EQ(many.Count(), 50000u);
    EXPECT_EQ(many["k49999"].AsInt(), 49999);

    std::string same = "{";
    // Repeats one key 50,000 times: a single member must remain, holding the last value, 49999.
    for (int i = 0; i < 50000; ++i) same += (i ? ",\"k\":" : "\"k\":") + std::to_string(i);
    same += "}";
    JSONNode dup = JSON::Parse(same);
    ASSERT_EQ(dup.Count(), 1u);
    EXPECT_EQ(dup["k"].AsInt(), 49999);

    // A million characters without an escape, so copying the string again for each character would
    // be quadratic.
    JSONNode longString = JSON::Parse("\"" + std::string(1'000'000, 'a') + "\"");
    EXPECT_EQ(longString.Value().size(), 1'000'000u);

    std::string array = "[";
    for (int i = 0; i < 200000; ++i) array += i ? ",0" : "0";
    array += "]";
    EXPECT_EQ(JSON::Parse(array).Count(), 200000u);

    // 1 followed by 100,000 zeros exceeds a double and is an error. The counterpart below, with
    // that many zeros after the point, is merely too small and reads as 0.
    std::string digits = "1" + std::string(100000, '0');
    JSONNode out;
    EXPECT_FALSE(JSON::TryParse(digits, out));  // too large for a double
    EXPECT_TRUE(JSON::TryParse("0." + std::string(100000, '0') + "1", out));
    EXPECT_EQ(out.AsDouble(), 0.0);
}

}  // namespace
