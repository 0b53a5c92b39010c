/*
 * Checks file access inside the app and storage folders: which relative paths are accepted, how
 * failures are reported, and what a failed write leaves on disk. The fixture points the static
 * Files class at two temporary folders for each test. Faults added through addFault imitate a full
 * disk or an unreadable file, and the write hook reports the stages of an atomic write. Faults,
 * hook and folders are shared by the whole process, so faults and hook are cleared after each
 * test.
 */
#include "runtime/Files.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/TempDir.h"

using runtime::FileError;
using runtime::FileFault;
using runtime::Files;

namespace {

std::vector<std::uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// SetUp sets the folders again for each test, because Files keeps them globally and an earlier
// test may have pointed them elsewhere.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files::setAppDir(app);
        Files::setStorageDir(storage);
        std::filesystem::create_directories(app);
        std::filesystem::create_directories(storage);
    }
    // A fault or hook left behind would act on the file operations of the next test.
    void TearDown() override {
        Files::clearFaults();
        Files::setWriteHook(nullptr);
    }
    // Has to stay the first member: app and storage are built from it, and members are initialised
    // in the order they are declared.
    testsupport::TempDir root;
    std::filesystem::path app = root / "app";
    std::filesystem::path storage = root / "storage";
};

}  // namespace

TEST_F(FilesTest, PathsLeavingTheFolderAreRefused) {
    ASSERT_EQ(Files::write(app / "inside.txt", bytes("in")), FileError::None);
    // The outside file really exists, so a refusal below is due to the path and can't be mistaken
    // for a missing file.
    ASSERT_EQ(Files::write(root / "outside.txt", bytes("out")), FileError::None);
    // Paths are judged by where they end up: "sub/../inside.txt" comes back to the folder and
    // passes although no "sub" exists, while "sub/../../outside.txt" ends one level above it. A
    // backslash counts as a separator too, and "." is refused because it names the folder itself.
    struct Case {
        const char* path;
        bool allowed;
    } cases[] = {
        {"inside.txt", true},
        {"./inside.txt", true},
        {"sub/../inside.txt", true},
        {"../outside.txt", false},
        {"sub/../../outside.txt", false},
        {"..", false},
        {"/etc/passwd", false},
        {"..\\outside.txt", false},
        {"", false},
        {".", false},
    };
    for (const Case& c : cases) {
        FileError error = FileError::None;
        auto path = Files::appPath(c.path, &error);
        EXPECT_EQ(path.has_value(), c.allowed) << c.path;
        EXPECT_EQ(error, c.allowed ? FileError::None : FileError::Security) << c.path;
        runtime::ReadResult read = Files::readApp(c.path);
        EXPECT_EQ(read.ok(), c.allowed) << c.path;
        if (!c.allowed) {
            EXPECT_EQ(read.error, FileError::Security) << c.path;
            // The same paths must be refused for writing in storage, before anything is created.
            EXPECT_EQ(Files::writeStorage(c.path, bytes("x")), FileError::Security) << c.path;
        }
    }
    EXPECT_EQ(Files::readApp("inside.txt").text(), "in");
    EXPECT_FALSE(Files::existsApp("../outside.txt"));
    EXPECT_TRUE(Files::existsApp("inside.txt"));
}

TEST_F(FilesTest, MissingFilesAndFoldersReadAsErrors) {
    EXPECT_EQ(Files::readApp("nothing.txt").error, FileError::NotFound);
    ASSERT_EQ(Files::createDirectories(app / "folder"), FileError::None);
    // A folder exists but has no contents to read, so the error differs from that of a missing
    // file.
    EXPECT_EQ(Files::readApp("folder").error, FileError::Unreadable);
}

// A write that fails says why: a folder that cannot be made is not "not found", a refused file is not
// "unreadable", a read-only mount is not an input/output error. sysfs refuses new files and folders even
// to root, which a test can rely on.
TEST_F(FilesTest, FailedWritesReportWhatHappened) {
    if (!std::filesystem::is_directory("/sys/kernel")) GTEST_SKIP() << "no sysfs here";
    EXPECT_EQ(Files::write("/sys/dressup-test/stores/a.json", bytes("x")), FileError::NotWritable);
    EXPECT_EQ(Files::writeAtomic("/sys/dressup-test.json", bytes("x")), FileError::NotWritable);
    EXPECT_EQ(Files::append("/sys/dressup-test.txt", bytes("x")), FileError::NotWritable);
    EXPECT_EQ(Files::read("/sys/dressup-test.txt").error, FileError::NotFound);
    // The second argument tells whether the operation was a write. The same EACCES reads as "not
    // writable" for a write and as "unreadable" for a read.
    EXPECT_STREQ(runtime::describe(runtime::fileErrorOf(EROFS, true)), "read-only file system");
    EXPECT_STREQ(runtime::describe(runtime::fileErrorOf(EACCES, true)), "not writable (permission denied)");
    EXPECT_STREQ(runtime::describe(runtime::fileErrorOf(EACCES, false)), "unreadable");
}

