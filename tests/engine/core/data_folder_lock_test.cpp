// One writer per data folder: the lock is held by a process until it ends, however it ends.

#include "engine/data_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

std::filesystem::path FreshFolder(const std::string& name)
{
    auto dir = std::filesystem::temp_directory_path() / ("skyhop_lock_" + name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Whether an outside process could take the folder's lock right now (a probe of our own, on a
// separate open file, released again at once).
bool LockIsFree(const std::filesystem::path& folder)
{
    int fd = ::open((folder / Engine::DataFolder::LOCK_FILE_NAME).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

}  // namespace

TEST(DataFolderLock, HeldUntilTheHolderIsKilledAndNeverStale)
{
    auto folder = FreshFolder("kill");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Engine::DataFolder::SetPath(folder);
        char ok = Engine::DataFolder::TryLock() ? 'y' : 'n';
        (void)::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    EXPECT_FALSE(LockIsFree(folder)) << "a second writer could start beside the first";

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(LockIsFree(folder)) << "the lock outlived the process that held it";
    ::close(ready[0]);
    ::close(ready[1]);
    std::filesystem::remove_all(folder);
}

TEST(DataFolderLock, RefusedWhileAnotherProcessHoldsIt)
{
    auto folder = FreshFolder("busy");
    int fd = ::open((folder / Engine::DataFolder::LOCK_FILE_NAME).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    Engine::DataFolder::SetPath(folder);
    EXPECT_FALSE(Engine::DataFolder::TryLock());
    ::close(fd);
    EXPECT_TRUE(Engine::DataFolder::TryLock());
    EXPECT_TRUE(Engine::DataFolder::TryLock()) << "the holder asking again is not a second writer";
    std::filesystem::remove_all(folder);
}
