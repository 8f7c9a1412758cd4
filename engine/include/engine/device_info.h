#pragma once
// What the game may know about the device it runs on: the system language, the platform, the
// application's package identifier, a random per-install identifier, and a few plain facts
// (model, operating system, memory, processors) for bug reports.
//
// Nothing here is a hardware fingerprint. The install id is a random UUID made on first use and
// kept in its own file in the data folder; it is a secret in the sense that it must never be
// logged or shown in the clear.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class RuntimePlatform { Linux, Windows, MacOS, Android, IPhone, Unknown };

// "Linux", "Windows", "macOS", "Android", "iOS" or "Unknown".
const char* PlatformName(RuntimePlatform platform);

class DeviceInfo {
public:
    // --- Language -------------------------------------------------------------------------
    // The English name of the system language ("English", "French", "Portuguese", "Thai", ...),
    // or "Unknown" when the language is not in the engine's table or the system names none.
    // Regional variants share their language's name: "pt-BR" and "pt-PT" are both "Portuguese",
    // "es-419" and "es-ES" both "Spanish"; read SystemLocaleCode() when the region matters.
    static std::string SystemLanguage();
    // The name of the first of the system's languages (SystemLocaleCodes) that `offered`
    // accepts; the first language's name when it accepts none.
    static std::string SystemLanguage(const std::function<bool(const std::string&)>& offered);
    // The system locale as a BCP 47-like code: language in lower case, region in upper case
    // ("pt-BR", "fr", "es-419"); empty when the system names none. The first of SystemLocaleCodes.
    static std::string SystemLocaleCode();
    // The system's languages, most wanted first. The override alone when one is set; otherwise
    // as gettext finds them: the entries of LANGUAGE (a colon-separated list), unless the
    // locale is C, then the locale from LC_ALL, LC_MESSAGES or LANG (the first one set); SDL's
    // preferred locales when the environment names none.
    static std::vector<std::string> SystemLocaleCodes();
    // Replaces the system locale for this run (the harness's --lang CODE). Accepts "fr",
    // "pt-BR", "pt_BR", "fr_FR.UTF-8"; an empty code removes the override.
    static void SetLanguageOverride(std::string_view code);
    static void ClearLanguageOverride() { SetLanguageOverride({}); }
    static bool HasLanguageOverride();

    // The English name for a locale code, by the table above ("th" -> "Thai"); "Unknown" for
    // codes the table does not know.
    static std::string LanguageNameForCode(std::string_view code);
    // "pt_br.UTF-8" -> "pt-BR", "FR" -> "fr"; empty for text that is no locale code.
    static std::string NormalizeLocaleCode(std::string_view code);

    // --- Platform and package --------------------------------------------------------------
    static RuntimePlatform Platform();
    // Whether a touch screen is there to steer with (phones, touch laptops); false without a
    // display (headless) or with mouse and keyboard only. SetTouchScreenOverride decides instead
    // (tests); nullopt returns to asking the system.
    static bool HasTouchScreen();
    static void SetTouchScreenOverride(std::optional<bool> hasTouchScreen);
    static const char* PlatformName() { return Engine::PlatformName(Platform()); }
    // The application's package identifier, used for the app store page. Set by the game from
    // its settings; "com.skyhop.game" until then. Only letters, digits, '.' and '_' are
    // accepted (it becomes part of an address); anything else is refused with a warning.
    static const std::string& PackageIdentifier();
    static bool SetPackageIdentifier(std::string_view identifier);

    // --- Install id ------------------------------------------------------------------------
    // A random UUID version 4 ("xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", lower case), made from
    // std::random_device on first use and kept in the file INSTALL_ID_FILE of the data folder.
    // Stable across calls and launches; a damaged file is replaced with a new id (one warning).
    // Never log or display it.
    static std::string InstallId();
    // Drops the copy held in memory, so the next InstallId() reads the file again.
    static void ForgetInstallId();
    static bool IsUuid(std::string_view text);
    static constexpr const char* INSTALL_ID_FILE = "install_id";

    // --- Facts for bug reports -------------------------------------------------------------
    // The machine's product name where the system tells it, and its architecture
    // ("ThinkPad X1 Carbon (x86_64)", or "x86_64").
    static std::string DeviceModel();
    // The distribution's name and the kernel ("Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18").
    static std::string OperatingSystem();
    // Physical memory in megabytes (0 when unknown) and the number of logical processors.
    static std::uint64_t SystemMemoryMb();
    static int ProcessorCount();
};

}  // namespace Engine
