/*
 * Reports facts about the device and the installation: language, platform, touch input, install
 * id, hardware and system. Language queries take an override, the locale variables or SDL's
 * answer, normalise the codes and look up an English name. The install id is read from the data
 * folder, or created there, and then cached. Override, package identifier and cached id sit in one
 * shared State without a lock, so calls that change it must not overlap with others.
 */
#include "engine/device_info.h"

#include "engine/data_folder.h"
#include "engine/log.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace Engine {
namespace {

struct LanguageEntry {
    // Compared with a lower-case language part, so a new entry must be in lower case too. The
    // table is searched from the start, so its order does not affect the result.
    const char* code;
    const char* name;
};

// ISO 639 language subtags to the English names the game compares with. Several old or
// alternative subtags map to the same name (iw/he, in/id, nb/nn/no).
constexpr std::array LANGUAGES{
    LanguageEntry{"af", "Afrikaans"},
    LanguageEntry{"ar", "Arabic"},
    LanguageEntry{"az", "Azerbaijani"},
    LanguageEntry{"be", "Belarusian"},
    LanguageEntry{"bg", "Bulgarian"},
    LanguageEntry{"bn", "Bengali"},
    LanguageEntry{"bs", "Bosnian"},
    LanguageEntry{"ca", "Catalan"},
    LanguageEntry{"cs", "Czech"},
    LanguageEntry{"da", "Danish"},
    LanguageEntry{"de", "German"},
    LanguageEntry{"el", "Greek"},
    LanguageEntry{"en", "English"},
    LanguageEntry{"es", "Spanish"},
    LanguageEntry{"et", "Estonian"},
    LanguageEntry{"eu", "Basque"},
    LanguageEntry{"fa", "Persian"},
    LanguageEntry{"fi", "Finnish"},
    LanguageEntry{"fil", "Filipino"},
    LanguageEntry{"fo", "Faroese"},
    LanguageEntry{"fr", "French"},
    LanguageEntry{"ga", "Irish"},
    LanguageEntry{"gl", "Galician"},
    LanguageEntry{"he", "Hebrew"},
    LanguageEntry{"hi", "Hindi"},
    LanguageEntry{"hr", "Croatian"},
    LanguageEntry{"hu", "Hungarian"},
    LanguageEntry{"hy", "Armenian"},
    LanguageEntry{"id", "Indonesian"},
    LanguageEntry{"in", "Indonesian"},
    LanguageEntry{"is", "Icelandic"},
    LanguageEntry{"it", "Italian"},
    LanguageEntry{"iw", "Hebrew"},
    LanguageEntry{"ja", "Japanese"},
    LanguageEntry{"ka", "Georgian"},
    LanguageEntry{"kk", "Kazakh"},
    LanguageEntry{"km", "Khmer"},
    LanguageEntry{"ko", "Korean"},
    LanguageEntry{"lo", "Lao"},
    LanguageEntry{"lt", "Lithuanian"},
    LanguageEntry{"lv", "Latvian"},
    LanguageEntry{"mk", "Macedonian"},
    LanguageEntry{"mn", "Mongolian"},
    LanguageEntry{"ms", "Malay"},
    LanguageEntry{"my", "Burmese"},
    LanguageEntry{"nb", "Norwegian"},
    LanguageEntry{"nl", "Dutch"},
    LanguageEntry{"nn", "Norwegian"},
    LanguageEntry{"no", "Norwegian"},
    LanguageEntry{"pl", "Polish"},
    LanguageEntry{"pt", "Portuguese"},
    LanguageEntry{"ro", "Romanian"},
    LanguageEntry{"ru", "Russian"},
    LanguageEntry{"sk", "Slovak"},
    LanguageEntry{"sl", "Slovenian"},
    LanguageEntry{"sq", "Albanian"},
    LanguageEntry{"sr", "Serbian"},
    LanguageEntry{"sv", "Swedish"},
    LanguageEntry{"sw", "Swahili"},
    LanguageEntry{"ta", "Tamil"},
    LanguageEntry{"th", "Thai"},
    LanguageEntry{"tl", "Filipino"},
    LanguageEntry{"tr", "Turkish"},
    LanguageEntry{"uk", "Ukrainian"},
    LanguageEntry{"ur", "Urdu"},
    LanguageEntry{"uz", "Uzbek"},
    LanguageEntry{"vi", "Vietnamese"},
    LanguageEntry{"zh", "Chinese"},
};

constexpr const char* UNKNOWN_LANGUAGE = "Unknown";
constexpr const char* DEFAULT_PACKAGE_IDENTIFIER = "com.skyhop.game";

struct State {
    // Holds a normalised code; unset means that the system's languages apply.
    std::optional<std::string> languageOverride;
    std::string packageIdentifier = DEFAULT_PACKAGE_IDENTIFIER;
    std::optional<std::string> installId;
    // The folder the cached id came from. InstallId compares it with the current one to notice
    // that the data folder has changed.
    std::filesystem::path installIdFolder;
};

State& GetState()
{
    // Built on first use, so it is ready even for a call made while other static objects are being
    // constructed.
    static State state;
    return state;
}

// The character functions are undefined for negative values, which a plain char can have for bytes
// outside ASCII, hence the cast in each of these helpers.
bool IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Empty text passes, so callers that need at least one character check the length themselves.
bool AllOf(std::string_view text, bool (*test)(char))
{
    for (char c : text)
        if (!test(c)) return false;
    return true;
}

std::string Trim(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return std::string(text.substr(begin, end - begin));
}

// The first of the system's preferred locales, as SDL reports it ("pt_BR" style).
std::string SdlFirstLocale()
{
    // SDL allocates the list and the caller frees it. An entry with a null language ends it, so a
    // null in the first entry means an empty list.
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string code;
    if (locales[0].language) {
        code = locales[0].language;
        // The country may be missing; "pt" alone stays "pt", and with "BR" it becomes "pt-BR".
        if (locales[0].country) {
            code += '-';
            code += locales[0].country;
        }
    }
    SDL_free(locales);
    return code;
}

std::string NewUuid()
{
    std::random_device device;
    std::array<unsigned char, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        // Each call gives 32 random bits, which the inner loop spreads over four bytes.
        std::uint32_t word = device();
        for (std::size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<unsigned char>(word >> (8 * j));
    }
    // The high half becomes 4 and the low half stays random: 0xAB turns into 0x4B.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4: random
    // The top two bits become 10, so this byte starts with 8, 9, a or b in the text: 0xFF turns
    // into 0xBF.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char HEX[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 digits, 36 characters in all,
        // which is the form IsUuid accepts.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += HEX[bytes[i] >> 4];
        text += HEX[bytes[i] & 0x0F];
    }
    return text;
}

