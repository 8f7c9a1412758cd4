#pragma once
// The platform's tracking-authorization prompt. Platforms with a prompt ask the user and answer
// later with the status's name; the desktop has no such prompt, so the answer "NotDetermined"
// comes at once, inside the request. Main thread only.

#include <functional>
#include <string>

namespace Sdk::Tracking {

class TrackingPrompt {
public:
    // Answered with one of "NotDetermined", "Restricted", "Denied", "Authorized".
    using Answer = std::function<void(const std::string& statusName)>;

    // Asks for authorization; `forceShow` asks again even when the user has already answered.
    static void RequestAuthorization(Answer answer, bool forceShow);
    // True where the platform shows a real prompt (never on the desktop).
    static bool HasPrompt();
    static int Requests();
};

}  // namespace Sdk::Tracking
