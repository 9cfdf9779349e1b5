// The behaviour every settings store shares, run on the memory store and on the file store:
// absent values, both types, reads of the other type, key checks and trace lines.
#include "engine/services/SettingsStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

#include "TempDir.h"
#include "TraceRecorder.h"
#include "engine/services/Log.h"

namespace engine {
namespace {

using testing::TempDir;
using testing::TraceRecorder;

// Holds the memory store and the file store to the same expectations by running each parameterised
// test once per store, through the SettingsStore interface alone. Sets go in through the typed
// setters, and the tests look at the values, the "store" trace and the "log" trace. The batch
// tests at the end stand apart: one counts writes with a subclass that overrides persist, the
// other reopens a real file to see what a finished batch left there.
class AnySettingsStore : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        debuglog::setStderrEnabled(false);
        // Converted to a string to compare the text; comparing the raw parameter with == would
        // compare pointers.
        if (std::string(GetParam()) == "memory")
            store = std::make_unique<MemorySettingsStore>();
        else
            store = std::make_unique<FileSettingsStore>(dir.file("settings"));
    }
    void TearDown() override { debuglog::setStderrEnabled(true); }

    // Declared before the store so that it is destroyed after it, and the directory outlives the
    // store using it.
    TempDir dir;
    TraceRecorder recorder;
    std::unique_ptr<SettingsStore> store;
};

INSTANTIATE_TEST_SUITE_P(Stores, AnySettingsStore, ::testing::Values("memory", "file"));

TEST_P(AnySettingsStore, AbsentKeysReadFalseAndZero) {
    EXPECT_FALSE(store->getBool("IsFirstTime"));
    EXPECT_EQ(store->getInt("valuecoin"), 0);
    EXPECT_FALSE(store->find("valuecoin").has_value());
    // The reads above must not have created entries.
    EXPECT_TRUE(store->all().empty());
}

TEST_P(AnySettingsStore, KeepsBoolsAndIntsIncludingExtremes) {
    store->setBool("SoundOn", true);
    store->setBool("MachineStatus", false);
    store->setInt("valuecoin", INT32_MAX);
    store->setInt("scorevalue", INT32_MIN);
    store->setInt("BGNO", 0);
    EXPECT_TRUE(store->getBool("SoundOn"));
    EXPECT_FALSE(store->getBool("MachineStatus"));
    EXPECT_EQ(store->getInt("valuecoin"), INT32_MAX);
    EXPECT_EQ(store->getInt("scorevalue"), INT32_MIN);
    EXPECT_EQ(store->find("BGNO"), SettingValue(std::int32_t{0}));
    // The stored false and 0 count as entries like the others.
    EXPECT_EQ(store->all().size(), 5u);
}

TEST_P(AnySettingsStore, KeyOfTheOtherTypeReadsAsAbsent) {
    store->setInt("IsFirstAttttttt", 1);
    store->setBool("TurnShow", true);
    // There is no conversion between types: an int 1 does not read as true, and a bool true does
    // not read as 1.
    EXPECT_FALSE(store->getBool("IsFirstAttttttt"));
    EXPECT_EQ(store->getInt("TurnShow"), 0);
    // Writing the other type replaces the value and its type.
    store->setBool("IsFirstAttttttt", true);
    EXPECT_TRUE(store->getBool("IsFirstAttttttt"));
    // Reads 0 and not the earlier 1, since the key now holds only a bool.
    EXPECT_EQ(store->getInt("IsFirstAttttttt"), 0);
}

TEST_P(AnySettingsStore, KeysAreCaseSensitive) {
    store->setInt("BGNO", 3);
    EXPECT_EQ(store->getInt("bgno"), 0);
}

TEST_P(AnySettingsStore, TracesEverySetAndFlush) {
    store->setBool("SoundOn", true);
    store->setBool("SoundOn", false);
    store->setInt("valuecoin", -5);
    store->setInt("M2_DayNumber", 16);
    store->flush();
    // Every set is traced in call order, including the second one on the same key, and flush
    // leaves a line of its own.
    EXPECT_EQ(recorder.texts("store"),
              (std::vector<std::string>{"SoundOn=true", "SoundOn=false", "valuecoin=-5",
                                        "M2_DayNumber=16", "flush"}));
    EXPECT_TRUE(recorder.texts("log").empty());
}

