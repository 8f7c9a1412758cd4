/*
 * Keeps a list of scheduled notifications in memory, mirrors it to a JSON file and shows entries
 * when their time comes. Public calls load the file first if that has not happened yet, change the
 * list and save it whole. A hidden driver component calls Tick each frame, which takes the due
 * entries out of the list, saves, and hands them to Present. Present uses a replacement presenter
 * if one is set, otherwise libnotify, otherwise the log. libnotify is looked up at run time, and
 * the outcome of that lookup is kept for the rest of the run.
 */
#include "sdk/notifications/desktop_notifications.h"

#include "engine/component.h"
#include "engine/data_folder.h"
#include "engine/game_object.h"
#include "engine/json_number.h"
#include "engine/log.h"
#include "engine/shared_library.h"
#include "engine/time.h"
#include "engine/world.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#ifdef SKYHOP_HAVE_LIBNOTIFY
#include <libnotify/notify.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace Sdk::Notifications {

// Shows due notifications once a frame from a hidden object that survives scene loads.
class DesktopNotificationsDriver final : public Engine::Component {
public:
    explicit DesktopNotificationsDriver(DesktopNotifications* plugin)
        : plugin(plugin)
    {
    }
    void Update() override
    {
        // Null once the plugin's destructor has detached it, in case an update still reaches this
        // object.
        if (plugin) plugin->Tick();
    }
    DesktopNotifications* plugin;
};

