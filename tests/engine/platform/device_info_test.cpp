/*
 * Checks the facts DeviceInfo reports: locale codes and language names, platform, package
 * identifier, hardware figures and the install id. The language override, the package identifier
 * and the install id held in memory outlive a single call, so tests that touch them clear or
 * restore them. Language tests set environment variables through a scoped guard, then read the
 * locale back as a code and as an English name. Install id tests point DataFolder at a temporary
 * folder, make DeviceInfo forget the id it holds, and compare what InstallId returns with the file
 * in that folder.
 */
#include "engine/data_folder.h"
#include "engine/device_info.h"
#include "engine/log.h"
#include "fakes/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Engine::DeviceInfo;
using Engine::LogCapture;
using Engine::LogLevel;

struct CodeCase {
    const char* code;
    const char* expected;
};

class LanguageNameTest : public testing::TestWithParam<CodeCase> { };

TEST_P(LanguageNameTest, NamesTheLanguageOfTheCode)
{
    EXPECT_EQ(DeviceInfo::LanguageNameForCode(GetParam().code), GetParam().expected) << GetParam().code;
}

// Region, script and encoding do not affect the name: "fr_FR.UTF-8" and "fr" both give French, and
// "TH" shows that letter case does not matter. The older code "iw" still gives Hebrew. A full word
// such as "french" is not a code, so it gives Unknown, as do "C" and "POSIX".
INSTANTIATE_TEST_SUITE_P(Codes, LanguageNameTest,
    testing::Values(CodeCase{"en", "English"}, CodeCase{"en-US", "English"}, CodeCase{"fr", "French"},
        CodeCase{"fr_FR.UTF-8", "French"}, CodeCase{"ru-RU", "Russian"}, CodeCase{"de_DE", "German"},
        CodeCase{"es-ES", "Spanish"}, CodeCase{"es-419", "Spanish"}, CodeCase{"es_MX", "Spanish"},
        CodeCase{"pt-BR", "Portuguese"}, CodeCase{"pt_PT", "Portuguese"}, CodeCase{"tr", "Turkish"},
        CodeCase{"th-TH", "Thai"}, CodeCase{"TH", "Thai"}, CodeCase{"it", "Italian"}, CodeCase{"ja-JP", "Japanese"},
        CodeCase{"zh-Hans-CN", "Chinese"}, CodeCase{"uk", "Ukrainian"}, CodeCase{"iw", "Hebrew"},
        CodeCase{"nb-NO", "Norwegian"}, CodeCase{"xx", "Unknown"}, CodeCase{"", "Unknown"}, CodeCase{"C", "Unknown"},
        CodeCase{"POSIX", "Unknown"}, CodeCase{"12", "Unknown"}, CodeCase{"french", "Unknown"}));

class NormalizeLocaleTest : public testing::TestWithParam<CodeCase> { };

TEST_P(NormalizeLocaleTest, WritesTheCodeTheUsualWay)
{
    EXPECT_EQ(DeviceInfo::NormalizeLocaleCode(GetParam().code), GetParam().expected) << GetParam().code;
}

// The language becomes lower case, the script title case and the region upper case, joined by
// hyphens, so "zh_hans_cn" becomes "zh-Hans-CN". An encoding or an "@" modifier is dropped:
// "sr_RS@latin" becomes "sr-RS". A malformed later part voids the whole code instead of being cut
// off, so "fr-" gives an empty string and not "fr".
INSTANTIATE_TEST_SUITE_P(Codes, NormalizeLocaleTest,
    testing::Values(CodeCase{"pt_br.UTF-8", "pt-BR"}, CodeCase{"FR", "fr"}, CodeCase{"zh_hans_cn", "zh-Hans-CN"},
        CodeCase{"es-419", "es-419"}, CodeCase{"PT(BR)", "pt-BR"}, CodeCase{"sr_RS@latin", "sr-RS"},
        CodeCase{"C.UTF-8", ""}, CodeCase{"english", ""}, CodeCase{"fr-", ""}, CodeCase{"fr-F R", ""}));

