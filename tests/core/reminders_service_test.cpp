// The reminders service on the game's locale service: the kind's number as the platform id, the
// delay as given, titles and messages from the settings entry in two languages, replacement,
// removal one by one and all at once, a kind without an entry, and a string id the locale
// service does not know. Nothing in the game schedules reminders yet, so the calls are direct.

#include "core_fixture.h"

#include "core/injection_aliases_parser.h"
#include "core/injector.h"
#include "core/notifications/notification_dispatcher.h"
#include "core/services/local_notification_service.h"
#include "core/services/locale_service.h"
#include "core/settings/local_notification_settings.h"
#include "core/settings/settings_reader.h"

#include "engine/data_folder.h"
#include "engine/device_info.h"
#include "engine/game_object.h"
#include "sdk/notifications/desktop_notifications.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <random>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using Core::Services::LocalNotificationService;
using Core::Settings::LocalNotificationType;

namespace {

// A notifications plugin that keeps what it was asked, like a phone would.
class FakePlugin final : public Sdk::Notifications::ILocalNotificationsPlugin {
public:
    // Counted rather than flagged, so a second initialization would show.
    void Initialize() override { ++initializations; }
    // Keeps at most one pending request per id. A resent id moves to the end of the list: sending
    // 5, 6 and 5 again leaves 6, 5.
    void SendNotification(const Sdk::Notifications::NotificationRequest& request) override
    {
        calls.push_back("send " + std::to_string(request.id));
        std::erase_if(pending, [&](const auto& r) { return r.id == request.id; });
        pending.push_back(request);
    }
    // The call is recorded even when no request has this id, which lets tests see cancels that had
    // nothing to remove.
    void CancelNotification(int id) override
    {
        calls.push_back("cancel " + std::to_string(id));
        std::erase_if(pending, [&](const auto& r) { return r.id == id; });
    }
    void CancelAllNotifications() override
    {
        calls.push_back("cancel all");
        pending.clear();
    }
    // The pointer leads into the pending list, so it holds only until the next send or cancel
    // changes that list. Null when the id is not pending.
    const Sdk::Notifications::NotificationRequest* Find(int id) const
    {
        for (const auto& r : pending)
            if (r.id == id) return &r;
        return nullptr;
    }
    // Ids come in the order of their latest send, not sorted.
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const auto& r : pending) ids.push_back(r.id);
        return ids;
    }

    int initializations = 0;
    // Calls are kept in order, including those without effect, while the list below holds only
    // what is still scheduled.
    std::vector<std::string> calls;
    std::vector<Sdk::Notifications::NotificationRequest> pending;
};

