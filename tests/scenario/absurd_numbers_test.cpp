// Absurd numbers in the authored content, through the real executable: a copy of the game
// whose assets differ from the shipped ones in one template file must run, log the value it
// refused, and write its screenshot.

#include "run_helpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// bin/skyhop beside assets/, every asset a link to the built ones except `templates/<file>`.
std::filesystem::path PatchedGame(const std::string& name, const std::string& file, const std::string& text)
{
    auto root = FreshDataDir("patched_" + name);
    const std::filesystem::path exe = SKYHOP_EXE;
    // Two steps up from the executable: <build>/bin/skyhop gives <build>/assets.
    const std::filesystem::path assets = exe.parent_path().parent_path() / "assets";
    std::filesystem::create_directories(root / "bin");
    std::filesystem::copy_file(exe, root / "bin" / "skyhop");
    // `templates` has to be a real folder here. If it were a link like its siblings, the patched
    // file would be written into the built assets.
    std::filesystem::create_directories(root / "assets" / "templates");
    for (const auto& entry : std::filesystem::directory_iterator(assets))
        if (entry.path().filename() != "templates")
            std::filesystem::create_directory_symlink(entry.path(), root / "assets" / entry.path().filename());
    // The replaced file must not be linked either: the stream below would follow the link and
    // overwrite the built template for every later run.
    for (const auto& entry : std::filesystem::directory_iterator(assets / "templates"))
        if (entry.path().filename() != file)
            std::filesystem::create_symlink(entry.path(), root / "assets" / "templates" / entry.path().filename());
    std::ofstream(root / "assets" / "templates" / file) << text;
    std::filesystem::create_directories(root / "data");
    return root;
}

// A log that is missing gives an empty string, so the searches in the tests fail instead of
// passing unnoticed.
std::string LogOf(const std::filesystem::path& root)
{
    std::ifstream in(root / "data" / "skyhop.log");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(AbsurdNumbers, AnInfiniteCameraAnchorKeepsItsDefaultAndTheScreenshotIsWritten)
{
    // 1e300 is valid JSON and finite as a double, but far above the largest float (about 3.4e38),
    // so it turns infinite only when narrowed to float.
    auto root = PatchedGame("camera", "GameCamera.json", R"({"bottomAnchor": 1e300})");
    GameRun run = RunGameAt(root / "bin" / "skyhop",
        "--headless --autoplay --frames 300 --seed 1 --level 1 --data-dir '" + (root / "data").string()
            + "' --screenshot '" + (root / "shot.png").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.stdoutText;
    EXPECT_TRUE(std::filesystem::exists(root / "shot.png"));
    const std::string log = LogOf(root);
    EXPECT_NE(log.find(R"(GameCamera.json: field "bottomAnchor")"), std::string::npos) << log;
    // remove_all deletes symbolic links without following them, so the built assets behind the
    // links stay.
    std::filesystem::remove_all(root);
}

TEST(AbsurdNumbers, AHugePlatformColliderIsRefusedByThePhysicsAndTheRunGoesOn)
{
    // Unlike 1e300 in the camera test, 1e20 still fits in a float, so the number stays finite and
    // it is the physics that has to refuse it. The log is searched for the size as printed, 1e+20.
    auto root = PatchedGame("collider", "Platform.json",
        R"({"disappearOffset": 0.4, "colliderSize": [1e20, 1e20], "pictureSize": [2.0, 0.5], "pictureY": 0})");
    GameRun run = RunGameAt(root / "bin" / "skyhop",
        "--headless --autoplay --frames 900 --seed 1 --level 1 --data-dir '" + (root / "data").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.stdoutText;
    ASSERT_TRUE(run.summary.is_object()) << run.stdoutText;
    const std::string log = LogOf(root);
    EXPECT_NE(log.find("[Physics2D]"), std::string::npos) << log;
    EXPECT_NE(log.find("1e+20"), std::string::npos) << log;
    std::filesystem::remove_all(root);
}