TEST_F(FilesTest, StorageWritesCreateFoldersAndAppend) {
    // Neither "log" nor the dated folder exists yet, so the write has to create both levels.
    ASSERT_EQ(Files::writeStorage("log/2024-01-01/log.txt", bytes("one\n")), FileError::None);
    ASSERT_EQ(Files::appendStorage("log/2024-01-01/log.txt", bytes("two\n")), FileError::None);
    EXPECT_EQ(Files::readStorage("log/2024-01-01/log.txt").text(), "one\ntwo\n");
    // A plain write replaces the two lines instead of adding a third.
    ASSERT_EQ(Files::writeStorage("log/2024-01-01/log.txt", bytes("new\n")), FileError::None);
    EXPECT_EQ(Files::readStorage("log/2024-01-01/log.txt").text(), "new\n");
    EXPECT_EQ(Files::list(storage / "log"), std::vector<std::string>{"2024-01-01"});
}

TEST_F(FilesTest, FullDiskStopsAPlainWriteHalfWay) {
    // The fault hits writes to paths matching "data.bin", lets 3 bytes through, and is used up
    // after 1 operation. Of "abcdefgh" that leaves "abc", and the second write succeeds.
    Files::addFault({FileFault::Write, "data.bin", FileError::DiskFull, 3, 1});
    EXPECT_EQ(Files::writeStorage("data.bin", bytes("abcdefgh")), FileError::DiskFull);
    EXPECT_EQ(Files::readStorage("data.bin").text(), "abc");  // what a real full disk leaves
    // The rule was good for one operation.
    EXPECT_EQ(Files::writeStorage("data.bin", bytes("abcdefgh")), FileError::None);
}

TEST_F(FilesTest, FailedAtomicWriteKeepsTheOldFileAndLeavesNoTemporary) {
    ASSERT_EQ(Files::writeStorageAtomic("store.json", bytes("old")), FileError::None);
    // A count of -1 keeps the fault until removeFault, so both writes below fail. Each fails after
    // 2 bytes, which must have gone to a temporary file, since "old" is still there afterwards.
    int fault = Files::addFault({FileFault::Write, "store.json", FileError::DiskFull, 2, -1});
    EXPECT_EQ(Files::writeStorageAtomic("store.json", bytes("new contents")), FileError::DiskFull);
    EXPECT_EQ(Files::writeStorageAtomic("store.json", bytes("new contents")), FileError::DiskFull);
    Files::removeFault(fault);
    EXPECT_EQ(Files::readStorage("store.json").text(), "old");
    // The exact listing catches a temporary file left over from either failed write.
    EXPECT_EQ(Files::list(storage), std::vector<std::string>{"store.json"});
    ASSERT_EQ(Files::writeStorageAtomic("store.json", bytes("new")), FileError::None);
    EXPECT_EQ(Files::readStorage("store.json").text(), "new");
}

TEST_F(FilesTest, ReadFaultsMatchByPathAndExpire) {
    ASSERT_EQ(Files::write(app / "a.txt", bytes("a")), FileError::None);
    ASSERT_EQ(Files::write(app / "b.txt", bytes("b")), FileError::None);
    // Good for 2 reads. Reading b.txt in between must not use one up, so a.txt fails twice and its
    // third read succeeds.
    Files::addFault({FileFault::Read, "a.txt", FileError::Unreadable, 0, 2});
    EXPECT_EQ(Files::readApp("a.txt").error, FileError::Unreadable);
    EXPECT_TRUE(Files::readApp("b.txt").ok());
    EXPECT_EQ(Files::readApp("a.txt").error, FileError::Unreadable);
    EXPECT_EQ(Files::readApp("a.txt").text(), "a");
}

TEST_F(FilesTest, WriteHookSeesEveryStageOfAnAtomicWriteInOrder) {
    std::vector<runtime::WriteStage> stages;
    // The lambda refers to the local vector, so the hook must not be called once the test body has
    // ended; TearDown drops it before another test writes.
    Files::setWriteHook([&](runtime::WriteStage s, const std::filesystem::path&) { stages.push_back(s); });
    ASSERT_EQ(Files::writeStorageAtomic("x.json", bytes("0123456789")), FileError::None);
    using S = runtime::WriteStage;
    // Synced has to come before Renamed: the new contents must be on disk before they take over
    // the old name, or a crash could leave the name on an incomplete file.
    EXPECT_EQ(stages, (std::vector<S>{S::Opened, S::HalfWritten, S::Written, S::Synced, S::Renamed}));
}

TEST(FilesDefaults, StorageFolderFollowsXdgDataHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // The values are copied because setenv and unsetenv may invalidate the pointers from getenv.
    // After this the pointers only tell whether a variable was set.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    ::setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(Files::defaultStorageDir("com.tolvi.dressup"), "/data/home/com.tolvi.dressup");
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/player", 1);
    // Without XDG_DATA_HOME the folder falls back to .local/share under HOME.
    EXPECT_EQ(Files::defaultStorageDir("x"), "/home/player/.local/share/x");
    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}
