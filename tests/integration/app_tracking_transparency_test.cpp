/*
 * Checks the tracking permission request at three levels: the request with a callback, the
 * future-returning variant, and the receiver component that turns a status name into an enum
 * value. With false as the last argument the answer comes back at once; with true and a prompt
 * platform installed it travels through a temporary game object.
 */
#include "integration/utils/app_tracking_transparency.h"

#include "engine/game_object.h"
#include "integration/utils/app_tracking_transparency_behaviour.h"
#include "integration_fixture.h"

#include <chrono>
#include <stdexcept>

namespace {

namespace U = Orbel::Client::Integration::Runtime::Utils;

class TrackingTest : public IntegrationTest { };

TEST_F(TrackingTest, TheDesktopAnswersNotDeterminedAtOnce)
{
    std::vector<U::TrackingAuthorizationStatus> answers;
    U::AppTrackingTransparency::RequestTrackingAuthorization(
        [&](U::TrackingAuthorizationStatus s) { answers.push_back(s); }, false);
    EXPECT_EQ(answers, std::vector<U::TrackingAuthorizationStatus>{U::TrackingAuthorizationStatus::NotDetermined});
    auto result = U::AppTrackingTransparency::RequestTrackingAuthorizationAsync(false);
    // The zero wait asks whether the future is already complete. The assertion stops the test
    // otherwise, as get() would block on an unfinished one.
    ASSERT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(result.get(), U::TrackingAuthorizationStatus::NotDetermined);
}

TEST_F(TrackingTest, ThePromptPathAnswersThroughAReceiverThatThenGoesAway)
{
    // The platform set here outlives the test body; the fixture's TearDown sets it back to null.
    U::AppTrackingTransparency::SetPlatform(std::make_unique<U::AppTrackingTransparencyPrompt>());
    std::vector<U::TrackingAuthorizationStatus> answers;
    U::AppTrackingTransparency::RequestTrackingAuthorization(
        [&](U::TrackingAuthorizationStatus s) { answers.push_back(s); }, true);
    // No frame has run yet, so the answer must arrive inside the request call itself. The frame
    // after it lets the receiver object go before the lookup by name.
    EXPECT_EQ(answers, std::vector<U::TrackingAuthorizationStatus>{U::TrackingAuthorizationStatus::NotDetermined});
    RunFrames(1);
    EXPECT_EQ(world->Find("AppTrackingTransparency"), nullptr);
}

struct StatusCase {
    const char* text;
    U::TrackingAuthorizationStatus expected;
};

TEST_F(TrackingTest, TheReceiverConvertsStatusNamesAndRefusesMissingArguments)
{
    const std::vector<StatusCase> cases = {{"NotDetermined", U::TrackingAuthorizationStatus::NotDetermined},
        {"Restricted", U::TrackingAuthorizationStatus::Restricted}, {"Denied", U::TrackingAuthorizationStatus::Denied},
        {"Authorized", U::TrackingAuthorizationStatus::Authorized},
        {"Bogus", U::TrackingAuthorizationStatus::NotDetermined}};
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto* receiver = Engine::GameObject::Create("Receiver")->AddComponent<U::AppTrackingTransparencyBehaviour>();
        // Starts empty, so a callback that is never invoked fails the comparison even when the
        // expected value is NotDetermined.
        std::optional<U::TrackingAuthorizationStatus> answer;
        receiver->SetCallback([&](U::TrackingAuthorizationStatus s) { answer = s; });
        receiver->OnTrackingAuthorizationStatusReceived(c.text);
        EXPECT_EQ(answer, c.expected);
        EXPECT_TRUE(receiver->GetGameObject().IsDestroyed());
        RunFrames(1);
    }
    // The status is valid but no callback is set, so the exception names "_callback". The same
    // receiver then gets a callback and an empty status, and the exception names "status" instead.
    auto* receiver = Engine::GameObject::Create("Receiver")->AddComponent<U::AppTrackingTransparencyBehaviour>();
    try {
        receiver->OnTrackingAuthorizationStatusReceived("Denied");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "_callback");
    }
    receiver->SetCallback([](U::TrackingAuthorizationStatus) {});
    try {
        receiver->OnTrackingAuthorizationStatusReceived("");
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "status");
    }
}

}  // namespace
