// The desktop notifications stand-in: pending notifications with due times in the data folder,
// replaced by id, cancelled one by one and all at once, shown when due, listed for the debug
// panel, and a damaged file.

#include "gameservices_fixture.h"

#include "sdk/notifications/desktop_notifications.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <vector>

using namespace Sdk::Notifications;
using namespace std::chrono_literals;

namespace {

// Lets a test compare two views of the same state: what the plugin reports as pending and what its
// JSON file holds.
class NotificationsTest : public SdkDataFolderTest {
protected:
    // The message is derived from the id, so id 5 gives "Message 5", which tests expect back word
    // for word. The small icon is left unset to exercise its default.
    NotificationRequest Request(int id, std::chrono::milliseconds delay, std::string title = "Title")
    {
        NotificationRequest r;
        r.id = id;
        r.delay = delay;
        r.title = std::move(title);
        r.message = "Message " + std::to_string(id);
        r.smallIconColor = {0.2f, 0.4f, 0.6f, 1.0f};
        return r;
    }
    // Keeps the order Pending() returns, so a comparison checks the sorting as well as the
    // contents.
    std::vector<int> PendingIds(DesktopNotifications& plugin)
    {
        std::vector<int> ids;
        for (const ScheduledNotification& n : plugin.Pending()) ids.push_back(n.id);
        return ids;
    }
    // Reads the file anew on each call, so a test sees what is stored at that moment; text that is
    // not valid JSON throws and fails the test.
    nlohmann::json File() { return nlohmann::json::parse(ReadData(DesktopNotifications::FILE_NAME)); }
};

}  // namespace

TEST_F(NotificationsTest, PendingNotificationsAreStoredWithTheirDueTimes)
{
    // The due times can be compared exactly because nothing in this test advances the manual
    // clock.
    const std::int64_t start = Engine::Time::UtcNowMilliseconds();
    {
        DesktopNotifications plugin;
        plugin.Initialize();
        // The later one is sent first, so that the order of sending and the order of due times
        // differ.
        plugin.SendNotification(Request(6, 48h, "Later"));
        plugin.SendNotification(Request(5, 24h, "Sooner"));
        EXPECT_EQ(PendingIds(plugin), (std::vector<int>{5, 6})) << "soonest first";
    }
    nlohmann::json file = File();
    ASSERT_EQ(file["notifications"].size(), 2u);
    // The file keeps the order of sending, 6 before 5, while Pending() sorts by due time.
    EXPECT_EQ(file["notifications"][0]["id"], 6);
    EXPECT_EQ(file["notifications"][0]["dueUtcMilliseconds"].get<std::int64_t>(), start + 48 * 3600 * 1000LL);

    // A later run finds them as they were.
    DesktopNotifications again;
    // No Initialize() here: asking for the pending list is enough to load the file.
    std::vector<ScheduledNotification> pending = again.Pending();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].id, 5);
    EXPECT_EQ(pending[0].title, "Sooner");
    EXPECT_EQ(pending[0].message, "Message 5");
    EXPECT_EQ(pending[0].dueUtcMilliseconds, start + 24 * 3600 * 1000LL);
    EXPECT_EQ(pending[0].scheduledUtcMilliseconds, start);
    EXPECT_EQ(pending[0].smallIconColor, (IconColor{0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_EQ(pending[0].smallIcon, NotificationRequest::DEFAULT_SMALL_ICON);
    EXPECT_EQ(log->Count(Engine::LogLevel::Error), 0u);
}

TEST_F(NotificationsTest, TheSameIdReplacesThePendingOne)
{
    DesktopNotifications plugin;
    plugin.SendNotification(Request(5, 10s, "first"));
    // Tells the two possible bases apart: the new 20 s count from the second call, so the due time
    // is 23 s after the first call, not 20 s.
    clock->Advance(3);
    plugin.SendNotification(Request(5, 20s, "second"));
    std::vector<ScheduledNotification> pending = plugin.Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].title, "second");
    EXPECT_EQ(pending[0].dueUtcMilliseconds, Engine::Time::UtcNowMilliseconds() + 20000);
}

TEST_F(NotificationsTest, CancelledOneByOneAndAllAtOnce)
{
    DesktopNotifications plugin;
    // The id doubles as the delay in hours, so ascending ids are also the soonest-first order.
    for (int id : {1, 5, 6, 7}) plugin.SendNotification(Request(id, std::chrono::hours(id)));
    struct Step {
        int cancel;  // 0: cancel all
        std::vector<int> left;
    };
    // The steps build on each other. Cancelling 5 a second time, 3 which was never sent, and
    // everything when nothing is left must change nothing.
    const Step steps[] = {{5, {1, 6, 7}}, {5, {1, 6, 7}}, {3, {1, 6, 7}}, {1, {6, 7}}, {0, {}}, {0, {}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.cancel);
        if (s.cancel)
            plugin.CancelNotification(s.cancel);
        else
            plugin.CancelAllNotifications();
        EXPECT_EQ(PendingIds(plugin), s.left);
        EXPECT_EQ(File()["notifications"].size(), s.left.size()) << "the file follows at once";
    }
}