std::optional<std::string> ReadSmallFile(const std::filesystem::path& file)
{
    std::error_code ec;
    // The error_code overload reports failure instead of throwing, so a missing or unreadable path
    // just gives no value.
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // An id is 36 characters; anything much longer is damage, and there is no need to read it.
    std::string contents(256, '\0');
    // Reaching the end before 256 bytes sets the stream's fail state, which is expected here;
    // gcount says how much arrived, and the string is cut to that.
    in.read(contents.data(), static_cast<std::streamsize>(contents.size()));
    contents.resize(static_cast<std::size_t>(in.gcount()));
    return contents;
}

// Returns the stored id if it is a valid UUID and otherwise creates one and stores it. It returns
// an id even when the disk cannot be read or written.
std::string LoadOrCreateInstallId(const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / DeviceInfo::INSTALL_ID_FILE;
    std::error_code ec;
    const bool exists = std::filesystem::exists(file, ec);
    if (exists) {
        if (std::optional<std::string> contents = ReadSmallFile(file)) {
            // The id is stored with a newline after it, which has to go before the check for
            // exactly 36 characters.
            std::string id = Trim(*contents);
            if (DeviceInfo::IsUuid(id)) return id;
        }
        // The damaged text is not logged (it may be most of a real id); the file is kept.
        std::string error;
        // The old file is moved away before the new id is written, as the write below uses the
        // same name.
        std::optional<std::filesystem::path> kept = DataFolder::MoveAside(file, {}, error);
        Log::Warning("[DeviceInfo] The install id file is damaged; a new install id replaces it (the old file is {})",
            kept ? "kept as " + kept->filename().string() : "lost: " + error);
    }
    // If storing fails, the new id is still returned, and InstallId caches it for the rest of the
    // run.
    std::string id = NewUuid();
    if (!DataFolder::WriteFileAtomically(file, id + "\n"))
        Log::Warning("[DeviceInfo] Cannot store the install id; it will change at the next launch");
    return id;
}

