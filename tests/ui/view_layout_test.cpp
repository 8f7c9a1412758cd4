// The views' layout files: a bad field is one line naming the file and the field and keeps its
// default while the rest of the file still counts; a file that is not JSON is one line; the
// shipped files lay out every node their views build and nothing else; and an edit to a file
// (in a copy of the assets) changes the view built from it.

#include "game_views_tour.h"

#include "ui/game_view_templates.h"
#include "ui/interface_templates.h"
#include "ui/view_layout.h"

#include "engine/log.h"
#include "engine/rect_transform.h"
#include "engine/resources.h"
#include "engine/templates.h"

#include "fakes/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using UI::NodeLayout;
using UI::ViewLayout;

// Checks view layouts at two levels. The first tests parse short texts with ViewLayout::FromText
// and need no application, only a log capture. The ViewLayouts tests build real views in the
// booted application, from the shipped files or from an edited copy, and look at the resulting
// nodes. Both rely on how many lines were logged. LayoutLines counts just the messages holding
// "[Layouts]", so other parts of the application may log without upsetting the count.
std::size_t LayoutLines(const Engine::LogCapture& log)
{
    std::size_t count = 0;
    for (const Engine::LogLine& line : log.Lines())
        if (line.message.find("[Layouts]") != std::string::npos) ++count;
    return count;
}

// One case for the parameterised test. Nodes are looked up with slashes, as "Panel/Title", but the
// logged line names fields with dots, as "Panel.Title.size".
struct BadField {
    const char* title;
    const char* fields;  // the fields of "Panel/Title" in the file
    const char* field;   // the field named in the line
};

class ViewLayoutFile : public ::testing::TestWithParam<BadField> { };

TEST_P(ViewLayoutFile, ABadFieldIsOneLineAndKeepsItsDefaultWhileTheOthersCount)
{
    // The capture must exist before the text is parsed, because the error is logged inside
    // FromText.
    Engine::LogCapture log;
    // The case's fields follow a good position in Title, and the three braces close Title, Panel
    // and the file. The first case ends in "position": [0, -96], "fontSize": "big"}}}.
    const std::string text
        = std::string(R"({"Panel": {"size": [480, 690], "Title": {"position": [0, -96], )") + GetParam().fields + "}}}";
    ViewLayout layout = ViewLayout::FromText(text, "layouts/Sample.json");

    ASSERT_EQ(log.Lines().size(), 1u) << GetParam().title;
    const std::string& line = log.Lines()[0].message;
    EXPECT_EQ(log.Lines()[0].level, Engine::LogLevel::Error);
    EXPECT_NE(line.find("[Layouts] layouts/Sample.json"), std::string::npos) << line;
    EXPECT_NE(line.find(std::string("\"") + GetParam().field + "\""), std::string::npos) << line;

    // A fresh NodeLayout supplies the expected values, so a changed default needs no edit here.
    // All three fields are compared in every case: the faulty one falls back and the others are
    // absent from the text.
    const NodeLayout defaults;
    const NodeLayout& title = layout.Node("Panel/Title");
    // This position and the panel's size come from the same text as the bad field, so they show
    // that the error costs that field alone.
    EXPECT_EQ(title.position, Engine::Vector2(0, -96));
    EXPECT_EQ(title.fontSize, defaults.fontSize);
    EXPECT_EQ(title.size, defaults.size);
    EXPECT_EQ(title.align, defaults.align);
    EXPECT_EQ(layout.Node("Panel").size, Engine::Vector2(480, 690));
    EXPECT_EQ(log.Lines().size(), 1u) << "asking for nodes the file lays out logs nothing";
}

// The tests are named Case0 to Case4 by index, since the titles contain spaces and GoogleTest
// allows only letters, digits and underscores in such names.
INSTANTIATE_TEST_SUITE_P(Fields, ViewLayoutFile,
    ::testing::Values(BadField{"a word for a number", R"("fontSize": "big")", "Panel.Title.fontSize"},
        BadField{"a number out of its range", R"("fontSize": 0)", "Panel.Title.fontSize"},
        BadField{"a vector of one number", R"("size": [240])", "Panel.Title.size"},
        BadField{"an unknown alignment", R"("align": "middle")", "Panel.Title.align"},
        BadField{"a misspelt field", R"("fontsize": 28)", "Panel.Title.fontsize"}),
    [](const ::testing::TestParamInfo<BadField>& info) { return "Case" + std::to_string(info.index); });

