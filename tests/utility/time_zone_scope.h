#pragma once
// Sets the process time zone for one test and puts the previous one back afterwards.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace TestSupport {

class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* zone)
    {
        if (const char* old = std::getenv("TZ")) _previous = old;
        Set(zone);
    }
    ~TimeZoneScope()
    {
        if (_previous) {
            setenv("TZ", _previous->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

    static void Set(const char* zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> _previous;
};

}  // namespace TestSupport