TEST(DeviceInfoLanguage, EveryLanguageTheGameOffersHasItsName)
{
    const CodeCase offered[] = {{"en", "English"}, {"ru", "Russian"}, {"de", "German"}, {"es", "Spanish"},
        {"fr", "French"}, {"pt", "Portuguese"}, {"tr", "Turkish"}, {"th", "Thai"}};
    for (const CodeCase& language : offered)
        EXPECT_EQ(DeviceInfo::LanguageNameForCode(language.code), language.expected);
}

// Sets the locale variables SDL reads for the span of a test, and puts them back afterwards.
class ScopedLocaleEnvironment {
public:
    explicit ScopedLocaleEnvironment(const char* lang)
    {
        // All four variables are removed before LANG is set, because an LC_ALL or LANGUAGE
        // inherited from the shell would win over the LANG under test.
        for (const char* name : NAMES) {
            const char* value = std::getenv(name);
            // The value is copied before unsetenv, since the pointer from getenv need not stay
            // valid once the environment changes. An empty optional means the variable was unset,
            // which differs from being set to an empty value.
            _saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("LANG", lang, 1);
    }
    ~ScopedLocaleEnvironment()
    {
        // A variable that was unset before is removed again instead of being set to an empty
        // value, so the tests that follow see the environment they would have seen without this
        // one.
        for (const auto& [name, value] : _saved) {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    }

private:
    static constexpr const char* NAMES[] = {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"};
    // The first element points at a string literal from NAMES, so it stays valid for the life of
    // the guard.
    std::vector<std::pair<const char*, std::optional<std::string>>> _saved;
};

TEST(DeviceInfoLanguage, SystemLanguageComesFromThePreferredLocale)
{
    // An override left in place would hide the environment, so it is cleared before the locale is
    // read.
    DeviceInfo::ClearLanguageOverride();
    ScopedLocaleEnvironment locale("th_TH.UTF-8");
    EXPECT_EQ(DeviceInfo::SystemLocaleCode(), "th-TH");
    EXPECT_EQ(DeviceInfo::SystemLanguage(), "Thai");
}

// The system language as gettext finds it: LANGUAGE (unless the locale is C), then LC_ALL,
// LC_MESSAGES, LANG.
TEST(DeviceInfoLanguage, TheLocaleVariablesAreReadAsGettextReadsThem)
{
    struct Case {
        const char* lang;
        // Variables set on top of LANG. Names used here must also be in
        // ScopedLocaleEnvironment::NAMES, or they would leak into later tests.
        std::vector<std::pair<const char*, const char*>> more;
        const char* code;
        const char* language;
        const char* offeredLanguage;  // the first that Thai / French / English accepts, else the first
    };
    // With LANGUAGE "sv:th:fr" the plain query takes the first entry, Swedish, while the filtered
    // one passes over it and takes Thai. German, Turkish and Portuguese fail the filter with no
    // accepted alternative, so the first language comes back anyway. In the last two rows the
    // locale is C, through LANG or through LC_ALL, so LANGUAGE "fr" is ignored.
    const std::vector<Case> cases = {
        {"en_US.UTF-8", {{"LC_ALL", "de_DE.UTF-8"}}, "de-DE", "German", "German"},
        {"en_US.UTF-8", {{"LC_MESSAGES", "fr_FR.UTF-8"}}, "fr-FR", "French", "French"},
        {"en_US.UTF-8", {{"LC_ALL", "tr_TR.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "tr-TR", "Turkish", "Turkish"},
        {"pt_BR.UTF-8", {}, "pt-BR", "Portuguese", "Portuguese"},
        {"en_US.UTF-8", {{"LANGUAGE", "sv:th:fr"}}, "sv", "Swedish", "Thai"},
        {"de_DE.UTF-8", {{"LANGUAGE", "fr"}}, "fr", "French", "French"},
        {"C.UTF-8", {{"LANGUAGE", "fr"}}, "", "Unknown", "Unknown"},
        {"de_DE.UTF-8", {{"LC_ALL", "C"}, {"LANGUAGE", "fr"}}, "", "Unknown", "Unknown"},
    };
    // The filter is given the English language name, not the locale code.
    auto offered = [](const std::string& name) { return name == "Thai" || name == "French" || name == "English"; };
    DeviceInfo::ClearLanguageOverride();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        ScopedLocaleEnvironment locale(c.lang);
        // This must follow the guard's construction, which would otherwise unset these variables
        // again. The guard's destructor also undoes them.
        for (const auto& [name, value] : c.more) ::setenv(name, value, 1);
        EXPECT_EQ(DeviceInfo::SystemLocaleCode(), c.code);
        EXPECT_EQ(DeviceInfo::SystemLanguage(), c.language);
        EXPECT_EQ(DeviceInfo::SystemLanguage(offered), c.offeredLanguage);
    }
}

TEST(DeviceInfoLanguage, PlainCLocaleIsUnknown)
{
    DeviceInfo::ClearLanguageOverride();
    ScopedLocaleEnvironment locale("C.UTF-8");
    EXPECT_EQ(DeviceInfo::SystemLanguage(), "Unknown");
}

TEST(DeviceInfoLanguage, OverrideReplacesTheSystemLocale)
{
    // German is not among the override cases, so an answer taken from the environment by mistake
    // would show up as a mismatch. It also gives the last check a known language to fall back to.
    ScopedLocaleEnvironment locale("de_DE.UTF-8");
    const CodeCase cases[] = {{"fr", "French"}, {"pt-BR", "Portuguese"}, {"pt_PT", "Portuguese"}, {"es-419", "Spanish"},
        {"th", "Thai"}, {"tr", "Turkish"}};
    for (const CodeCase& c : cases) {
        DeviceInfo::SetLanguageOverride(c.code);
        EXPECT_TRUE(DeviceInfo::HasLanguageOverride());
        EXPECT_EQ(DeviceInfo::SystemLanguage(), c.expected) << c.code;
        // The override is reported in normalized form: "pt_PT" is read back as "pt-PT".
        EXPECT_EQ(DeviceInfo::SystemLocaleCode(), DeviceInfo::NormalizeLocaleCode(c.code));
    }
    DeviceInfo::ClearLanguageOverride();
    EXPECT_FALSE(DeviceInfo::HasLanguageOverride());
    EXPECT_EQ(DeviceInfo::SystemLanguage(), "German");
}

TEST(DeviceInfoLanguage, OverrideThatIsNoCodeIsIgnoredWithAWarning)
{
    // A valid override goes in first, so the test can tell that the rejected "--lang" leaves the
    // earlier value in place and does not clear it.
    DeviceInfo::SetLanguageOverride("ru");
    // Capturing starts after the valid override, so the count covers just the rejected one.
    LogCapture log;
    DeviceInfo::SetLanguageOverride("--lang");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(DeviceInfo::SystemLanguage(), "Russian");
    DeviceInfo::ClearLanguageOverride();
}

TEST(DeviceInfoLanguage, OverrideWithAnUnknownLanguageIsKeptAndWarned)
{
    LogCapture log;
    // "xx" has the shape of a code but no known name. Unlike "--lang" it is accepted, and the
    // warning is the sign that the name will be Unknown.
    DeviceInfo::SetLanguageOverride("xx");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(DeviceInfo::SystemLanguage(), "Unknown");
    DeviceInfo::ClearLanguageOverride();
}

TEST(DeviceInfoPlatform, DesktopIsLinux)
{
    EXPECT_EQ(DeviceInfo::Platform(), Engine::RuntimePlatform::Linux);
    EXPECT_STREQ(DeviceInfo::PlatformName(), "Linux");
}

TEST(DeviceInfoPackage, DefaultSetAndRefused)
{
    // This expects the default, so a test that changes the identifier has to put it back, as the
    // last line here does.
    EXPECT_EQ(DeviceInfo::PackageIdentifier(), "com.skyhop.game");
    EXPECT_TRUE(DeviceInfo::SetPackageIdentifier("com.example.other_game"));
    EXPECT_EQ(DeviceInfo::PackageIdentifier(), "com.example.other_game");
    for (const char* bad : {"", "com.example&x=1", "com example", "com/example"}) {
        // A new capture for each identifier keeps the expected count at one per refusal.
        LogCapture log;
        EXPECT_FALSE(DeviceInfo::SetPackageIdentifier(bad)) << bad;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << bad;
        // A refused identifier leaves the last accepted one in force; it does not fall back to the
        // default.
        EXPECT_EQ(DeviceInfo::PackageIdentifier(), "com.example.other_game");
    }
    DeviceInfo::SetPackageIdentifier("com.skyhop.game");
}

TEST(DeviceInfoFacts, BugReportFactsAreFilledIn)
{
    EXPECT_FALSE(DeviceInfo::DeviceModel().empty());
    // The check looks for "Linux" anywhere in the text, so the rest of the wording may vary
    // between machines.
    EXPECT_NE(DeviceInfo::OperatingSystem().find("Linux"), std::string::npos) << DeviceInfo::OperatingSystem();
    EXPECT_GT(DeviceInfo::SystemMemoryMb(), 0u);
    EXPECT_GE(DeviceInfo::ProcessorCount(), 1);
}

// Each test gets data folders of its own, and the in-memory id is dropped before and after.
class InstallIdTest : public testing::Test {
protected:
    void SetUp() override
    {
        _root = SkyhopTest::UniqueTempPath("skyhop_install_id");
        // Anything already at this path is removed, since a leftover id file would break the test
        // that expects none.
        std::filesystem::remove_all(_root);
        UseFolder("a");
    }
    void TearDown() override
    {
        // The id in memory belongs to a folder that is about to be deleted, so it must not reach
        // the next test.
        DeviceInfo::ForgetInstallId();
        std::filesystem::remove_all(_root);
    }

    // Switches the data folder and then forgets the id in memory, so the next InstallId call has
    // to consult the new folder. Without the second step it could answer with the previous
    // folder's id.
    std::filesystem::path UseFolder(const std::string& name)
    {
        Engine::DataFolder::SetPath(_root / name);
        DeviceInfo::ForgetInstallId();
        return _root / name;
    }
    std::filesystem::path IdFile() const { return Engine::DataFolder::Path() / DeviceInfo::INSTALL_ID_FILE; }
    // Returns the whole file, line ending included. A file that cannot be opened gives an empty
    // string.
    std::string ReadIdFile() const
    {
        std::ifstream in(IdFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void WriteIdFile(const std::string& contents) const
    {
        // Binary mode writes the bytes exactly as given, which the damaged contents need. An
        // output stream does not create folders, so the data folder must already exist.
        std::ofstream out(IdFile(), std::ios::binary | std::ios::trunc);
        out << contents;
    }

    std::filesystem::path _root;
};

TEST_F(InstallIdTest, CreatedOnFirstUseAsARandomUuid)
{
    // Shows that selecting a folder does not create the id by itself; the InstallId call below
    // does.
    ASSERT_FALSE(std::filesystem::exists(IdFile()));
    const std::string id = DeviceInfo::InstallId();
    EXPECT_TRUE(DeviceInfo::IsUuid(id)) << "not a UUID";
    // The hyphens of a UUID sit at indexes 8, 13, 18 and 23, so 14 and 19 are the first characters
    // of the third and fourth groups.
    EXPECT_EQ(id[14], '4');                                          // version 4
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos);  // RFC 4122 variant
    EXPECT_EQ(ReadIdFile(), id + "\n");
}

TEST_F(InstallIdTest, StableAcrossCallsAndReloads)
{
    const std::string first = DeviceInfo::InstallId();
    EXPECT_EQ(DeviceInfo::InstallId(), first);
    // Dropping the id from memory forces a read from disk, so the next check covers the stored
    // file and not just the value in memory.
    DeviceInfo::ForgetInstallId();
    EXPECT_EQ(DeviceInfo::InstallId(), first);
    UseFolder("b");
    UseFolder("a");
    EXPECT_EQ(DeviceInfo::InstallId(), first);
}

TEST_F(InstallIdTest, TwoDataFoldersGetDifferentIds)
{
    const std::string first = DeviceInfo::InstallId();
    UseFolder("b");
    const std::string second = DeviceInfo::InstallId();
    EXPECT_TRUE(DeviceInfo::IsUuid(second));
    EXPECT_NE(first, second);
}

TEST_F(InstallIdTest, NeverWrittenToTheLog)
{
    // The capture starts before the id exists, so messages written while creating it are searched
    // too.
    LogCapture log;
    const std::string id = DeviceInfo::InstallId();
    for (const Engine::LogLine& line : log.Lines()) EXPECT_EQ(line.message.find(id), std::string::npos);
}

TEST_F(InstallIdTest, KeepsAnExistingIdWithSurroundingWhitespace)
{
    const std::string stored = "0f8fad5b-d9cb-469f-a165-70867728950e";
    WriteIdFile("  " + stored + "\r\n");
    LogCapture log;
    EXPECT_EQ(DeviceInfo::InstallId(), stored);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

// Takes WithParamInterface instead of TestWithParam because InstallIdTest already derives from
// testing::Test, and a second copy of that base would be ambiguous.
class DamagedInstallIdTest : public InstallIdTest, public testing::WithParamInterface<std::string> { };

TEST_P(DamagedInstallIdTest, IsReplacedWithANewIdAndOneWarning)
{
    const std::string damaged = GetParam();
    WriteIdFile(damaged);
    LogCapture log;
    const std::string id = DeviceInfo::InstallId();
    EXPECT_TRUE(DeviceInfo::IsUuid(id));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[DeviceInfo]"));
    EXPECT_EQ(ReadIdFile(), id + "\n");
    // The damaged file is kept beside the new one, never overwritten.
    int kept = 0;
    // Calling rfind with position 0 tests for a prefix, so whatever follows ".damaged-" in the
    // file name may vary.
    for (const auto& entry : std::filesystem::directory_iterator(Engine::DataFolder::Path()))
        if (entry.path().filename().string().rfind(std::string(DeviceInfo::INSTALL_ID_FILE) + ".damaged-", 0) == 0) {
            ++kept;
            std::ifstream in(entry.path(), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), damaged);
        }
    EXPECT_EQ(kept, 1);

    // Replaced for good: later reads find the new id and say nothing.
    DeviceInfo::ForgetInstallId();
    // The capture is still the one from above, so the unchanged total of one warning proves that
    // this second read was silent.
    EXPECT_EQ(DeviceInfo::InstallId(), id);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

// The near misses are a last group that is too short, extra text after a valid id, and a final
// "g", which is not a hexadecimal digit. The binary case passes its length of 10 because the
// string would otherwise end at its leading zero byte.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedInstallIdTest,
    testing::Values(std::string("not a uuid"), std::string(""), std::string("0f8fad5b-d9cb-469f-a165-7086772"),
        std::string("0f8fad5b-d9cb-469f-a165-70867728950e-extra"), std::string("0f8fad5b-d9cb-469f-a165-70867728950g"),
        std::string("\x00\xff\x13garbage", 10), std::string(5000, 'x')));

TEST_F(InstallIdTest, FolderInPlaceOfTheFileCountsAsDamage)
{
    // A folder at the file's path can be neither read nor written as a file, so both loading and
    // storing the id fail.
    std::filesystem::create_directories(IdFile());
    LogCapture log;
    const std::string id = DeviceInfo::InstallId();
    EXPECT_TRUE(DeviceInfo::IsUuid(id));
    EXPECT_GE(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(DeviceInfo::InstallId(), id);  // kept for the run even though it could not be stored
}

}  // namespace
