// The start-up dialogs' layout files: the privacy and no-internet dialogs find each of their
// nodes in their files, and the files hold nothing else.

#include "ui/game_views_tour.h"

#include "startup/startup_templates.h"
#include "ui/view_layout.h"

#include <gtest/gtest.h>

namespace {

using ScreenTests::GameViewsTour;

class StartupLayouts : public GameViewsTour {
protected:
    void SetUp() override
    {
        GameViewsTour::SetUp();
        Startup::RegisterStartupTemplates();
    }
};

TEST_F(StartupLayouts, EachDialogFindsEveryNodeInItsFileAndTheFileHoldsNothingElse)
{
    log->Clear();
    for (const char* view : {Startup::PRIVACY_DIALOG_TEMPLATE, Startup::NO_INTERNET_DIALOG_TEMPLATE}) {
        SCOPED_TRACE(view);
        UI::ViewLayout::ForgetAll();
        Engine::GameObject* node = Engine::Templates::Instantiate(view, dialogs->GetDialogsRootTransform());
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->GetTransform().Find("Panel"), nullptr);
        for (const std::string& path : UI::ViewLayout::Of(view).UnusedPaths())
            ADD_FAILURE() << "layouts/" << view << ".json lays out " << path << ", which its view never builds";
    }
    for (const Engine::LogLine& line : log->Lines())
        EXPECT_EQ(line.message.find("[Layouts]"), std::string::npos) << line.message;
}

}  // namespace