TEST(ViewLayoutFileWhole, TextThatIsNotJsonIsOneLineAndEveryNodeKeepsItsDefaults)
{
    Engine::LogCapture log;
    // The text breaks off inside the size array, so the 480 and 690 already written there must not
    // reach the panel.
    ViewLayout layout = ViewLayout::FromText(R"({"Panel": {"size": [480, 690)", "layouts/Sample.json");
    const NodeLayout& panel = layout.Node("Panel");
    // A node missing from a readable file logs a line of its own. After a failed parse these two
    // lookups must add none, or the count would be 3.
    layout.Node("Panel/Title");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].message.find("layouts/Sample.json"), std::string::npos);
    EXPECT_EQ(panel.size, NodeLayout().size);
}

TEST(ViewLayoutFileWhole, ANodeTheFileDoesNotLayOutIsOneLineNamingItAndGetsTheDefaults)
{
    Engine::LogCapture log;
    ViewLayout layout = ViewLayout::FromText(R"({"Panel": {"size": [480, 690]}})", "layouts/Sample.json");
    // The text is valid and never mentions Close, so the line can only come from this lookup, not
    // from the parsing.
    EXPECT_EQ(layout.Node("Panel/Close").size, NodeLayout().size);
    layout.Node("Panel/Close");
    ASSERT_EQ(log.Lines().size(), 1u) << "once, however often it is asked";
    EXPECT_NE(log.Lines()[0].message.find("layouts/Sample.json: field \"Panel.Close\""), std::string::npos)
        << log.Lines()[0].message;
}

TEST(ViewLayoutFileWhole, ARowIsLaidOutOnceWithItsStepAndAGroupNeedsNoFieldsOfItsOwn)
{
    Engine::LogCapture log;
    ViewLayout layout = ViewLayout::FromText(
        R"({"SafeArea": {"Row": {"step": [0, -80], "Label": {"anchor": [0, 1], "position": [170, -50],
            "fontSize": 30, "color": "#2E2A4F", "bold": true, "align": "left",
            "shadow": {"r": 0.18, "g": 0.16, "b": 0.31, "a": 0.55}}}}})",
        "layouts/Sample.json");
    // SafeArea holds a child but no field of its own, so it does not count as laid out, though the
    // nodes below it are still found.
    EXPECT_FALSE(layout.Has("SafeArea"));
    EXPECT_EQ(layout.Node("SafeArea/Row").step, Engine::Vector2(0, -80));
    const NodeLayout& label = layout.Node("SafeArea/Row/Label");
    EXPECT_EQ(label.anchor, Engine::Vector2(0, 1));
    EXPECT_EQ(label.fontSize, 30);
    // A colour may be a hex string, as here, or an object of r, g, b and a from 0 to 1, as the
    // shadow is.
    EXPECT_EQ(label.color, Engine::Color::Hex(0x2E2A4F));
    EXPECT_TRUE(label.bold);
    EXPECT_EQ(label.align, Engine::TextAlign::Left);
    EXPECT_EQ(label.shadow, Engine::Color(0.18f, 0.16f, 0.31f, 0.55f));
    // Asked after the lookups, because a path counts as used once its node has been requested.
    // SafeArea was never requested, yet as a bare group it is not reported.
    EXPECT_TRUE(layout.UnusedPaths().empty());
    EXPECT_EQ(log.Lines().size(), 0u);
}

TEST(ViewLayoutFileWhole, NodesNestedTooDeepAreOneLineAndTheShallowerOnesStillCount)
{
    Engine::LogCapture log;
    // The braces balance, so the text is valid JSON and its depth is the only trouble. A reader
    // that recursed once a level could run out of stack on 100000 levels.
    constexpr int DEPTH = 100000;
    std::string text = R"({"Panel": {"size": [480, 690], "Deep": )";
    for (int i = 0; i < DEPTH; ++i) text += R"({"A": )";
    text += "{}";
    for (int i = 0; i < DEPTH; ++i) text += "}";
    text += "}}";
    ViewLayout layout = ViewLayout::FromText(text, "layouts/Sample.json");
    EXPECT_EQ(layout.Node("Panel").size, Engine::Vector2(480, 690));
    ASSERT_EQ(LayoutLines(log), 1u);
    EXPECT_NE(log.Lines()[0].message.find("levels deep"), std::string::npos) << log.Lines()[0].message;
}

// The game's views built from their files.
class ViewLayouts : public ScreenTests::GameViewsTour {
protected:
    // The assets root and the layouts already read are shared by the whole process. Both are reset
    // so that a test that used the copy does not pass it on to the next one.
    void TearDown() override
    {
        Engine::Resources::SetAssetsRoot(SKYHOP_SOURCE_DIR "/assets");
        ViewLayout::ForgetAll();
        GameViewsTour::TearDown();
    }

    // A copy of the assets whose layouts can be edited: the layout files copied, every other
    // folder linked.
    void UseAssetsCopy()
    {
        const std::filesystem::path source = SKYHOP_SOURCE_DIR "/assets";
        for (const auto& entry : std::filesystem::directory_iterator(source)) {
            const std::filesystem::path to = assets.Path() / entry.path().filename();
            // Only this folder is a real copy: writing through a link would change the source
            // assets.
            if (entry.path().filename() == "layouts")
                std::filesystem::copy(entry.path(), to, std::filesystem::copy_options::recursive);
            else
                std::filesystem::create_directory_symlink(entry.path(), to);
        }
        Engine::Resources::SetAssetsRoot(assets.Path());
    }