namespace {

constexpr int HIDE_IN_HIERARCHY_AND_DONT_SAVE = 61;
constexpr int FILE_VERSION = 1;

// The keys must match those FromJson reads: renaming one here, the two icons aside, makes the next
// load treat the whole file as damaged.
nlohmann::json ToJson(const ScheduledNotification& n)
{
    return {{"id", n.id}, {"title", n.title}, {"message", n.message},
        {"smallIconColor", {n.smallIconColor.r, n.smallIconColor.g, n.smallIconColor.b, n.smallIconColor.a}},
        {"smallIcon", n.smallIcon}, {"largeIcon", n.largeIcon},
        {"scheduledUtcMilliseconds", n.scheduledUtcMilliseconds}, {"dueUtcMilliseconds", n.dueUtcMilliseconds}};
}

// A number the field can hold; throws otherwise (a number out of range is as damaged as text).
template <class T, class Key> T Number(const nlohmann::json& j, Key key)
{
    std::optional<T> number = Engine::Json::NumberAs<T>(j.at(key));
    if (!number) throw std::runtime_error("a number is missing or out of range");
    return *number;
}

// Throws nlohmann's exceptions on a field of the wrong kind.
ScheduledNotification FromJson(const nlohmann::json& j)
{
    ScheduledNotification n;
    n.id = Number<int>(j, "id");
    n.title = j.at("title").get<std::string>();
    n.message = j.at("message").get<std::string>();
    const nlohmann::json& color = j.at("smallIconColor");
    if (!color.is_array() || color.size() != 4) throw std::runtime_error("smallIconColor is not four numbers");
    n.smallIconColor
        = {Number<float>(color, 0), Number<float>(color, 1), Number<float>(color, 2), Number<float>(color, 3)};
    // The icons are the only optional fields: an entry without them gets the defaults instead of
    // failing the file.
    n.smallIcon = j.value("smallIcon", std::string(NotificationRequest::DEFAULT_SMALL_ICON));
    n.largeIcon = j.value("largeIcon", std::string(NotificationRequest::DEFAULT_LARGE_ICON));
    n.scheduledUtcMilliseconds = Number<std::int64_t>(j, "scheduledUtcMilliseconds");
    n.dueUtcMilliseconds = Number<std::int64_t>(j, "dueUtcMilliseconds");
    return n;
}

std::string UtcText(std::int64_t utcMilliseconds)
{
    Engine::DateTime t = Engine::Time::ToUtc(utcMilliseconds);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02} UTC", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

std::string DurationText(std::int64_t milliseconds)
{
    if (milliseconds <= 0) return "due";
    // Rounded up to whole seconds, so a notification not yet due never reads as 0:00:00. 1 ms
    // gives 0:00:01, and 3661500 ms gives 3662 s, shown as 1:01:02.
    std::int64_t seconds = (milliseconds + 999) / 1000;
    return fmt::format("in {}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

#ifdef SKYHOP_HAVE_LIBNOTIFY
// libnotify, opened when a notification is first due: linked, it and GLib's object system would
// load at exec, ahead of the window's first frame. Null when the library is not installed.
struct Libnotify {
    decltype(&notify_init) init;
    decltype(&notify_get_server_info) getServerInfo;
    decltype(&notify_notification_new) notificationNew;
    decltype(&notify_notification_show) notificationShow;
    decltype(&g_object_unref) objectUnref;
    decltype(&g_error_free) errorFree;
    decltype(&g_free) free;
};

const Libnotify* LoadLibnotify()
{
    // Tried once per run; a failure is remembered as well, so its log line appears once and later
    // calls get null.
    static const std::optional<Libnotify> loaded = []() -> std::optional<Libnotify> {
        const Engine::SharedLibrary library("libnotify.so.4");
        if (!library.Opened()) {
            Engine::Log::Info("[Notifications] No desktop notifications: {}", library.Error());
            return std::nullopt;
        }
        Libnotify l{};
        // All seven functions or none: the chain stops at the first missing name and the partly
        // filled table is dropped, so callers need not check single pointers.
        const bool found = library.Find(l.init, "notify_init") && library.Find(l.getServerInfo, "notify_get_server_info")
            && library.Find(l.notificationNew, "notify_notification_new")
            && library.Find(l.notificationShow, "notify_notification_show")
            && library.Find(l.objectUnref, "g_object_unref") && library.Find(l.errorFree, "g_error_free")
            && library.Find(l.free, "g_free");
        if (found) return l;
        Engine::Log::Warning("[Notifications] No desktop notifications: libnotify.so.4 lacks a function the game uses");
        return std::nullopt;
    }();
    return loaded ? &*loaded : nullptr;
}

// Looks for the bus without connecting to it: first the address variable, where empty counts as
// unset, then a "bus" entry in the runtime folder. The error_code overload makes a folder that
// cannot be examined count as no bus instead of throwing.
bool SessionBusExists()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    return runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec);
}
#endif

bool ShowOnDesktop(const ScheduledNotification& n)
{
#ifdef SKYHOP_HAVE_LIBNOTIFY
    if (!DesktopNotifications::DesktopServiceAvailable()) return false;
    // Cannot be null here: DesktopServiceAvailable returns true only after LoadLibnotify has
    // returned a table.
    const Libnotify& notify = *LoadLibnotify();
    NotifyNotification* notification = notify.notificationNew(n.title.c_str(), n.message.c_str(), "dialog-information");
    GError* error = nullptr;
    bool shown = notify.notificationShow(notification, &error);
    if (error) {
        Engine::Log::Warning(
            "[Notifications] The desktop notification service refused a notification: {}", error->message);
        // The error belongs to the caller, and its message lives inside it, so it is freed only
        // after the log line.
        notify.errorFree(error);
    }
    // Drops this function's reference; the notification on screen is held by the desktop service,
    // not by this object.
    notify.objectUnref(notification);
    return shown;
#else
    (void)n;
    return false;
#endif
}

}  // namespace

DesktopNotifications::DesktopNotifications(std::filesystem::path storeFile)
    : _file(std::move(storeFile))
{
}

// Clears the driver's pointer before destroying its object, so an update that still arrives finds
// null, not a dead plugin. Without a current world the driver is left alone.
DesktopNotifications::~DesktopNotifications()
{
    if (Engine::World::HasCurrent())
        if (DesktopNotificationsDriver* driver = _driver.Get()) {
            driver->plugin = nullptr;
            Engine::GameObject::Destroy(&driver->GetGameObject());
        }
}

DesktopNotifications& DesktopNotifications::Shared()
{
    // Allocated and not deleted, so its destructor does not run among the other statics at exit.
    static DesktopNotifications* shared = new DesktopNotifications();
    return *shared;
}

