// The file store on healthy files and failing disks: every set is on disk at once, in the
// documented format, and a failed write keeps the value for the rest of the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "SavedFile.h"
#include "TempDir.h"
#include "TraceRecorder.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"

namespace engine {
namespace {

using testing::readBytes;
using testing::savedValues;
using testing::TempDir;
using testing::TraceRecorder;
using testing::writeBytes;

// Runs FileSettingsStore against real files in a private temporary directory and checks the
// outcome through its getters, a second store opened on the same path, and the bytes on disk. The
// fixture silences standard error while a recorder collects log texts, so a test can demand no log
// line at all or an exact number of them. The failure tests make the directory unusable in the
// middle of a test and then compare what the store holds in memory with what the file still holds.
// The default path test needs no store, only environment variables that are put back afterwards.
class FileStore : public ::testing::Test {
  protected:
    void SetUp() override { debuglog::setStderrEnabled(false); }
    void TearDown() override { debuglog::setStderrEnabled(true); }

    TempDir dir;
    TraceRecorder recorder;
    // Initialised from dir, so it has to stay declared after it; members are built in declaration
    // order.
    std::string path = dir.file("settings");
};

TEST_F(FileStore, MissingFileIsAnEmptyStoreAndIsNotCreatedByOpening) {
    FileSettingsStore store(path);
    EXPECT_TRUE(store.all().empty());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(recorder.lines().empty());
}

TEST_F(FileStore, ValuesSurviveReopening) {
    {
        FileSettingsStore store(path);
        store.setBool("IsFirstTime", true);
        store.setInt("valuecoin", 0);
        store.setInt("M1_DayNumber", 1);
        store.setInt("M2_DayNumber", 16);
        store.setInt("scorevalue", INT32_MIN);
    }
    // The first store is destroyed at the end of the block above, so these values can only come
    // from the file.
    FileSettingsStore reopened(path);
    EXPECT_TRUE(reopened.getBool("IsFirstTime"));
    EXPECT_EQ(reopened.getInt("M1_DayNumber"), 1);
    EXPECT_EQ(reopened.getInt("M2_DayNumber"), 16);
    EXPECT_EQ(reopened.getInt("scorevalue"), INT32_MIN);
    // getInt would return 0 for a missing key too; only find shows that the zero was really
    // stored.
    EXPECT_EQ(reopened.find("valuecoin"), SettingValue(std::int32_t{0}));
    EXPECT_TRUE(recorder.texts("log").empty());
}

TEST_F(FileStore, EverySetIsOnDiskBeforeItReturnsWithoutFlush) {
    FileSettingsStore store(path);
    // The steps overwrite values and also change a type: valuecoin goes from int 80 to bool true,
    // which must replace the old entry rather than add a second one.
    auto steps = std::vector<std::function<void()>>{
        [&] { store.setBool("SoundOn", true); },   [&] { store.setInt("valuecoin", 30); },
        [&] { store.setBool("SoundOn", false); },  [&] { store.setInt("valuecoin", 80); },
        [&] { store.setBool("valuecoin", true); }, [&] { store.setInt("BGNO", -1); },
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        steps[i]();
        // The file is decoded while the store is still open, so neither flush nor the destructor
        // can have done the writing.
        EXPECT_EQ(savedValues(path), store.all());
    }
    EXPECT_TRUE(recorder.texts("log").empty());
}

TEST_F(FileStore, WritesTheDocumentedFormatAndLeavesNoTemporaryFiles) {
    FileSettingsStore store(path);
    store.setInt("valuecoin", -42);
    store.setBool("SoundOn", true);
    store.setBool("MachineStatus", false);
    // Entries are sorted by key in byte order, not by type or order of setting: MachineStatus was
    // set last but comes first, and lower-case valuecoin follows both capitals. The closing line
    // carries the number of entries, here 3.
    EXPECT_EQ(readBytes(path),
              "gelarion-settings 1\n"
              "bool MachineStatus false\n"
              "bool SoundOn true\n"
              "int valuecoin -42\n"
              "end 3\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"settings", "settings.lock"}));
}

TEST_F(FileStore, ReadsAHandWrittenFile) {
    writeBytes(path,
               "gelarion-settings 1\n"
               "int BGNO 3\n"
               "bool TurnShow true\n"
               "int a 2147483647\n"
               "int b -2147483648\n"
               "end 4\n");
    FileSettingsStore store(path);
    EXPECT_EQ(store.getInt("BGNO"), 3);
    EXPECT_TRUE(store.getBool("TurnShow"));
    EXPECT_EQ(store.getInt("a"), INT32_MAX);
    EXPECT_EQ(store.getInt("b"), INT32_MIN);
    EXPECT_TRUE(recorder.texts("log").empty());
}

TEST_F(FileStore, CreatesMissingParentDirectoriesOnFirstWrite) {
    // Neither data nor data/gelarion exists yet, so the write succeeds only if the whole chain of
    // directories is created.
    std::string nested = dir.file("data/gelarion/settings");
    FileSettingsStore store(nested);
    store.setInt("M1_DayNumber", 4);
    EXPECT_EQ(savedValues(nested).at("M1_DayNumber"), SettingValue(std::int32_t{4}));
}

TEST_F(FileStore, FailedWriteLogsOneLineKeepsTheValueAndALaterWriteSavesEverything) {
    // A regular file where the directory was makes every write fail, also for root.
    std::string blocker = dir.file("blocker");
    std::string blocked = blocker + "/settings";
    FileSettingsStore store(blocked);
    // Clears whatever opening the store may have left at this path, so that a plain file can take
    // its place; a missing path is no error here.
    std::filesystem::remove_all(blocker);
    writeBytes(blocker, "not a directory");
    EXPECT_TRUE(recorder.texts("log").empty());

    store.setInt("valuecoin", 50);
    store.setBool("SoundOn", true);
    auto logs = recorder.texts("log");
    // Each failed set logs its own line, so two sets give two.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].find("could not save settings file " + blocked), std::string::npos);
    EXPECT_EQ(store.getInt("valuecoin"), 50);
    EXPECT_TRUE(store.getBool("SoundOn"));
    EXPECT_EQ(readBytes(blocker), "not a directory");

    std::filesystem::remove(blocker);
    // Only scorevalue is set here, yet the reopened store must also see valuecoin and SoundOn: a
    // write saves the whole store, including values whose own write failed.
    store.setInt("scorevalue", 7);
    FileSettingsStore reopened(blocked);
    EXPECT_EQ(reopened.getInt("valuecoin"), 50);
    EXPECT_TRUE(reopened.getBool("SoundOn"));
    EXPECT_EQ(reopened.getInt("scorevalue"), 7);
}

TEST_F(FileStore, WriteIntoReadOnlyDirectoryFailsCleanly) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    FileSettingsStore store(path);
    store.setInt("valuecoin", 1);
    // Replaces the directory's mode with read and search only, so no entry can be created, renamed
    // or removed in it. The set of 2 then fails, leaving 2 in memory and the earlier 1 on disk.
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    store.setInt("valuecoin", 2);
    // Restored before the checks, because TempDir's cleanup adds permissions to the entries below
    // the directory but not to the directory itself.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(recorder.texts("log").size(), 1u);
    EXPECT_EQ(store.getInt("valuecoin"), 2);
    EXPECT_EQ(savedValues(path).at("valuecoin"), SettingValue(std::int32_t{1}));
}

// Sets or unsets one environment variable for a test and restores it afterwards.
class EnvOverride {
  public:
    EnvOverride(const char* name, const char* value) : name_(name) {
        // Copied into a string at once, since a later setenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvOverride() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name_;
    // Empty when the variable was not set at all, which the destructor restores by unsetting it; a
    // variable set to "" is kept as an empty string.
    std::optional<std::string> old_;
};

TEST(FileStoreDefaultPath, FollowsXdgDataHomeThenHome) {
    EnvOverride home("HOME", "/home/player");
    {
        EnvOverride xdg("XDG_DATA_HOME", "/data/xdg");
        EXPECT_EQ(FileSettingsStore::defaultPath(), "/data/xdg/gelarion/settings");
    }
    {
        EnvOverride xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(FileSettingsStore::defaultPath(), "/home/player/.local/share/gelarion/settings");
    }
    {
        // Relative or empty values are not valid XDG directories.
        EnvOverride xdg("XDG_DATA_HOME", "relative/dir");
        EXPECT_EQ(FileSettingsStore::defaultPath(), "/home/player/.local/share/gelarion/settings");
        // Overrides nest: this one remembers "relative/dir" and is destroyed first, then the outer
        // one puts back the value from before the test.
        EnvOverride empty("XDG_DATA_HOME", "");
        EXPECT_EQ(FileSettingsStore::defaultPath(), "/home/player/.local/share/gelarion/settings");
    }
}

}  // namespace
}  // namespace engine