    // Replaces the first match only. The assertion fails the test when the wanted text is gone
    // from the shipped file, so an edit cannot silently do nothing.
    void EditLayout(const std::string& view, const std::string& from, const std::string& to)
    {
        const std::filesystem::path file = assets.Path() / "layouts" / (view + ".json");
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " is not in " << file;
        text.replace(at, from.size(), to);
        std::ofstream(file, std::ios::trunc) << text;
    }

    // Builds a new pause dialog at each call, directly from its template and not through the
    // dialogs service. Returns null if the view or its panel is missing, so callers assert on it.
    Engine::RectTransform* PausePanel()
    {
        Engine::GameObject* view
            = Engine::Templates::Instantiate(UI::PAUSE_DIALOG_TEMPLATE, dialogs->GetDialogsRootTransform());
        Engine::Transform* panel = view ? view->GetTransform().Find("Panel") : nullptr;
        return panel ? panel->GetGameObject().GetComponent<Engine::RectTransform>() : nullptr;
    }

    // GoogleTest makes a new fixture object for each test, so edits made in one never show in
    // another.
    SkyhopTest::TempFolder assets{"skyhop_layouts"};
};

TEST_F(ViewLayouts, EveryViewFindsEachOfItsNodesInItsFileAndTheFilesHoldNothingElse)
{
    BuildBackdrop();
    log->Clear();
    // The callback is empty because building the views is enough: that is when they ask for their
    // nodes.
    TourGameViews([](Engine::GameObject&, const std::string&) {});
    EXPECT_EQ(LayoutLines(*log), 0u);
    for (const char* view : {UI::GAME_SCREEN_TEMPLATE, UI::LEVELS_MENU_TEMPLATE, UI::LEVELS_MENU_ITEM_TEMPLATE,
             UI::VICTORY_DIALOG_TEMPLATE, UI::LOSE_DIALOG_TEMPLATE, UI::PAUSE_DIALOG_TEMPLATE, UI::CONFIRM_DIALOG_TEMPLATE,
             UI::RATE_US_DIALOG_TEMPLATE, UI::DEVELOP_SETTINGS_DIALOG_TEMPLATE, UI::ACCESSIBILITY_DIALOG_TEMPLATE,
             UI::CLIMB_SCREEN_TEMPLATE, UI::CLIMB_RESULT_DIALOG_TEMPLATE, UI::VIEWS_CONTAINER_TEMPLATE}) {
        // The other direction of the check: no line above means no node lacked a layout, and this
        // finds layouts without a node. It needs the tour first, or paths would count as unused
        // merely because nothing was built.
        for (const std::string& path : ViewLayout::Of(view).UnusedPaths())
            ADD_FAILURE() << "layouts/" << view << ".json lays out " << path << ", which its view never builds";
    }
}

TEST_F(ViewLayouts, AnEditedFileChangesTheViewBuiltFromIt)
{
    // Must come before the first build, so that the file read then is the one edited later.
    UseAssetsCopy();
    Engine::RectTransform* before = PausePanel();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->sizeDelta, Engine::Vector2(480, 690));

    EditLayout("PauseDialog", R"("size": [480, 690])", R"("size": [400, 720])");
    // A file that changes on disk is read again at the next build, even within the same second.
    const std::filesystem::path file = assets.Path() / "layouts" / "PauseDialog.json";
    // Moves the write time two seconds ahead, so the change shows even where file times are kept
    // in whole seconds.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
    Engine::RectTransform* after = PausePanel();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->sizeDelta, Engine::Vector2(400, 720));
    EXPECT_EQ(LayoutLines(*log), 0u);
}

TEST_F(ViewLayouts, ABadFieldInTheFileIsOneLineAndTheViewStillBuildsWithTheDefault)
{
    UseAssetsCopy();
    // The file stays valid JSON, so this is an error in one field and the rest of the file still
    // counts.
    EditLayout("PauseDialog", R"("size": [480, 690])", R"("size": "wide")");
    log->Clear();
    Engine::RectTransform* panel = PausePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->sizeDelta, NodeLayout().size);
    EXPECT_NE(panel->GetTransform().Find("Back"), nullptr) << "the rest of the view is built as before";
    // The file has not changed since the first build, so building again must not report the field
    // a second time.
    Engine::RectTransform* again = PausePanel();
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(LayoutLines(*log), 1u) << "one line, not one a build";
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "layouts/PauseDialog.json: field \"Panel.size\""));
}

}  // namespace
