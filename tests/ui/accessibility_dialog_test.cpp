// The accessibility page: opened by the pause dialog's link (which reports nothing), it shows the
// stored options, stores every change at once under the option's own key, steps through the
// offered text sizes and sensitivities, and closes back onto the pause dialog.

#include "screen_fixture.h"

#include "ui/accessibility_dialog.h"
#include "ui/pause_dialog.h"

#include "core/services/i_preferences_service.h"

#include "engine/particle_system.h"

#include <algorithm>

namespace {

using ScreenTests::ScreenFixture;
using UI::AccessibilityDialog;
using UI::PauseDialog;
using UI::ViewName;

// Drives the accessibility page through real taps and frames, then looks at what each tap left in
// the stored preferences, in the recorded analytics and in engine-wide values such as particle
// density and label text scale. The tests open a view, let its transition run, act, and read the
// result. Two of them go beyond the page: one samples the pause dialog frame by frame with reduced
// motion off and on, the other measures the labels of several views at two text sizes. The text
// scale belongs to all labels, so the tests bring it back to 1.
class AccessibilityDialogTest : public ScreenFixture {
protected:
    // Gives the first button whose game object has this name, or null when there is none, so
    // callers assert before tapping.
    Engine::Button* ButtonNamed(Engine::GameObject& root, const std::string& name)
    {
        for (Engine::Button* b : root.GetComponentsInChildren<Engine::Button>(true))
            if (b->GetGameObject().Name() == name) return b;
        return nullptr;
    }
    Core::Services::IPreferencesService* Preferences() { return Core::App::Get<Core::Services::IPreferencesService>(); }
};

TEST_F(AccessibilityDialogTest, ThePauseDialogsLinkOpensItAndReportsNothing)
{
    // Stored before anything opens, and different from what an untouched page shows; the other
    // three toggles are left alone and so show their defaults.
    Preferences()->SetBool("reduced_motion", true);
    Preferences()->SetInt("text_scale", 125);
    auto* pause = Open<PauseDialog>(ViewName::PauseDialog);
    ASSERT_NE(pause, nullptr);
    AdvanceSeconds(0.5);
    // Dropped only after the pause dialog has opened, so whatever its opening reported is not
    // blamed on the link.
    analytics.custom.clear();
    Engine::Button* link = ButtonNamed(pause->GetGameObject(), "Accessibility");
    ASSERT_NE(link, nullptr);
    Tap(*link);
    AdvanceSeconds(0.5);
    // The cast gives null both when no dialog is open under this name and when it is of another
    // type.
    auto* page = dynamic_cast<AccessibilityDialog*>(dialogs->GetOpenedDialogByName(ViewName::AccessibilityDialog));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(analytics.custom.empty()) << "the link reports nothing";
    EXPECT_TRUE(page->reducedMotionToggle->IsOn()) << "the stored options are shown";
    EXPECT_FALSE(page->halfScreenToggle->IsOn());
    EXPECT_TRUE(page->ghostToggle->IsOn());
    EXPECT_FALSE(page->padRumbleToggle->IsOn());
    EXPECT_EQ(page->textScaleValue->Text(), "125%");

    Tap(*page->closeButton);
    AdvanceSeconds(0.5);
    EXPECT_EQ(dialogs->GetOpenedDialogByName(ViewName::AccessibilityDialog), nullptr);
    EXPECT_NE(dialogs->GetOpenedDialogByName(ViewName::PauseDialog), nullptr) << "back on the pause dialog";
    EXPECT_TRUE(analytics.custom.empty());
}

TEST_F(AccessibilityDialogTest, EveryChangeIsStoredUnderItsOwnKey)
{
    auto* page = Open<AccessibilityDialog>(ViewName::AccessibilityDialog);
    ASSERT_NE(page, nullptr);
    AdvanceSeconds(0.5);
    auto* prefs = Preferences();

    EXPECT_EQ(Engine::ParticleSystem::Density(), 1.0f);
    Tap(*page->reducedMotionToggle);
    // The fallback is the opposite of the expected value here and in the three checks below, so a
    // change stored under another key fails the test.
    EXPECT_TRUE(prefs->GetBool("reduced_motion", false));
    EXPECT_EQ(Engine::ParticleSystem::Density(), 0.25f) << "reduced motion: a quarter of the particles";
    Tap(*page->halfScreenToggle);
    EXPECT_TRUE(prefs->GetBool("half_screen_steering", false));
    Tap(*page->ghostToggle);
    EXPECT_FALSE(prefs->GetBool("ghost", true));
    Tap(*page->padRumbleToggle);
    EXPECT_TRUE(prefs->GetBool("pad_rumble", false));

    // Starting from 100, three taps go once round the sizes; the fallback of 0 is no offered size,
    // so a missing key shows up.
    std::vector<int> scales;
    for (int i = 0; i < 3; ++i) {
        Tap(*page->textScaleButton);
        scales.push_back(prefs->GetInt("text_scale", 0));
    }
    EXPECT_EQ(scales, (std::vector<int>{125, 150, 100})) << "the offered sizes, round";
    EXPECT_EQ(page->textScaleValue->Text(), "100%");
    EXPECT_EQ(Engine::Label::TextScale(), 1.0f);
    Tap(*page->textScaleButton);
    EXPECT_EQ(Engine::Label::TextScale(), 1.25f) << "applied at once";
    Tap(*page->textScaleButton);
    Tap(*page->textScaleButton);
    EXPECT_EQ(Engine::Label::TextScale(), 1.0f);

    // From 1.0 the steps of 0.25 climb to 2.0, wrap to 0.5 and return to 1.0 on the seventh tap.
    // Quarters are exact in binary, so comparing floats for equality works.
    std::vector<float> sensitivities;
    for (int i = 0; i < 7; ++i) {
        Tap(*page->sensitivityButton);
        sensitivities.push_back(prefs->GetFloat("steer_sensitivity", 0));
    }
    EXPECT_EQ(sensitivities, (std::vector<float>{1.25f, 1.5f, 1.75f, 2.0f, 0.5f, 0.75f, 1.0f}));
    EXPECT_TRUE(analytics.custom.empty()) << "the page reports nothing";
    Tap(*page->reducedMotionToggle);
    EXPECT_EQ(Engine::ParticleSystem::Density(), 1.0f);
}

TEST_F(AccessibilityDialogTest, ReducedMotionFadesDialogsInPlaceOverTheSameTime)
{
    // The starting values are chosen for sampling: any scale below 1 lowers the minimum, the first
    // sample raises the maximum, and an alpha of -1 means none has been taken.
    struct Seen {
        float minScale = 1, maxScale = 0, firstAlpha = -1;
        int framesToOpen = 0, framesToClose = 0;
    };
    auto watch = [&](bool reduced) {
        Preferences()->SetBool("reduced_motion", reduced);
        Seen seen;
        auto* view = Open<PauseDialog>(ViewName::PauseDialog);
        // A fatal assertion returns without a value, which a lambda returning Seen cannot do,
        // hence the separate check below.
        EXPECT_NE(view, nullptr);
        if (!view) return seen;
        // The dialog is destroyed when it closes; the weak reference then turns empty, which ends
        // the closing loop and guards each read after a frame.
        Engine::WeakRef<PauseDialog> ref(view);
        // Becoming interactable marks the end of the opening; the cap of 60 frames keeps a stuck
        // dialog from hanging the test.
        for (int i = 0; i < 60 && ref && !ref->viewGroup->interactable; ++i) {
            RunFrames(1);
            if (!ref) break;
            seen.minScale = std::min(seen.minScale, ref->GetTransform().LocalScale().x);
            seen.maxScale = std::max(seen.maxScale, ref->GetTransform().LocalScale().x);
            if (seen.firstAlpha < 0) seen.firstAlpha = ref->viewGroup->alpha;
            ++seen.framesToOpen;
        }
        dialogs->CloseDialogByName(ViewName::PauseDialog, false);
        for (int i = 0; i < 60 && ref; ++i) {
            RunFrames(1);
            if (ref) seen.minScale = std::min(seen.minScale, ref->GetTransform().LocalScale().x);
            ++seen.framesToClose;
        }
        RunFrames(4);
        return seen;
    };
    Seen normal = watch(false);
    Seen reduced = watch(true);
    EXPECT_LT(normal.minScale, 0.9f) << "normally the dialog grows in";
    EXPECT_FLOAT_EQ(reduced.minScale, 1) << "reduced motion: no scale change opening or closing";
    EXPECT_FLOAT_EQ(reduced.maxScale, 1) << "and no overshoot";
    EXPECT_LT(reduced.firstAlpha, 0.5f) << "it fades in instead";
    // The two runs may differ by two frames: if the normal opening takes 20, the reduced one may
    // take 18 to 22.
    EXPECT_NEAR(reduced.framesToOpen, normal.framesToOpen, 2) << "over the same time";
    EXPECT_NEAR(reduced.framesToClose, normal.framesToClose, 2);
}

TEST_F(AccessibilityDialogTest, AtTheLargestTextSizeEveryLabelOfTheViewsStillFits)
{
    for (ViewName name : {ViewName::PauseDialog, ViewName::AccessibilityDialog, ViewName::ConfirmDialog,
             ViewName::RateUsDialog, ViewName::LevelsMenu}) {
        SCOPED_TRACE(std::string(UI::EnumName(name)));
        // The previous view was left at 1.5, so each pass returns to 1 before taking its baseline.
        Engine::Label::SetTextScale(1.0f);
        Open<UI::BaseViewController>(name);
        AdvanceSeconds(0.6);
        auto* view = dynamic_cast<Engine::Component*>(dialogs->GetOpenedDialogByName(name));
        ASSERT_NE(view, nullptr);
        std::vector<Engine::Label*> labels = view->GetGameObject().GetComponentsInChildren<Engine::Label>();
        std::vector<bool> fitted;
        std::vector<int> sizes;
        // One unit of slack on each axis: a box 100 wide accepts text up to 101.
        auto fits = [](Engine::Label* l) {
            Engine::Rect box = l->GetComponent<Engine::RectTransform>()->CanvasRect();
            Engine::Rect text = l->TextBounds();
            return text.width <= box.width + 1 && text.height <= box.height + 1;
        };
        // Fit and size are kept by index, so the second pass must walk this same list while the
        // view is still open.
        for (Engine::Label* l : labels) {
            ASSERT_TRUE(l->Rebuild());
            fitted.push_back(fits(l));
            sizes.push_back(l->LaidOutPixelSize());
        }
        Engine::Label::SetTextScale(1.5f);
        int grown = 0;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            ASSERT_TRUE(labels[i]->Rebuild());
            // Only labels that fitted at the normal size must fit at the large one; the rest are
            // still held to not shrinking.
            if (fitted[i]) {
                EXPECT_TRUE(fits(labels[i])) << labels[i]->GetGameObject().Name() << ": " << labels[i]->Text();
            }
            EXPECT_GE(labels[i]->LaidOutPixelSize(), sizes[i]) << "never smaller";
            if (labels[i]->LaidOutPixelSize() > sizes[i]) ++grown;
        }
        // Without this, a text scale that changed nothing would pass the checks above.
        if (name == ViewName::PauseDialog) {
            EXPECT_GT(grown, 0) << "some text has room to grow";
        }
        dialogs->CloseDialogByName(name, true);
        RunFrames(4);
    }
    Engine::Label::SetTextScale(1.0f);
}

}  // namespace