std::string ReadOsReleaseName()
{
    // A path that cannot be opened yields no lines, so the loop goes on to the next one. The first
    // file with the key decides, even if its value is empty.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            constexpr std::string_view KEY = "PRETTY_NAME=";
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a prefix test.
            if (line.rfind(KEY, 0) != 0) continue;
            std::string value = Trim(std::string_view(line).substr(KEY.size()));
            // Quotes are removed only as a matching pair. The length check keeps a single quote
            // character from counting as both ends.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

}  // namespace

const char* PlatformName(RuntimePlatform platform)
{
    switch (platform) {
    case RuntimePlatform::Linux:
        return "Linux";
    case RuntimePlatform::Windows:
        return "Windows";
    case RuntimePlatform::MacOS:
        return "macOS";
    case RuntimePlatform::Android:
        return "Android";
    case RuntimePlatform::IPhone:
        return "iOS";
    case RuntimePlatform::Unknown:
        break;
    }
    return "Unknown";
}

// Brings the various spellings to one form, language-Script-REGION, and returns an empty string
// for anything that does not fit. "PT(BR)" becomes "pt-BR" and "zh_hans_cn" becomes "zh-Hans-CN".
std::string DeviceInfo::NormalizeLocaleCode(std::string_view code)
{
    // Drop a POSIX encoding or modifier ("fr_FR.UTF-8", "sr_RS@latin").
    if (std::size_t cut = code.find_first_of(".@"); cut != std::string_view::npos) code = code.substr(0, cut);
    // "PT(BR)" is how the game's own language codes write a region.
    std::string text;
    for (char c : code) {
        if (c == '(' || c == '_')
            text += '-';
        else if (c != ')')
            text += c;
    }
    std::vector<std::string> parts;
    // Splits at each dash and keeps empty parts, so "en--US" has an empty middle part and is
    // refused below. Even empty text yields one part, which makes front() valid.
    for (std::size_t begin = 0;;) {
        const std::size_t end = text.find('-', begin);
        parts.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    const std::string& language = parts.front();
    // The length limit also turns away the locale names "C" and "POSIX".
    if (language.size() < 2 || language.size() > 3 || !AllOf(language, IsAlpha)) return {};

    std::string result;
    for (char c : language) result += Lower(c);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::string part = parts[i];
        // One bad part rejects the whole code; it is not shortened to the parts that were good.
        if (part.empty() || part.size() > 8 || !AllOf(part, IsAlnum)) return {};
        // Length and character class alone decide what a part is. A three-digit region such as the
        // one in "es-419" passes through unchanged.
        if (part.size() == 2 && AllOf(part, IsAlpha)) {  // region: "BR"
            for (char& c : part) c = Upper(c);
        } else if (part.size() == 4 && AllOf(part, IsAlpha)) {  // script: "Hans"
            for (char& c : part) c = Lower(c);
            part[0] = Upper(part[0]);
        } else if (!(part.size() == 3 && AllOf(part, IsDigit))) {  // variants, lower case
            for (char& c : part) c = Lower(c);
        }
        result += '-';
        result += part;
    }
    return result;
}

std::string DeviceInfo::LanguageNameForCode(std::string_view code)
{
    const std::string normalized = NormalizeLocaleCode(code);
    // Without a dash, find returns npos and substr keeps the whole code. An invalid code leaves an
    // empty language, which matches no entry and ends as "Unknown".
    const std::string language = normalized.substr(0, normalized.find('-'));
    for (const LanguageEntry& entry : LANGUAGES)
        if (language == entry.code) return entry.name;
    return UNKNOWN_LANGUAGE;
}