TEST_P(AnySettingsStore, RefusesKeysOutsideTheSafeSetWithOneLogLine) {
    const std::string refused[] = {"",
                                   "has space",
                                   "new\nline",
                                   "a=b",
                                   "tab\tkey",
                                   "slash/key",
                                   std::string(SettingsStore::kMaxKeyLength + 1, 'k')};
    for (const std::string& key : refused) {
        SCOPED_TRACE(key);
        // Clears the lines of the previous key, so the counts below apply to this key alone.
        recorder.clear();
        store->setInt(key, 7);
        store->setBool(key, true);
        EXPECT_FALSE(store->find(key).has_value());
        EXPECT_TRUE(recorder.texts("store").empty());
        // One line for each of the two refused sets. This is an ASSERT because the next line
        // indexes the first entry.
        ASSERT_EQ(recorder.texts("log").size(), 2u);
        // Matters for the key "new\nline": copied raw into the message, it would split one log
        // entry into two lines.
        EXPECT_EQ(recorder.texts("log")[0].find('\n'), std::string::npos);
    }
    EXPECT_TRUE(store->all().empty());

    // The limit is inclusive: kMaxKeyLength characters are accepted, while one more was refused
    // above.
    std::string longest(SettingsStore::kMaxKeyLength, 'k');
    store->setInt(longest, 1);
    store->setInt("a.b-c_D9", 2);
    EXPECT_EQ(store->getInt(longest), 1);
    EXPECT_EQ(store->getInt("a.b-c_D9"), 2);
}

// A store that counts its writes.
class CountingStore : public MemorySettingsStore {
  public:
    int writes = 0;

  protected:
    // Takes the place of the real save step, so the count shows how often the store decided to
    // write.
    void persist() override { ++writes; }
};

TEST(SettingsStoreBatch, WritesOnceWhenTheOutermostBatchEndsAndTracesEverySet) {
    TraceRecorder recorder;
    CountingStore store;
    store.setInt("valuecoin", 1);
    EXPECT_EQ(store.writes, 1);
    {
        // An open batch delays only the write; values can be read back and are traced at once.
        SettingsStore::Batch outer(store);
        store.setBool("IsFirstTime", true);
        {
            SettingsStore::Batch inner(store);
            store.setInt("M1_DayNumber", 1);
        }
        // The inner batch has just ended, but the outer one is still open, so the count must stay
        // at 1.
        store.setInt("M2_DayNumber", 16);
        EXPECT_EQ(store.writes, 1);  // nothing written while a batch is open
        EXPECT_EQ(store.getInt("M1_DayNumber"), 1);
    }
    // Three sets inside the batches add a single write, taking the count from 1 to 2.
    EXPECT_EQ(store.writes, 2);
    { SettingsStore::Batch empty(store); }
    EXPECT_EQ(store.writes, 2);  // a batch without sets writes nothing
    store.setInt("valuecoin", 2);
    EXPECT_EQ(store.writes, 3);
    EXPECT_EQ(recorder.texts("store"),
              (std::vector<std::string>{"valuecoin=1", "IsFirstTime=true", "M1_DayNumber=1",
                                        "M2_DayNumber=16", "valuecoin=2"}));
}

TEST(SettingsStoreBatch, TheFileHoldsAllOfABatchOnceItEnds) {
    debuglog::setStderrEnabled(false);
    TempDir dir;
    const std::string path = dir.file("settings");
    {
        FileSettingsStore store(path);
        store.setInt("valuecoin", 7);
        // Declared after the store, so it is destroyed first and can still write through it when
        // the block ends.
        SettingsStore::Batch together(store);
        store.setBool("IsFirstTime", true);
        store.setInt("M1_DayNumber", 1);
    }
    FileSettingsStore reopened(path);
    // Set before the batch began, this value must survive the batch's write, which saves the whole
    // store.
    EXPECT_EQ(reopened.getInt("valuecoin"), 7);
    EXPECT_TRUE(reopened.getBool("IsFirstTime"));
    EXPECT_EQ(reopened.getInt("M1_DayNumber"), 1);
    debuglog::setStderrEnabled(true);
}

}  // namespace
}  // namespace engine
