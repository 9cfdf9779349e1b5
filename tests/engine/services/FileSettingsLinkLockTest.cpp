// The store opens the file the kernel opens for its path (links in folders and at the end, ".."
// after a link), locks that file, and is refused, leaving nothing new, when the lock cannot be
// taken for any reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "SavedFile.h"
#include "TempDir.h"
#include "TraceRecorder.h"
#include "engine/services/FileOps.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::savedValues;
using testing::TempDir;
using testing::TraceRecorder;
using testing::writeBytes;

const std::string kStore1234 = "gelarion-settings 1\nint valuecoin 1234\nend 1\n";

// Every entry under a folder, links unfollowed, with its bytes: the whole observable state.
std::vector<std::string> listing(const fs::path& top) {
    // A test compares two of these lists, so a file added, removed, retargeted or rewritten
    // between them shows up as a difference. A dangling lock link, for example, is listed as
    // "settings.lock: link nowhere".
    std::vector<std::string> out;
    // By default this iterator does not descend into linked folders, so a link cannot lead it out
    // of the tree or round in a loop.
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path p = it->path();
        auto status = fs::symlink_status(p);
        // The link test comes first, and only regular files are read. A FIFO falls through to
        // "special", because opening one for reading could block the test.
        std::string what = fs::is_symlink(status)        ? "link " + fs::read_symlink(p).string()
                           : fs::is_regular_file(status) ? "file " + readBytes(p.string())
                           : fs::is_directory(status)    ? "directory"
                                                         : "special";
        out.push_back(p.lexically_relative(top).string() + ": " + what);
    }
    // Directory iteration has no defined order, so two listings are comparable only once sorted.
    std::sort(out.begin(), out.end());
    return out;
}