// Lists the preferred locales, best first and without duplicates. The list can be empty, and
// callers have to allow for that.
std::vector<std::string> DeviceInfo::SystemLocaleCodes()
{
    State& state = GetState();
    // An override replaces the whole list, so no system language remains as a fallback.
    if (state.languageOverride) return {*state.languageOverride};
    auto variable = [](const char* name) -> std::string_view {
        const char* value = std::getenv(name);
        return value ? value : "";
    };
    // LC_ALL outranks LC_MESSAGES, which outranks LANG; a variable set to an empty value counts as
    // unset.
    std::string_view locale = variable("LC_ALL");
    if (locale.empty()) locale = variable("LC_MESSAGES");
    if (locale.empty()) locale = variable("LANG");
    // Cutting the encoding lets "C.UTF-8" be recognised as the plain C locale.
    std::string_view base = locale.substr(0, locale.find_first_of(".@"));
    const bool plainC = locale.empty() || base == "C" || base == "POSIX";

    std::vector<std::string> codes;
    auto add = [&](std::string_view code) {
        std::string normalized = NormalizeLocaleCode(code);
        // Invalid codes vanish here, and a repeated one keeps its first, more preferred place.
        if (!normalized.empty() && std::find(codes.begin(), codes.end(), normalized) == codes.end())
            codes.push_back(std::move(normalized));
    };
    // LANGUAGE is ignored under the C locale, as gettext does.
    if (!plainC) {
        std::string_view list = variable("LANGUAGE");
        for (std::size_t begin = 0; begin <= list.size();) {
            // After the last colon, find returns npos and min turns that into the list's end. For
            // "pt_BR:en" the pieces are 0 to 5 and 6 to 8, then `begin` is 9 and the loop stops.
            std::size_t end = std::min(list.find(':', begin), list.size());
            add(list.substr(begin, end - begin));
            begin = end + 1;
        }
        // Comes after the LANGUAGE entries as a last resort: "de:fr" with a locale of de_AT gives
        // de, fr, de-AT.
        add(locale);
    }
    // SDL is asked only when no locale variable is set. An explicit C locale therefore gives an
    // empty list, not the desktop's language.
    if (codes.empty() && locale.empty()) add(SdlFirstLocale());
    return codes;
}

std::string DeviceInfo::SystemLocaleCode()
{
    std::vector<std::string> codes = SystemLocaleCodes();
    return codes.empty() ? std::string() : codes.front();
}

std::string DeviceInfo::SystemLanguage() { return LanguageNameForCode(SystemLocaleCode()); }

std::string DeviceInfo::SystemLanguage(const std::function<bool(const std::string&)>& offered)
{
    std::vector<std::string> codes = SystemLocaleCodes();
    // Goes through the languages in order of preference and takes the first one the caller
    // accepts.
    for (const std::string& code : codes) {
        std::string name = LanguageNameForCode(code);
        if (offered(name)) return name;
    }
    // If none is accepted, the name of the first choice is returned anyway, so the caller may
    // receive a language it does not offer.
    return codes.empty() ? UNKNOWN_LANGUAGE : LanguageNameForCode(codes.front());
}

void DeviceInfo::SetLanguageOverride(std::string_view code)
{
    State& state = GetState();
    // An empty code removes the override and brings the system's languages back.
    if (code.empty()) {
        state.languageOverride.reset();
        return;
    }
    std::string normalized = NormalizeLocaleCode(code);
    if (normalized.empty()) {
        Log::Warning("[DeviceInfo] '{}' is not a language code; the system language stays", code);
        return;
    }
    // A well-formed code missing from the table is still stored; its name will then be "Unknown".
    if (LanguageNameForCode(normalized) == UNKNOWN_LANGUAGE)
        Log::Warning("[DeviceInfo] Language code '{}' is not a known language", normalized);
    state.languageOverride = std::move(normalized);
}

bool DeviceInfo::HasLanguageOverride() { return GetState().languageOverride.has_value(); }

namespace {
// While unset, HasTouchScreen detects the answer itself.
std::optional<bool> g_touchScreenOverride;
}  // namespace

