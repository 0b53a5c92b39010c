#include "runtime/SharedObject.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "runtime/Console.h"
#include "support/TempDir.h"

using runtime::FileError;
using runtime::FileFault;
using runtime::Files;
using runtime::SharedObject;

namespace {

class SharedObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files::setStorageDir(storage.path());
        SharedObject::forgetAll();
        hook = runtime::addConsoleHook([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        runtime::removeConsoleHook(hook);
        Files::clearFaults();
        Files::setWriteHook(nullptr);
        SharedObject::forgetAll();
    }
    // The store as a fresh run would read it.
    runtime::Ref<SharedObject> reread(const std::string& name) {
        SharedObject::forgetAll();
        return SharedObject::getLocal(name);
    }
    bool logged(const std::string& text) const {
        for (const auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }

    testsupport::TempDir storage;
    std::vector<std::string> lines;
    runtime::ConsoleHookId hook = 0;
};

}  // namespace

TEST_F(SharedObjectTest, ValuesOfEveryTypeSurviveAFlush) {
    auto so = SharedObject::getLocal("com.tolvi42.analysis42");
    EXPECT_TRUE(so->data().empty());
    so->set("first", true);
    so->set("cachePlayTimes", 3);
    so->set("big", std::int64_t{1} << 53);
    so->set("ratio", 1.0);  // a whole number kept as a number, not an integer
    so->set("inf", INFINITY);
    so->set("name", "女孩 \"quoted\"");
    ASSERT_EQ(so->flush(), FileError::None);
    EXPECT_EQ(SharedObject::getLocal("com.tolvi42.analysis42"), so);  // one object per name in a run

    auto back = reread("com.tolvi42.analysis42");
    EXPECT_NE(back, so);
    EXPECT_EQ(back->data(), so->data());
    EXPECT_TRUE(std::holds_alternative<double>(*back->get("ratio")));
    EXPECT_EQ(back->getInt("cachePlayTimes"), 3);
    EXPECT_EQ(back->getNumber("cachePlayTimes"), 3.0);
    EXPECT_EQ(back->getBool("cachePlayTimes", true), true);  // wrong type: the fallback
    EXPECT_FALSE(back->has("missing"));
}

TEST_F(SharedObjectTest, NamesBecomeOneSafeFileName) {
    EXPECT_EQ(SharedObject::fileName("vask.qd"), "stores/vask.qd.json");
    EXPECT_EQ(SharedObject::fileName("../x/y"), "stores/%2E.%2Fx%2Fy.json");
    auto so = SharedObject::getLocal("../evil");
    so->set("k", 1);
    ASSERT_EQ(so->flush(), FileError::None);
    EXPECT_TRUE(Files::exists(storage / "stores" / "%2E.%2Fevil.json"));
}

TEST_F(SharedObjectTest, BrokenOrUnreadableStoreIsEmptyAndLogged) {
    const std::string broken[] = {"{\"format\":\"dressup-store\",\"values\":{\"a\":tru", "", "[1,2]",
                                  "{\"values\":{}}", "\xff\xfe\x00garbage"};
    for (const std::string& content : broken) {
        ASSERT_EQ(
            Files::writeStorage(SharedObject::fileName("s"),
                                {reinterpret_cast<const std::uint8_t*>(content.data()), content.size()}),
            FileError::None);
        lines.clear();
        EXPECT_TRUE(reread("s")->data().empty()) << content;
        EXPECT_TRUE(logged("local store \"s\" is broken, treated as empty")) << content;
    }

    auto so = reread("t");
    so->set("v", 1);
    ASSERT_EQ(so->flush(), FileError::None);
    Files::addFault({FileFault::Read, "stores/t.json", FileError::Unreadable, 0, 1});
    lines.clear();
    EXPECT_TRUE(reread("t")->data().empty());
    EXPECT_TRUE(logged("local store \"t\" unreadable (unreadable), treated as empty"));
    EXPECT_EQ(reread("t")->getInt("v"), 1);  // the file itself was never touched
}

// A broken store (cut short by a full disk, mangled by a sync tool) is replaced by the next write, but not
// lost: its bytes are kept beside it, and a later breakage keeps its own copy in their place.
TEST_F(SharedObjectTest, BrokenStoreFileIsKeptAsideWhenReplaced) {
    const std::string cut = "{\"format\":\"dressup-store\",\"values\":{\"saved/level3/0\":\"{\\\"ver";
    auto bytes = [](const std::string& text) {
        return std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    ASSERT_EQ(Files::writeStorage(SharedObject::fileName("s"), bytes(cut)), FileError::None);
    auto so = reread("s");
    EXPECT_TRUE(so->data().empty());
    so->set("v", 1);
    ASSERT_EQ(so->flush(), FileError::None);
    EXPECT_TRUE(logged("local store \"s\" was broken; its file is kept as stores/s.json.broken"));
    const auto kept = Files::readStorage("stores/s.json.broken");
    ASSERT_TRUE(kept.ok());
    EXPECT_EQ(std::string(kept.bytes.begin(), kept.bytes.end()), cut);
    EXPECT_EQ(reread("s")->getInt("v"), 1);

    ASSERT_EQ(Files::writeStorage(SharedObject::fileName("s"), bytes("[]")), FileError::None);
    ASSERT_EQ(reread("s")->update([](SharedObject& store) { store.set("w", 2); }), FileError::None);
    const auto second = Files::readStorage("stores/s.json.broken");
    EXPECT_EQ(std::string(second.bytes.begin(), second.bytes.end()), "[]");

    // With no room for the copy, the broken file stays as it is.
    ASSERT_EQ(Files::writeStorage(SharedObject::fileName("s"), bytes(cut)), FileError::None);
    Files::addFault({FileFault::Write, "s.json.broken", FileError::DiskFull, 0, 1});
    so = reread("s");
    so->set("v", 3);
    EXPECT_EQ(so->flush(), FileError::DiskFull);
    const auto untouched = Files::readStorage(SharedObject::fileName("s"));
    EXPECT_EQ(std::string(untouched.bytes.begin(), untouched.bytes.end()), cut);
}

// A newer version may keep values of kinds this one does not read; they are left out of the store but
// written back as they were, by flushes and updates alike.
TEST_F(SharedObjectTest, ValuesOfAnUnknownKindAreWrittenBackUnchanged) {
    const std::string newer =
        R"({"format":"dressup-store","version":2,"values":{"n":1,"slots":[1,{"a":"b"}],"when":{"date":"x"}}})";
    ASSERT_EQ(Files::writeStorage(SharedObject::fileName("s"),
                                  {reinterpret_cast<const std::uint8_t*>(newer.data()), newer.size()}),
              FileError::None);
    auto so = reread("s");
    EXPECT_EQ(so->data().size(), 1u);
    EXPECT_TRUE(logged("value of \"slots\" is of a kind this version does not read; it is kept in the file"));
    so->set("n", 2);
    ASSERT_EQ(so->flush(), FileError::None);
    ASSERT_EQ(so->update([](SharedObject& store) { store.set("m", 5); }), FileError::None);
    // A key this version sets takes the place of the value it could not read.
    ASSERT_EQ(so->update([](SharedObject& store) { store.set("when", "now"); }), FileError::None);

    const auto file = Files::readStorage(SharedObject::fileName("s"));
    const std::string text(file.bytes.begin(), file.bytes.end());
    EXPECT_NE(text.find(R"("slots": [)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("a": "b")"), std::string::npos) << text;
    EXPECT_EQ(text.find("date"), std::string::npos) << text;
    auto back = reread("s");
    EXPECT_EQ(back->getInt("n"), 2);
    EXPECT_EQ(back->getInt("m"), 5);
    EXPECT_EQ(back->getString("when"), "now");
}

TEST_F(SharedObjectTest, FullDiskOnFlushKeepsTheOldStore) {
    auto so = SharedObject::getLocal("vask.qd");
    so->set("first", false);
    ASSERT_EQ(so->flush(), FileError::None);
    so->set("first", true);
    so->set("more", "x");
    Files::addFault({FileFault::Write, "vask.qd", FileError::DiskFull, 10, 1});
    EXPECT_EQ(so->flush(), FileError::DiskFull);
    EXPECT_TRUE(logged("local store \"vask.qd\" not written (disk full), old store kept"));
    EXPECT_TRUE(so->getBool("first"));  // memory keeps the new values

    auto back = reread("vask.qd");
    EXPECT_FALSE(back->getBool("first", true));
    EXPECT_FALSE(back->has("more"));
    EXPECT_EQ(Files::list(storage / "stores"),
              (std::vector<std::string>{"vask.qd.json", "vask.qd.json.lock"}))
        << "no temporary left";
}

// A read that fails for another reason than a missing or broken file says nothing about what the file
// holds: the store starts empty, but its flush must not replace the good file with that emptiness.
TEST_F(SharedObjectTest, AStoreWhoseFileCouldNotBeReadIsNeverFlushedOverIt) {
    {
        auto so = SharedObject::getLocal("stats");
        so->set("playTimes", 3);
        ASSERT_EQ(so->flush(), FileError::None);
    }
    for (FileError readError : {FileError::Io, FileError::Unreadable}) {
        Files::addFault({FileFault::Read, "stores/stats.json", readError, 0, 1});
        auto so = reread("stats");
        EXPECT_FALSE(so->has("playTimes"));
        so->set("playTimes", 1);
        lines.clear();
        EXPECT_EQ(so->flush(), readError);
        EXPECT_TRUE(logged("not written: its file could not be read")) << runtime::describe(readError);
        EXPECT_EQ(reread("stats")->getInt("playTimes"), 3) << runtime::describe(readError);
    }
}

// update() counts on what the file holds when it writes, so it repairs what a failed first read missed
// and never writes when the file still cannot be read.
TEST_F(SharedObjectTest, UpdateChangesTheValuesOnDisk) {
    auto counter = [](SharedObject& so) { so.set("playTimes", so.getInt("playTimes") + 1); };
    {
        auto so = SharedObject::getLocal("stats");
        so->set("playTimes", 3);
        ASSERT_EQ(so->flush(), FileError::None);
    }
    Files::addFault({FileFault::Read, "stores/stats.json", FileError::Io, 0, 1});
    auto so = reread("stats");
    ASSERT_EQ(so->update(counter), FileError::None);
    EXPECT_EQ(so->getInt("playTimes"), 4);
    EXPECT_EQ(reread("stats")->getInt("playTimes"), 4);

    so = reread("stats");
    Files::addFault({FileFault::Read, "stores/stats.json", FileError::Io, 0, 1});
    EXPECT_EQ(so->update(counter), FileError::Io) << "a file that cannot be read is kept";
    EXPECT_EQ(so->getInt("playTimes"), 4) << "the change did not run";
    Files::addFault({FileFault::Write, "stores/stats.json", FileError::DiskFull, 5, 1});
    EXPECT_EQ(so->update(counter), FileError::DiskFull);
    EXPECT_EQ(so->getInt("playTimes"), 4) << "a failed update leaves the values as they were";
    EXPECT_EQ(reread("stats")->getInt("playTimes"), 4);
}

// Two processes flushing one store: each writes its own changes on top of the other's.
TEST_F(SharedObjectTest, AFlushKeepsWhatAnotherProcessWroteMeanwhile) {
    auto first = SharedObject::getLocal("shared");
    first->set("seenHelp", true);
    ASSERT_EQ(first->flush(), FileError::None);
    // Another run reads and writes the same store while this one still holds its values.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        runtime::setConsoleEcho(false);
        SharedObject::forgetAll();
        auto other = SharedObject::getLocal("shared");
        other->set("volume", 0.5);
        other->remove("seenHelp");
        ::_exit(other->flush() == FileError::None ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    first->set("level", 4);
    ASSERT_EQ(first->flush(), FileError::None);
    auto back = reread("shared");
    EXPECT_EQ(back->getInt("level"), 4);
    EXPECT_EQ(back->getNumber("volume"), 0.5) << "the other run's value survives";
    EXPECT_FALSE(back->has("seenHelp")) << "the other run's removal survives";
}

// A writer killed during a flush leaves its temporary file; the next run removes those of ended runs.
TEST_F(SharedObjectTest, TheFirstUseRemovesTemporariesOfEndedRuns) {
    pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string dead = "a.json.tmp-" + std::to_string(ended) + "-7";
    const std::string running = "a.json.tmp-1-2";  // process 1 always runs
    for (const std::string& name : {dead, running, std::string("a.json"), std::string("notes.tmp-x-1")})
        ASSERT_EQ(Files::writeStorage("stores/" + name, {}), FileError::None);
    SharedObject::forgetAll();
    Files::setStorageDir(storage.path());
    (void)SharedObject::getLocal("a");
    EXPECT_EQ(Files::list(storage / "stores"),
              (std::vector<std::string>{"a.json", running, "notes.tmp-x-1"}));
    EXPECT_TRUE(logged("1 temporary store file(s) of ended runs removed"));
}

namespace {

// Contents large enough that a write takes a while; every value says which version it belongs to.
void fill(SharedObject& so, int version) {
    so.clear();
    so.set("version", version);
    for (int i = 0; i < 2000; ++i)
        so.set("key" + std::to_string(i), std::string(40, static_cast<char>('a' + version % 26)));
}

// A store is intact when it is one whole version: its marker and all its values agree.
int intactVersion(SharedObject& so) {
    if (!so.has("version")) return -1;
    int version = static_cast<int>(so.getInt("version", -1));
    for (int i = 0; i < 2000; ++i)
        if (so.getString("key" + std::to_string(i)) != std::string(40, static_cast<char>('a' + version % 26)))
            return -2;
    return version;
}

}  // namespace

TEST_F(SharedObjectTest, KilledInTheMiddleOfFlushLeavesTheOldOrTheNewStore) {
    {
        auto so = SharedObject::getLocal("crash");
        fill(*so, 0);
        ASSERT_EQ(so->flush(), FileError::None);
    }
    using S = runtime::WriteStage;
    // A child kills itself at each stage of the write; then children are killed at random moments while
    // they flush over and over.
    const S stages[] = {S::Opened, S::HalfWritten, S::Written, S::Synced, S::Renamed};
    int expectedAfter[] = {0, 0, 0, 0, 1};
    for (int run = 0; run < 5 + 8; ++run) {
        int before = intactVersion(*reread("crash"));
        ASSERT_GE(before, 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            runtime::setConsoleEcho(false);
            if (run < 5) {
                S killAt = stages[run];
                Files::setWriteHook([killAt](S stage, const std::filesystem::path&) {
                    if (stage == killAt) ::raise(SIGKILL);
                });
            }
            auto so = SharedObject::getLocal("crash");
            for (int version = before + 1;; ++version) {
                fill(*so, version);
                so->flush();
            }
        }
        if (run >= 5) std::this_thread::sleep_for(std::chrono::microseconds(500 + 1700 * (run - 5)));
        if (run >= 5) ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        lines.clear();
        int after = intactVersion(*reread("crash"));
        EXPECT_FALSE(logged("broken")) << "run " << run;
        if (run < 5)
            EXPECT_EQ(after, before + expectedAfter[run]) << "killed at stage " << run;
        else
            EXPECT_GE(after, before) << "run " << run;
    }
    // Killed writers may leave temporary files behind, never a broken store; the next flush still works.
    auto so = reread("crash");
    fill(*so, 100);
    ASSERT_EQ(so->flush(), FileError::None);
    EXPECT_EQ(intactVersion(*reread("crash")), 100);
}