// SetUp prepares the settings and the locale service but leaves the reminders service to Make. A
// test can therefore change the settings or choose another plugin before the service exists.
class RemindersTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The macro must expand to a string literal, because it is joined with "/assets" at
        // compile time. The root is set before the load below, which names its file by a relative
        // path.
        Engine::Resources::SetAssetsRoot(SKYHOP_SOURCE_DIR "/assets");
        auto asset = Core::Settings::SettingsReader::LoadAsset("settings/local_notification_settings.json");
        // The cast gives null for an asset of another type as well as for none, and the assertion
        // then ends the set-up before the pointer is used.
        auto* loaded = dynamic_cast<Core::Settings::LocalNotificationSettings*>(asset.get());
        ASSERT_NE(loaded, nullptr);
        // A copy, so tests can add entries to it and it stays usable after the asset pointer goes
        // out of scope with this method.
        settings = *loaded;
        // The game's own locale service, started on an English system.
        Engine::DeviceInfo::SetLanguageOverride("en");
        locale = Engine::GameObject::Create("Locale")->AddComponent<Core::Services::LocaleService>();
        locale->Initialize(&hub);
        locale->Run();
    }
    void TearDown() override
    {
        // The override is static state that outlives the fixture; left in place, it would set the
        // language for tests that run later in the same process.
        Engine::DeviceInfo::ClearLanguageOverride();
        CoreTest::TearDown();
    }
    // Creates the service, fills its dependencies through the injector, then hands it the plugin,
    // initializes and runs it. The plugin is passed by reference and has to live as long as the
    // service may call it.
    LocalNotificationService& Make(Sdk::Notifications::ILocalNotificationsPlugin& plugin)
    {
        service = Engine::GameObject::Create("Reminders")->AddComponent<LocalNotificationService>();
        // The service gets the address of the fixture's settings, so entries pushed before Make
        // are found.
        std::vector<Core::Attributes::Injectable*> objects{service, &settings};
        map = Core::InjectionAliasesParser::GenerateInjectionMap(objects, true);
        Core::Injector injector([this](const std::type_info& type) -> void* {
            // The locale service is not among the mapped objects, so it is answered here. The cast
            // to the interface matters because the address travels as void*: a base part may lie
            // at another address than the whole object, and that offset cannot be recovered later.
            // Types found in neither place give null.
            if (type == typeid(Core::Services::ILocaleService))
                return static_cast<Core::Services::ILocaleService*>(locale);
            auto it = map.find(type);
            return it == map.end() ? nullptr : it->second.pointer;
        });
        injector.Inject(*service, true);
        // The plugin has to be in place before Run, by the end of which it has been initialized.
        service->SetPlugin(plugin);
        // No dispatcher is given; the reminders are driven by direct calls and work without one.
        service->Initialize(nullptr);
        service->Run();
        return *service;
    }

    Core::Settings::LocalNotificationSettings settings;
    Core::Notifications::NotificationDispatcher hub;
    Core::Services::LocaleService* locale = nullptr;
    // A member rather than a local of Make, so that tests can inspect the bindings afterwards.
    Core::InjectionMap map;
    FakePlugin plugin;
    LocalNotificationService* service = nullptr;
};

}  // namespace

TEST_F(RemindersTest, TheAuthoredSettingsMapTheTwoLaunchRemindersToTheirTexts)
{
    ASSERT_EQ(settings.localNotifications.size(), 2u);
    EXPECT_EQ(settings.localNotifications[0].type, LocalNotificationType::NextDayLaunch24);
    EXPECT_EQ(settings.localNotifications[0].title, "ids_notification_24h_title");
    EXPECT_EQ(settings.localNotifications[0].message, "ids_notification_24h_message");
    EXPECT_EQ(settings.localNotifications[1].type, LocalNotificationType::NextDayLaunch48);
    EXPECT_EQ(settings.localNotifications[1].title, "ids_notification_48h_title");
    // Loading and reading the authored file must not have logged an error.
    EXPECT_EQ(log->Count(Engine::LogLevel::Error), 0u);
}

TEST_F(RemindersTest, IsBoundAsILocalNotificationServiceAndPreparesThePluginWhenRun)
{
    LocalNotificationService& s = Make(plugin);
    // An assertion rather than an expectation, since at() on the next line throws for a missing
    // key.
    ASSERT_TRUE(map.count(typeid(Core::Services::ILocalNotificationService)));
    // Compared after a cast to the interface, because the binding must hold the address of that
    // base part.
    EXPECT_EQ(map.at(typeid(Core::Services::ILocalNotificationService)).pointer,
        static_cast<Core::Services::ILocalNotificationService*>(&s));
    EXPECT_EQ(plugin.initializations, 1);
}