TEST_F(NotificationsTest, DueNotificationsAreShownOnceAndForgotten)
{
    DesktopNotifications plugin;
    std::vector<std::string> shown;
    plugin.SetPresenter([&](const ScheduledNotification& n) {
        shown.push_back(n.title);
        return true;
    });
    plugin.Initialize();
    // Sent out of due order, so "one" before "two" below proves that due time decides and not the
    // order of sending.
    plugin.SendNotification(Request(2, 2s, "two"));
    plugin.SendNotification(Request(1, 1s, "one"));
    plugin.SendNotification(Request(9, 1h, "later"));
    RunFrames(15);  // 0.5 s
    EXPECT_TRUE(shown.empty());
    RunFrames(60);  // 2.5 s: the driver shows both, in due order
    EXPECT_EQ(shown, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(PendingIds(plugin), (std::vector<int>{9}));
    EXPECT_EQ(File()["notifications"].size(), 1u);
    // Another second of frames shows that a presented notification does not come back.
    RunFrames(30);
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(NotificationsTest, WithoutADesktopServiceADueNotificationIsOneInformationLine)
{
    DesktopNotifications plugin;
    plugin.SetDesktopNotificationsAllowed(false);
    plugin.SendNotification(Request(5, 1s, "Ready to bounce?"));
    // Moves the clock past the 1 s delay without running a frame, so the direct ShowDue() call is
    // the one that finds the notification and its return value can be checked.
    clock->Advance(2);
    EXPECT_EQ(plugin.ShowDue(), 1);
    EXPECT_EQ(log->Count("[Notifications] Notification #5 is due: \"Ready to bounce?\" - \"Message 5\" (no desktop "
                         "notification service)"),
        1u);
    EXPECT_EQ(plugin.ShowDue(), 0);
    EXPECT_EQ(log->Count(Engine::LogLevel::Error) + log->Count(Engine::LogLevel::Warning), 0u);
}

TEST_F(NotificationsTest, NotificationsThatFellDueWhileClosedAreShownAtTheNextStart)
{
    {
        DesktopNotifications plugin;
        plugin.SendNotification(Request(5, 24h));
    }
    // The notification was due after 24 hours, so at the new start it is one hour overdue.
    clock->SetUtcStart(clock->UtcMilliseconds() + 25 * 3600 * 1000LL);
    DesktopNotifications next;
    int shown = 0;
    // Counts the call and returns true in one expression, since the count is at least 1 after the
    // increment.
    next.SetPresenter([&](const ScheduledNotification&) { return ++shown > 0; });
    next.Initialize();
    RunFrames(1);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(next.Pending().empty());
}

TEST_F(NotificationsTest, TheDebugPanelListsWhatIsPending)
{
    DesktopNotifications plugin;
    EXPECT_EQ(plugin.DebugLines(), (std::vector<std::string>{"No pending notifications"}));
    plugin.SendNotification(Request(6, 48h, "The sky is calling!"));
    // The 90 s make the minutes and seconds visible: 24 h + 90 s is listed as 24:01:30. Hours are
    // not folded into days, hence 48:00:00 for the other one.
    plugin.SendNotification(Request(5, 24h + 90s, "Ready to bounce?"));
    // The manual clock starts at 2026-01-01 00:00:00 UTC.
    EXPECT_EQ(plugin.DebugLines(),
        (std::vector<std::string>{
            "#5 \"Ready to bounce?\" at 2026-01-02 00:01:30 UTC (in 24:01:30)",
            "#6 \"The sky is calling!\" at 2026-01-03 00:00:00 UTC (in 48:00:00)",
        }));
}

TEST_F(NotificationsTest, ADamagedFileIsMovedAsideAndNothingIsPending)
{
    // Four kinds of damage: JSON that breaks off, a version other than 1, an id of the wrong type,
    // and an array where an object belongs.
    const char* files[] = {"{\"version\": 1, \"notifications\": [", R"({"version": 2, "notifications": []})",
        R"({"version": 1, "notifications": [{"id": "five"}]})", R"([1, 2, 3])"};
    for (const char* text : files) {
        SCOPED_TRACE(text);
        // Removes the copy set aside in the previous round; otherwise the count of exactly one
        // copy would fail from the second round on.
        std::filesystem::remove_all(dataDir / "sdk");
        WriteData(DesktopNotifications::FILE_NAME, text);
        log->Clear();
        DesktopNotifications plugin;
        // This call reads the file, so the error line and the damaged copy checked below come from
        // here.
        EXPECT_TRUE(plugin.Pending().empty());
        EXPECT_EQ(log->Count(Engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log->Contains(Engine::LogLevel::Error, "is damaged"));
        const auto copies = SdkFilesStartingWith(std::string(DesktopNotifications::FILE_NAME) + ".damaged-");
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadData(copies[0]), text);
        plugin.SendNotification(Request(5, 1s));
        EXPECT_EQ(File()["notifications"].size(), 1u) << "a fresh file replaces it";
    }
}

TEST_F(NotificationsTest, ASecondDamagedFileNeverReplacesTheFirstCopy)
{
    // The folder is not emptied between the rounds: the second copy must find a name of its own
    // beside the first.
    for (const char* text : {"first damage", "second damage"}) {
        WriteData(DesktopNotifications::FILE_NAME, text);
        DesktopNotifications plugin;
        EXPECT_TRUE(plugin.Pending().empty());
    }
    const auto copies = SdkFilesStartingWith(std::string(DesktopNotifications::FILE_NAME) + ".damaged-");
    ASSERT_EQ(copies.size(), 2u);
    std::vector<std::string> texts{ReadData(copies[0]), ReadData(copies[1])};
    // Sorted because the order in which the copies are listed need not be the order in which they
    // were made.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"first damage", "second damage"}));
}