// Whether some process holds the lock on `path` (tried from a descriptor of our own).
bool lockHeld(const std::string& path) {
    // Opened without O_CREAT, so asking about a missing lock file reports "not held" and does not
    // create it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // An flock lock belongs to the open file description, so this new descriptor conflicts with a
    // store's lock even inside the same process. LOCK_NB makes the call return at once with
    // EWOULDBLOCK; other errors do not count as held. If the lock was free, it is taken here for a
    // moment and released by the close.
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// One way of reaching a settings file. The name also serves as the suffix of the generated test's
// name.
struct PathCase {
    const char* name;
    std::function<void()> make;  // run inside the test's folder
    const char* store;           // the path given, relative to the folder unless absolute
    const char* file;            // where the kernel's open lands, relative to the folder
    // 0 in the rows where no file exists yet, because the store then has no such key.
    std::int32_t coins;          // what the store reads there
};

void PrintTo(const PathCase& c, std::ostream* out) {
    *out << c.name;
}

// The path is relative, so this relies on the fixture having made the test's folder the current
// one.
void store1234(const char* at) {
    writeBytes(at, kStore1234);
}

const PathCase kPathCases[] = {
    {"plainRelative", [] { store1234("settings"); }, "settings", "settings", 1234},
    {"dotsInThePath",
     [] {
         // The kernel walks through b before it applies "..", so the folder b has to exist for
         // this path to open.
         fs::create_directories("a/b");
         store1234("a/settings");
     },
     "./a/b/../settings", "a/settings", 1234},
    {"relativeLink",
     [] {
         store1234("real");
         fs::create_symlink("real", "settings");
     },
     "settings", "real", 1234},
    {"chainOfLinksAcrossFolders",
     [] {
         fs::create_directories("x/y");
         store1234("x/y/real");
         // Each target is relative to the folder of its own link: settings leads to x/one, "y/two"
         // seen from x is x/y/two, and "real" seen from x/y is x/y/real.
         fs::create_symlink("x/one", "settings");
         fs::create_symlink("y/two", "x/one");
         fs::create_symlink("real", "x/y/two");
     },
     "settings", "x/y/real", 1234},
    // The case a text-only resolution gets wrong: rel/a is a link to x/y, so rel/a/settings is
    // rel/x/y/settings, whose "../real" is rel/x/real, not rel/real.
    {"dotDotThroughALinkedFolder",
     [] {
         fs::create_directories("rel/x/y");
         fs::create_symlink("x/y", "rel/a");
         store1234("rel/x/real");
         fs::create_symlink("../real", "rel/x/y/settings");
         // A decoy at the place a text-only resolution would reach. A store that went there would
         // read 1 instead of 1234.
         writeBytes("rel/real", "gelarion-settings 1\nint valuecoin 1\nend 1\n");
     },
     "rel/a/settings", "rel/x/real", 1234},
    {"dotDotRightAfterALinkedFolder",
     [] {
         fs::create_directories("deep/inner");
         // short leads to deep/inner, so "short/.." is deep and not the test's folder.
         fs::create_symlink("deep/inner", "short");
         store1234("deep/settings");
     },
     "short/../settings", "deep/settings", 1234},
    {"linkedFolderToAnAbsolutePath",
     [] {
         fs::create_directories("target");
         store1234("target/settings");
         fs::create_symlink(fs::absolute("target"), "folder");
     },
     "folder/settings", "target/settings", 1234},
    {"danglingLinkThroughALinkedFolder",
     [] {
         fs::create_directories("p/q");
         fs::create_symlink("p/q", "via");
         // Seen from p/q, the target is p/new-settings, which does not exist. The store has to
         // work out the final name without a file there and create it on the first save.
         fs::create_symlink("../new-settings", "p/q/settings");
     },
     "via/settings", "p/new-settings", 0},
    {"folderStillToBeMade", [] {}, "later/settings", "later/settings", 0},
};

// Runs each case with the temporary folder as current directory, since the paths in the table are
// relative.
class StoreResolve : public ::testing::TestWithParam<PathCase> {
  protected:
    void SetUp() override {
        debuglog::setStderrEnabled(false);
        previous_ = fs::current_path();
        fs::current_path(dir.path());
    }
    void TearDown() override {
        // The current directory belongs to the whole process. It is put back before dir is
        // destroyed, so the folder is no longer the current one when it is removed.
        fs::current_path(previous_);
        debuglog::setStderrEnabled(true);
    }
    TempDir dir;
    TraceRecorder recorder;

  private:
    fs::path previous_;
};

INSTANTIATE_TEST_SUITE_P(Cases, StoreResolve, ::testing::ValuesIn(kPathCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_P(StoreResolve, OpensWritesAndLocksTheFileTheKernelOpens) {
    const PathCase& c = GetParam();
    c.make();
    // Only the temporary folder is canonicalised, in case it is itself reached through a link;
    // c.file is already free of links and dots.
    const fs::path real = fs::weakly_canonical(dir.path()) / c.file;
    {
        FileSettingsStore store(c.store);
        EXPECT_EQ(store.file(), real.string());
        EXPECT_EQ(store.getInt("valuecoin"), c.coins);
        // Saving comes before the realpath check because realpath needs an existing file, and in
        // the last two cases this save is what creates it.
        store.setInt("valuecoin", 4321);
        // The path as given, opened by the kernel, reads what was written...
        EXPECT_EQ(savedValues(c.store), (settingsfile::Values{{"valuecoin", std::int32_t{4321}}}));
        // ... and realpath names the same file, once it exists.
        char* resolved = ::realpath(c.store, nullptr);
        // Fatal on purpose: building a std::string from a null pointer is undefined.
        ASSERT_NE(resolved, nullptr);
        EXPECT_EQ(std::string(resolved), real.string());
        ::free(resolved);
        // The lock is looked for beside the resolved file, not beside the path that was given.
        EXPECT_TRUE(lockHeld(real.string() + ".lock"));
    }
    // The block above has destroyed the store, so its lock must be gone; it does not matter here
    // whether the lock file itself remains.
    EXPECT_FALSE(lockHeld(real.string() + ".lock"));
    EXPECT_TRUE(recorder.texts("log").empty());
}

// The system's calls, but the lock fails with a chosen error.
class LockFails : public FileOps {
  public:
    // Takes the errno value that the lock call will report. The other operations go to the system,
    // so the files and folders the store makes on its way to the lock are real.
    explicit LockFails(int error) : error_(error) {}
    int createTemporary(std::string& name) override { return sys().createTemporary(name); }
    bool write(int fd, std::string_view data) override { return sys().write(fd, data); }
    bool sync(int fd) override { return sys().sync(fd); }
    bool close(int fd) override { return sys().close(fd); }
    bool rename(const std::string& from, const std::string& to) override {
        return sys().rename(from, to);
    }
    bool syncDirectory(const std::string& d) override { return sys().syncDirectory(d); }
    bool remove(const std::string& path) override { return sys().remove(path); }
    bool lock(int) override {
        // The caller learns the reason through errno: EWOULDBLOCK must be read as "in use", while
        // ENOLCK and EIO must be read as "cannot be locked".
        errno = error_;
        return false;
    }

  private:
    static FileOps& sys() { return FileOps::system(); }
    int error_;
};

// One way for the lock, or a check before it, to fail. Unlike PathCase, make receives the full
// path of the store.
struct LockCase {
    const char* name;
    std::function<void(const std::string& store)> make;
    int lockError;  // 0: the system's lock
    StoreRefused::Reason reason;
    // A part of the message. For ENOLCK and EIO it includes the C library's own text for the
    // error.
    const char* says;
};

void PrintTo(const LockCase& c, std::ostream* out) {
    *out << c.name;
}

void existing(const std::string& store) {
    writeBytes(store, kStore1234);
}

const LockCase kLockCases[] = {
    {"lockIsAFolder",
     [](const std::string& s) {
         existing(s);
         fs::create_directory(s + ".lock");
     },
     0, StoreRefused::Reason::Unlockable, ".lock is a directory"},
    {"lockIsALinkToAFile",
     [](const std::string& s) {
         existing(s);
         writeBytes(s + "-other", "");
         // The target is relative and names the file written just above, because the store in this
         // test is called "settings".
         fs::create_symlink("settings-other", s + ".lock");
     },
     0, StoreRefused::Reason::Unlockable, ".lock is a symbolic link"},
    {"lockIsADanglingLink",
     [](const std::string& s) {
         existing(s);
         // Opening this link with O_CREAT would create a file called "nowhere"; the listing taken
         // afterwards would reveal it.
         fs::create_symlink("nowhere", s + ".lock");
     },
     0, StoreRefused::Reason::Unlockable, ".lock is a symbolic link"},
    {"lockIsAFifo",
     [](const std::string& s) {
         existing(s);
         // ASSERT_EQ returns from the lambda only, which is possible because the lambda returns
         // void.
         ASSERT_EQ(::mkfifo((s + ".lock").c_str(), 0600), 0);
     },
     0, StoreRefused::Reason::Unlockable, ".lock is not a regular file"},
    {"lockCallFailsNoLocks", existing, ENOLCK, StoreRefused::Reason::Unlockable,
     "cannot be locked: No locks available"},
    {"lockCallFailsOnAFreshStore", [](const std::string&) {}, EIO, StoreRefused::Reason::Unlockable,
     "cannot be locked: Input/output error"},
    {"lockCallFailsInFoldersStillToBeMade",
     [](const std::string& s) { fs::create_symlink("new/deeper/real", s); }, ENOLCK,
     StoreRefused::Reason::Unlockable, "cannot be locked"},
    {"lockHeldElsewhere", existing, EWOULDBLOCK, StoreRefused::Reason::InUse,
     "is in use by another game"},
    {"lockHeldOnAFreshStore", [](const std::string&) {}, EWOULDBLOCK, StoreRefused::Reason::InUse,
     "is in use by another game"},
    // Refused before any lock is made.
    {"newerVersion",
     [](const std::string& s) { writeBytes(s, "gelarion-settings 2\nint valuecoin 9\nend 1\n"); },
     0, StoreRefused::Reason::NewerVersion, "comes from a newer version"},
    {"newerVersionBehindALink",
     [](const std::string& s) {
         // Only a header, without entries or an end line: the version alone must decide, before
         // the rest is judged as damage.
         writeBytes(s + "-real", "gelarion-settings 3\n");
         fs::create_symlink("settings-real", s);
     },
     0, StoreRefused::Reason::NewerVersion, "comes from a newer version"},
};

class StoreLock : public ::testing::TestWithParam<LockCase> {
  protected:
    void SetUp() override { debuglog::setStderrEnabled(false); }
    void TearDown() override { debuglog::setStderrEnabled(true); }
    TempDir dir;
    TraceRecorder recorder;
};

INSTANTIATE_TEST_SUITE_P(Cases, StoreLock, ::testing::ValuesIn(kLockCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_P(StoreLock, IsRefusedAndLeavesEverythingAsItWas) {
    const LockCase& c = GetParam();
    const std::string store = dir.file("settings");
    c.make(store);
    // Taken after make has run, so the prepared files count as part of the state to be preserved.
    const auto before = listing(dir.path());
    LockFails failing(c.lockError);
    std::optional<StoreRefused> refused;
    // Each branch destroys its store at once if it opens against expectation; the missing
    // exception is then reported by the ASSERT below.
    try {
        if (c.lockError != 0)
            FileSettingsStore opened(store, failing);
        else
            FileSettingsStore opened(store);
    } catch (const StoreRefused& e) {
        // Copied out of the handler so that the checks can run after it, including the check that
        // something was thrown at all.
        refused = e;
    }
    ASSERT_TRUE(refused.has_value()) << "the store opened";
    EXPECT_EQ(refused->reason(), c.reason);
    EXPECT_NE(std::string(refused->what()).find(store), std::string::npos) << refused->what();
    EXPECT_NE(std::string(refused->what()).find(c.says), std::string::npos) << refused->what();
    // The store must take back what it made before the lock failed. In the case with the link to
    // new/deeper/real, that includes folders created for the lock.
    EXPECT_EQ(listing(dir.path()), before);
    EXPECT_TRUE(recorder.texts("log").empty());
}

TEST(StoreLockWritten, TheLockIsOnTheFileWrittenWhateverPathReachesIt) {
    TempDir dir;
    fs::create_directories(dir.file("rel/x/y"));
    fs::create_symlink("x/y", dir.file("rel/a"));
    writeBytes(dir.file("rel/x/real"), kStore1234);
    fs::create_symlink("../real", dir.file("rel/x/y/settings"));
    FileSettingsStore first(dir.file("rel/a/settings"));
    // Three names for rel/x/real: direct, through the final link, and through the linked folder.
    // In the last, rel/a leads to rel/x/y, so "rel/a/.." is rel/x.
    for (const char* other : {"rel/x/real", "rel/x/y/settings", "rel/a/../real"}) {
        SCOPED_TRACE(other);
        try {
            FileSettingsStore second(dir.file(other));
            // Reached only if the constructor did not throw. The failure is not fatal, so the
            // remaining paths are still tried.
            ADD_FAILURE() << "a second store opened";
        } catch (const StoreRefused& e) {
            EXPECT_EQ(e.reason(), StoreRefused::Reason::InUse);
        }
    }
    // rel/real is another file: a store of its own.
    FileSettingsStore unrelated(dir.file("rel/real"));
    // A lock beside the link would not stop a store that reaches the same file by another path.
    EXPECT_FALSE(fs::exists(dir.file("rel/a/settings.lock")));
}

}  // namespace
}  // namespace engine