// Follows one reminder of each authored kind from the call to the request the plugin receives. The
// ids 5 and 6 are the numbers of the two kinds.
TEST_F(RemindersTest, AddedWithTheKindsNumberTheDelayAndTheEntrysTextsAndColour)
{
    LocalNotificationService& s = Make(plugin);
    struct Case {
        LocalNotificationType type;
        // Hours convert to this type without loss: 24h becomes 86,400,000 milliseconds.
        std::chrono::milliseconds delay;
        int id;
        const char* title;
        const char* message;
    };
    const Case cases[] = {
        {LocalNotificationType::NextDayLaunch24, 24h, 5, "Ready to bounce?", "Your hero is waiting on the next platform!"},
        {LocalNotificationType::NextDayLaunch48, 48h, 6, "The sky is calling!",
            "New heights are waiting. Come back and hop!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Drops the calls of the previous case, so the exact comparison below sees this case
        // alone.
        plugin.calls.clear();
        s.AddNotification(c.type, c.delay, "reminder_sound");
        // Any pending one of the same kind is cancelled first.
        EXPECT_EQ(
            plugin.calls, (std::vector<std::string>{"cancel " + std::to_string(c.id), "send " + std::to_string(c.id)}));
        const auto* r = plugin.Find(c.id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->delay, c.delay);
        EXPECT_EQ(r->title, c.title);
        EXPECT_EQ(r->message, c.message);
        EXPECT_EQ(r->smallIcon, Sdk::Notifications::NotificationRequest::DEFAULT_SMALL_ICON);
    }
    // Dereferenced without a check because the assertion in the loop would already have ended the
    // test had id 5 been missing.
    EXPECT_EQ(plugin.Find(5)->smallIconColor, (Sdk::Notifications::IconColor{0.604f, 0.4f, 0.949f, 1}));
    EXPECT_EQ(plugin.Ids(), (std::vector<int>{5, 6}));
    // A string id without text logs a warning, so a count of zero means that all four texts were
    // found.
    EXPECT_EQ(log->Count(Engine::LogLevel::Warning), 0u);
}

// The language changes while the service is running, and the same two reminders are added again.
// Each add replaces the pending one, so its texts must be looked up at the time of the call and
// not once at the start.
TEST_F(RemindersTest, TitlesFollowTheCurrentLanguage)
{
    LocalNotificationService& s = Make(plugin);
    struct Case {
        const char* language;
        const char* title24;
        const char* title48;
    };
    // The French texts have a no-break space before the closing mark, which an ordinary space
    // would not match. Ending on English also covers the way back to the starting language.
    const Case cases[] = {
        {"German", "Bereit zum Hüpfen?", "Der Himmel ruft!"},
        {"French", "On rebondit\u00A0?", "Le ciel t'appelle\u00A0!"},
        {"English", "Ready to bounce?", "The sky is calling!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        locale->SetLanguage(c.language);
        s.AddNotification(LocalNotificationType::NextDayLaunch24, 24h, "");
        s.AddNotification(LocalNotificationType::NextDayLaunch48, 48h, "");
        EXPECT_EQ(plugin.Find(5)->title, c.title24);
        EXPECT_EQ(plugin.Find(6)->title, c.title48);
        EXPECT_EQ(plugin.Find(5)->message, locale->GetString("ids_notification_24h_message"));
        // Guards the line above, which would also hold if both sides were empty.
        EXPECT_NE(plugin.Find(5)->message, "");
    }
}

TEST_F(RemindersTest, AddingTheSameKindTwiceLeavesTheLaterOne)
{
    LocalNotificationService& s = Make(plugin);
    s.AddNotification(LocalNotificationType::NextDayLaunch24, 24h, "");
    // The second delay is shorter than the first, 90 minutes against 24 hours, so it is the later
    // call that wins and not the longer delay.
    s.AddNotification(LocalNotificationType::NextDayLaunch24, 90min, "");
    ASSERT_EQ(plugin.Ids(), (std::vector<int>{5}));
    EXPECT_EQ(plugin.Find(5)->delay, 90min);
}

// The cancel goes out before the settings entry is looked up, so the plugin sees one cancel per
// kind, with its number 1, 7 or 0, and no send. A kind without an entry is no cause for a warning.
TEST_F(RemindersTest, AKindWithoutAnEntrySchedulesNothing)
{
    LocalNotificationService& s = Make(plugin);
    for (LocalNotificationType type :
        {LocalNotificationType::ChestOpen, LocalNotificationType::KeyBankFull, LocalNotificationType::None})
        s.AddNotification(type, 1h, "");
    EXPECT_TRUE(plugin.pending.empty());
    EXPECT_EQ(plugin.calls, (std::vector<std::string>{"cancel 1", "cancel 7", "cancel 0"}));
    EXPECT_EQ(log->Count(Engine::LogLevel::Warning), 0u);
}

TEST_F(RemindersTest, RemovedOneByOneAndAllAtOnce)
{
    LocalNotificationService& s = Make(plugin);
    s.AddNotification(LocalNotificationType::NextDayLaunch24, 24h, "");
    s.AddNotification(LocalNotificationType::NextDayLaunch48, 48h, "");
    s.RemoveNotification(LocalNotificationType::NextDayLaunch24);
    EXPECT_EQ(plugin.Ids(), (std::vector<int>{6}));
    // Removing a kind that is no longer pending leaves the others alone.
    s.RemoveNotification(LocalNotificationType::NextDayLaunch24);
    EXPECT_EQ(plugin.Ids(), (std::vector<int>{6}));
    // Added again so that two reminders are pending when everything is cancelled.
    s.AddNotification(LocalNotificationType::NextDayLaunch24, 24h, "");
    s.CancelAllLocalNotification();
    EXPECT_TRUE(plugin.pending.empty());
    // The service passes this on as a single call to the plugin instead of cancelling each id.
    EXPECT_EQ(plugin.calls.back(), "cancel all");
}

TEST_F(RemindersTest, AStringIdTheLocaleServiceLacksGivesItsEmptyTextWithOneWarningNamingIt)
{
    // Pushed before Make, so the entry is there when the service starts. Only the title's id is
    // unknown; the message's id has a text, which is why exactly one warning is expected.
    settings.localNotifications.push_back(
        {LocalNotificationType::FreeChestReady, "ids_notification_chest_title", "ids_notification_stars_message", {}});
    LocalNotificationService& s = Make(plugin);
    s.AddNotification(LocalNotificationType::FreeChestReady, 2h, "");
    // FreeChestReady has the number 2.
    const auto* r = plugin.Find(2);
    ASSERT_NE(r, nullptr) << "still scheduled";
    EXPECT_EQ(r->title, "");
    EXPECT_EQ(r->message, "Every level hides three stars. Can you grab them all?");
    EXPECT_EQ(log->Count(Engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log->Contains(Engine::LogLevel::Warning,
        "[Core.Services.LocalNotificationService] No text for the reminder string id "
        "\"ids_notification_chest_title\""));
}

// End to end on the desktop stand-in: the reminders land in the data folder with their due times.
TEST_F(RemindersTest, OnTheDesktopStandInRemindersAreStoredWithTheirDueTimes)
{
    // The random suffix keeps runs on the same machine out of each other's folder.
    const std::filesystem::path data
        = std::filesystem::temp_directory_path() / ("skyhop_reminders_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(data);
    // Set before the desktop plugin is created, since its file goes into this folder.
    Engine::DataFolder::SetPath(data);
    {
        Sdk::Notifications::DesktopNotifications desktop;
        LocalNotificationService& s = Make(desktop);
        locale->SetLanguage("German");
        // The due times below are compared exactly, so the clock must read the same here as inside
        // the two adds. For 24 hours the difference is 86,400,000 milliseconds, for 48 hours
        // 172,800,000.
        const std::int64_t now = Engine::Time::UtcNowMilliseconds();
        // The later reminder is added first, so the expected list, 5 before 6, is not the order of
        // adding.
        s.AddNotification(LocalNotificationType::NextDayLaunch48, 48h, "");
        s.AddNotification(LocalNotificationType::NextDayLaunch24, 24h, "");
        std::vector<Sdk::Notifications::ScheduledNotification> pending = desktop.Pending();
        ASSERT_EQ(pending.size(), 2u);
        EXPECT_EQ(pending[0].id, 5);
        EXPECT_EQ(pending[0].title, "Bereit zum Hüpfen?");
        EXPECT_EQ(pending[0].dueUtcMilliseconds, now + 24 * 3600 * 1000LL);
        EXPECT_EQ(pending[1].id, 6);
        EXPECT_EQ(pending[1].dueUtcMilliseconds, now + 48 * 3600 * 1000LL);
        EXPECT_TRUE(std::filesystem::exists(data / Sdk::Notifications::DesktopNotifications::FILE_NAME));
        s.RemoveNotification(LocalNotificationType::NextDayLaunch48);
        EXPECT_EQ(desktop.Pending().size(), 1u);
        s.CancelAllLocalNotification();
        EXPECT_TRUE(desktop.Pending().empty());
    }
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up does not fail the test.
    std::filesystem::remove_all(data, ec);
}