bool DesktopNotifications::DesktopServiceAvailable()
{
#ifdef SKYHOP_HAVE_LIBNOTIFY
    // Asked once: without a session bus GLib would try to start one, which a game must not do.
    static const bool available = [] {
        // Each step needs the one before: a bus, then the library, then its initialization. The
        // server query comes last because the library can initialize while no notification service
        // is answering.
        if (!SessionBusExists()) return false;
        const Libnotify* notify = LoadLibnotify();
        if (!notify || !notify->init("Skyhop")) return false;
        char *name = nullptr, *vendor = nullptr, *version = nullptr, *specVersion = nullptr;
        bool answered = notify->getServerInfo(&name, &vendor, &version, &specVersion);
        // Freed whether or not the service answered: the pointers start as null, which g_free
        // accepts.
        notify->free(name);
        notify->free(vendor);
        notify->free(version);
        notify->free(specVersion);
        return answered;
    }();
    return available;
#else
    return false;
#endif
}

const std::filesystem::path& DesktopNotifications::File()
{
    if (_file.empty()) _file = Engine::DataFolder::Path() / FILE_NAME;
    return _file;
}

// Fills _pending from the file on the first call; later calls return at once, so from then on the
// list in memory is what counts. A missing file means an empty list. One bad entry condemns the
// whole file: the entries read before it are dropped too, so a half-read list is never kept.
void DesktopNotifications::Load()
{
    if (_loaded) return;
    // Set before reading, so a failed load is not tried again and cannot overwrite notifications
    // added since.
    _loaded = true;
    _pending.clear();
    std::error_code ec;
    if (!std::filesystem::exists(File(), ec)) return;
    std::ifstream in(File(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string problem;
    try {
        nlohmann::json json = nlohmann::json::parse(text.str());
        // A version that is not a number gives an empty optional, which differs from FILE_VERSION
        // and is refused. A missing list throws from at() and ends in the same handler.
        if (!json.is_object() || !json.contains("version")
            || Engine::Json::NumberAs<int>(json["version"]) != FILE_VERSION || !json.at("notifications").is_array())
            throw std::runtime_error("not a notifications file of this version");
        for (const nlohmann::json& entry : json.at("notifications")) _pending.push_back(FromJson(entry));
    } catch (const std::exception& e) {
        problem = e.what();
    }
    if (problem.empty()) return;
    _pending.clear();
    std::string moveError;
    std::optional<std::filesystem::path> aside = Engine::DataFolder::MoveAside(File(), {}, moveError);
    if (!aside)
        Engine::Log::Error("[Notifications] {} is damaged ({}) and cannot be moved aside ({}); starting with no pending "
                           "notifications",
            File().string(), problem, moveError);
    else
        Engine::Log::Error("[Notifications] {} is damaged ({}); moved it to {} and started with no pending notifications",
            File().string(), problem, aside->string());
}

// Writes the whole list each time. A failed write is only logged; _pending keeps its entries, and
// the next change tries to write them again.
void DesktopNotifications::Save()
{
    nlohmann::json list = nlohmann::json::array();
    for (const ScheduledNotification& n : _pending) list.push_back(ToJson(n));
    nlohmann::json json = {{"version", FILE_VERSION}, {"notifications", list}};
    if (!Engine::DataFolder::WriteFileAtomically(File(), json.dump(2)))
        Engine::Log::Error(
            "[Notifications] Cannot write {}; pending notifications are kept for this run only", File().string());
}

void DesktopNotifications::EnsureDriver()
{
    // Without a world there is nowhere to put the driver; a later Initialize or SendNotification
    // tries again. The same check replaces a driver that has been destroyed.
    if (_driver.IsAlive() || !Engine::World::HasCurrent()) return;
    Engine::GameObject* host = Engine::GameObject::Create("DesktopNotifications");
    host->hideFlags = HIDE_IN_HIERARCHY_AND_DONT_SAVE;
    host->DontDestroyOnLoad();
    _driver = host->AddComponent<DesktopNotificationsDriver>(this);
}

void DesktopNotifications::Initialize()
{
    Load();
    EnsureDriver();
}

void DesktopNotifications::SendNotification(const NotificationRequest& request)
{
    Load();
    EnsureDriver();
    // Dropping the old entry before adding the new one is what makes a repeated id a replacement.
    std::erase_if(_pending, [&](const ScheduledNotification& n) { return n.id == request.id; });
    std::int64_t now = Engine::Time::UtcNowMilliseconds();
    // Filled in the order the fields are declared; the neighbouring strings share a type, so a
    // swap would still compile. A delay of 5 s at now = 1000000 is due at 1005000.
    ScheduledNotification n{request.id, request.title, request.message, request.smallIconColor, request.smallIcon,
        request.largeIcon, now, now + request.delay.count()};
    _pending.push_back(std::move(n));
    Save();
}

void DesktopNotifications::CancelNotification(int id)
{
    Load();
    // The file is rewritten only if an entry was removed; an unknown id costs no write.
    if (std::erase_if(_pending, [id](const ScheduledNotification& n) { return n.id == id; }) > 0) Save();
}

void DesktopNotifications::CancelAllNotifications()
{
    Load();
    bool had = !_pending.empty();
    _pending.clear();
    // Written even when nothing was pending: another copy of the game may have left some.
    if (had || std::filesystem::exists(File())) Save();
}

// Sorts a copy, so _pending stays in the order of sending; entries due at the same moment keep
// that order.
std::vector<ScheduledNotification> DesktopNotifications::Pending()
{
    Load();
    std::vector<ScheduledNotification> list = _pending;
    std::stable_sort(list.begin(), list.end(), [](const ScheduledNotification& a, const ScheduledNotification& b) {
        return a.dueUtcMilliseconds < b.dueUtcMilliseconds;
    });
    return list;
}

std::vector<std::string> DesktopNotifications::DebugLines()
{
    std::vector<std::string> lines;
    std::int64_t now = Engine::Time::UtcNowMilliseconds();
    for (const ScheduledNotification& n : Pending())
        lines.push_back(fmt::format("#{} \"{}\" at {} ({})", n.id, n.title, UtcText(n.dueUtcMilliseconds),
            DurationText(n.dueUtcMilliseconds - now)));
    if (lines.empty()) lines.emplace_back("No pending notifications");
    return lines;
}

// A set presenter has the final word: if it returns false, neither the desktop nor the log is
// tried. The log line counts as not reaching the player.
bool DesktopNotifications::Present(const ScheduledNotification& n)
{
    if (_presenter) return _presenter(n);
    if (_desktopAllowed && ShowOnDesktop(n)) return true;
    Engine::Log::Info("[Notifications] Notification #{} is due: \"{}\" - \"{}\" (no desktop notification service)",
        n.id, n.title, n.message);
    return false;
}

// Moves the due entries to a local list, saves the rest, then shows the due ones, earliest first.
// One reading of the clock decides for the whole pass, and an entry due exactly now is included.
int DesktopNotifications::ShowDue()
{
    Load();
    std::int64_t now = Engine::Time::UtcNowMilliseconds();
    std::vector<ScheduledNotification> due;
    for (auto it = _pending.begin(); it != _pending.end();) {
        if (it->dueUtcMilliseconds <= now) {
            due.push_back(std::move(*it));
            // erase returns the following entry, so only the other branch advances the iterator.
            it = _pending.erase(it);
        } else {
            ++it;
        }
    }
    // Leaves before Save, so a frame with nothing due does not write the file.
    if (due.empty()) return 0;
    // Forgotten before they are shown: a crash while showing must not show them again forever.
    Save();
    std::stable_sort(due.begin(), due.end(), [](const ScheduledNotification& a, const ScheduledNotification& b) {
        return a.dueUtcMilliseconds < b.dueUtcMilliseconds;
    });
    // Walks the local list, so a presenter may send or cancel notifications without disturbing the
    // loop. The result is ignored: one that did not reach the player is not tried again.
    for (const ScheduledNotification& n : due) Present(n);
    return static_cast<int>(due.size());
}

}  // namespace Sdk::Notifications
