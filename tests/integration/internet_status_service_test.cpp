/*
 * Drives an internet monitor component through simulated frames against a scripted network, and
 * checks the state it reports, the changes it announces and the lines it logs. Every test builds
 * its monitor through Create, which puts it on a new host object and records its announcements in
 * `changes`. The timing tests then script how pings are answered, advance game time and compare
 * the results. Their times follow from the 3 s pause between the end of one check and the start of
 * the next.
 */
#include "integration/utils/internet_status_service.h"

#include "engine/game_object.h"
#include "integration_fixture.h"

namespace {

using Orbel::Client::Integration::Runtime::Utils::InternetStatusService;

class InternetStatusServiceTest : public IntegrationTest {
protected:
    InternetStatusService* Create()
    {
        Engine::GameObject* host = Engine::GameObject::Create("Host");
        auto* monitor = host->AddComponent<InternetStatusService>();
        monitor->SubscribeConnectionStatusChange([this](bool value) { changes.push_back(value); });
        return monitor;
    }
    std::vector<bool> changes;
};

TEST_F(InternetStatusServiceTest, FalseUntilTheFirstCheckThenTrueWithOneLogLine)
{
    Engine::LogCapture log;
    InternetStatusService* monitor = Create();
    EXPECT_EQ(InternetStatusService::Instance(), monitor);
    EXPECT_FALSE(monitor->IsConnectedToInternet());
    network->AnswerPingsAfter(2, 15);
    RunFrames(1);  // end of frame: ping sent
    ASSERT_EQ(network->PingAddresses().size(), 1u);
    EXPECT_EQ(network->PingAddresses()[0], SKYHOP_PING_ADDRESS);
    EXPECT_FALSE(monitor->IsConnectedToInternet());
    RunFrames(3);
    EXPECT_TRUE(monitor->IsConnectedToInternet());
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_EQ(log.Count("Connection Status Changed: True"), 1u);
    // Further checks with the same result say nothing.
    RunUntil(20);
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_EQ(log.Count("Connection Status Changed:"), 1u);
    EXPECT_GE(network->PingAddresses().size(), 4u);
}

TEST_F(InternetStatusServiceTest, OfflineReportsFalseAtOnceAndLogsOnlyAChange)
{
    Engine::LogCapture log;
    InternetStatusService* monitor = Create();
    RunFrames(2, 0.1);
    ASSERT_TRUE(monitor->IsConnectedToInternet());
    // With pings unanswered as well, a check that waited for its ping could not fail before about
    // 6 s. False already at 3.2 therefore shows that an unreachable network is reported without
    // that wait.
    network->SetReachability(Engine::NetworkReachability::NotReachable);
    network->NeverAnswerPings();
    RunUntil(3.2);  // the next check starts 3 s after the first ended
    EXPECT_FALSE(monitor->IsConnectedToInternet());
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(log.Count("Connection Status Changed: False"), 1u);
    RunUntil(12);
    EXPECT_EQ(log.Count("Connection Status Changed: False"), 1u);
}

TEST_F(InternetStatusServiceTest, UnansweredPingGivesFalseThreeSecondsOfGameTimeAfterItWasSent)
{
    network->AnswerPingsAfter(0, 5);
    InternetStatusService* monitor = Create();
    RunFrames(1, 0.1);
    ASSERT_TRUE(monitor->IsConnectedToInternet());
    network->NeverAnswerPings();
    RunUntil(3.3);  // answered at 0.2, so the second ping goes out at the end of the frame at 3.2
    ASSERT_EQ(network->PingAddresses().size(), 2u);
    float sent = monitor->PingStartTime();
    RunUntil(sent + 2.9);
    EXPECT_TRUE(monitor->IsConnectedToInternet());
    // Game time standing still does not run the time-out down.
    Engine::Time::SetTimeScale(0);
    // These 50 frames of 0.1 s add up to 5 s, longer than the 3 s time-out, so a timer running on
    // unscaled time would already have expired.
    RunFrames(50, 0.1);
    EXPECT_TRUE(monitor->IsConnectedToInternet());
    Engine::Time::SetTimeScale(1);
    RunUntil(sent + 3.05);
    EXPECT_FALSE(monitor->IsConnectedToInternet());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(monitor->Ping(), nullptr);
    // The next check begins 3 s after this one ended.
    std::size_t pings = network->PingAddresses().size();
    // The two waits bracket the pause: 2.8 s is still short of 3 s, and 2.8 + 0.4 = 3.2 s is past
    // it, with room for exactly one more ping.
    RunUntil(Engine::Time::TimeAsDouble() + 2.8);
    EXPECT_EQ(network->PingAddresses().size(), pings);
    RunUntil(Engine::Time::TimeAsDouble() + 0.4);
    EXPECT_EQ(network->PingAddresses().size(), pings + 1);
}

TEST_F(InternetStatusServiceTest, ASecondMonitorReplacesTheFirstWithAnError)
{
    Engine::LogCapture log;
    InternetStatusService* first = Create();
    Engine::WeakRef<InternetStatusService> firstRef(first);
    InternetStatusService* second = Create();
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "InternetStatus already existed!"));
    EXPECT_EQ(InternetStatusService::Instance(), second);
    // The first monitor is gone only after a frame has run. Instance is checked again afterwards
    // because the old monitor's teardown must not clear the pointer that now belongs to the
    // second.
    RunFrames(1);
    EXPECT_FALSE(firstRef.IsAlive());
    EXPECT_EQ(InternetStatusService::Instance(), second);
}

}  // namespace