bool DeviceInfo::HasTouchScreen()
{
    if (g_touchScreenOverride) return *g_touchScreenOverride;
    if (Platform() == RuntimePlatform::Android || Platform() == RuntimePlatform::IPhone) return true;
    // SDL's touch devices are consulted only once its video part is running. Before that the
    // answer is false, so it can change after start-up.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_GetNumTouchDevices() > 0;
}

void DeviceInfo::SetTouchScreenOverride(std::optional<bool> hasTouchScreen) { g_touchScreenOverride = hasTouchScreen; }

// Settled when compiling. Android has to be tested before Linux, because its compilers define
// __linux__ as well.
RuntimePlatform DeviceInfo::Platform()
{
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return RuntimePlatform::IPhone;
#else
    return RuntimePlatform::MacOS;
#endif
#elif defined(_WIN32)
    return RuntimePlatform::Windows;
#elif defined(__linux__)
    return RuntimePlatform::Linux;
#else
    return RuntimePlatform::Unknown;
#endif
}

const std::string& DeviceInfo::PackageIdentifier() { return GetState().packageIdentifier; }

bool DeviceInfo::SetPackageIdentifier(std::string_view identifier)
{
    // Accepts 1 to 255 letters, digits, dots and underscores. A refused value leaves the previous
    // identifier in place.
    const bool valid = !identifier.empty() && identifier.size() <= 255
        && AllOf(identifier, [](char c) { return IsAlnum(c) || c == '.' || c == '_'; });
    if (!valid) {
        Log::Warning(
            "[DeviceInfo] '{}' is not a package identifier; keeping '{}'", identifier, GetState().packageIdentifier);
        return false;
    }
    GetState().packageIdentifier = std::string(identifier);
    return true;
}

bool DeviceInfo::IsUuid(std::string_view text)
{
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The four dash positions follow from the group lengths 8, 4, 4 and 4. Elsewhere hex
        // digits of either case are accepted, and the version is not checked.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

std::string DeviceInfo::InstallId()
{
    State& state = GetState();
    const std::filesystem::path& folder = DataFolder::Path();
    // Loads on the first call and again whenever the data folder has changed, so an id from one
    // folder is not reported for another.
    if (!state.installId || state.installIdFolder != folder) {
        state.installId = LoadOrCreateInstallId(folder);
        state.installIdFolder = folder;
    }
    return *state.installId;
}

void DeviceInfo::ForgetInstallId()
{
    State& state = GetState();
    // Drops only the cached copy. The file stays, so the next InstallId call reads the same id
    // back if it was stored.
    state.installId.reset();
    state.installIdFolder.clear();
}

std::string DeviceInfo::DeviceModel()
{
    utsname names{};
    std::string machine = ::uname(&names) == 0 ? names.machine : "";
    std::string product;
    // Systems without this DMI entry give no product name, and the machine type from uname stands
    // alone.
    if (std::optional<std::string> text = ReadSmallFile("/sys/devices/virtual/dmi/id/product_name"))
        product = Trim(*text);
    if (product.empty()) return machine.empty() ? "Unknown" : machine;
    return machine.empty() ? product : product + " (" + machine + ")";
}

std::string DeviceInfo::OperatingSystem()
{
    utsname names{};
    std::string kernel;
    if (::uname(&names) == 0) kernel = std::string(names.sysname) + " " + names.release;
    std::string distribution = ReadOsReleaseName();
    // Falls back step by step: distribution with kernel, either one alone, and finally the
    // platform's name.
    if (distribution.empty()) return kernel.empty() ? PlatformName() : kernel;
    return kernel.empty() ? distribution : distribution + ", " + kernel;
}

std::uint64_t DeviceInfo::SystemMemoryMb()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 for a value it does not know, so 0 here means that the memory size is
    // unknown.
    if (pages <= 0 || pageSize <= 0) return 0;
    // Both factors are widened before multiplying, since the byte count may not fit a 32-bit long.
    // 4194304 pages of 4096 bytes give 16384.
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / (1024u * 1024u);
}

int DeviceInfo::ProcessorCount()
{
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    // Counts the processors now online and reports 1 when the system gives no number, so the
    // result can be used as a divisor.
    return count > 0 ? static_cast<int>(count) : 1;
}

}  // namespace Engine
