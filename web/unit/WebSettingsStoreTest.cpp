// The browser store's rules against a fake local storage: reading items back, one write per
// changed key before each set returns, damaged items, and a storage that refuses.
#include <gtest/gtest.h>

#include <map>

#include "engine/base/Trace.h"
#include "engine/services/Log.h"
#include "engine/web/WebSettingsStore.h"

using namespace engine;
using namespace engine::web;

namespace {

// Reads and writes are refused independently, and a refused call changes nothing here. Tests flip
// the switches while a store is already running on the area, so one object can play a storage that
// fails and later recovers.
class FakeArea : public StorageArea {
  public:
    std::map<std::string, std::string> items_;
    bool readable = true, writable = true;
    // Counts accepted writes only. A count of 0 therefore proves that no write was attempted only
    // while writable is true.
    int writes = 0;

    std::optional<std::vector<std::pair<std::string, std::string>>> items(
        const std::string& prefix) override {
        // No value means the storage could not be read. An empty list means it was read and holds
        // nothing under the prefix, and the store must keep these two cases apart.
        if (!readable) return std::nullopt;
        std::vector<std::pair<std::string, std::string>> out;
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test. Names go out whole, prefix included.
        for (const auto& kv : items_)
            if (kv.first.rfind(prefix, 0) == 0) out.push_back(kv);
        return out;
    }
    bool setItem(const std::string& name, const std::string& value) override {
        if (!writable) return false;
        ++writes;
        items_[name] = value;
        return true;
    }
};

// Collects the log lines while a test runs.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        debuglog::setStderrEnabled(false);
        // The sink captures this fixture, so it must not stay installed after the test ends. The
        // text arrives as a view and is copied into a string, which keeps it valid for later
        // checks.
        previous_ = setTraceSink([this](std::string_view kind, std::string_view text) {
            if (kind == "log") logs.emplace_back(text);
        });
    }
    void TearDown() override {
        // Puts back whatever sink was installed before, which also drops the lambda that points at
        // this fixture.
        setTraceSink(previous_);
        debuglog::setStderrEnabled(true);
    }
    FakeArea area;
    std::vector<std::string> logs;

  private:
    TraceSink previous_;
};

}  // namespace

TEST(StorageValue, EncodesAndDecodesEveryForm) {
    struct Case {
        SettingValue value;
        const char* text;
    };
    // The type tag keeps false and 0 apart in storage, and the last two cases are the ends of the
    // 32-bit range.
    const Case cases[] = {
        {true, "bool:true"}, {false, "bool:false"},         {0, "int:0"},
        {-45, "int:-45"},    {INT32_MAX, "int:2147483647"}, {INT32_MIN, "int:-2147483648"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(encodeStorageValue(c.value), c.text);
        EXPECT_EQ(decodeStorageValue(c.text), std::optional<SettingValue>(c.value));
    }
}

TEST(StorageValue, RefusesAnythingTheStoreNeverWrites) {
    // Each value has exactly one accepted spelling. "int:05" and "int:+5" could both be read as 5,
    // but 5 is written as "int:5", so they are refused. 2147483648 is one past the largest 32-bit
    // int.
    for (const char* bad :
         {"", "true", "bool:", "bool:True", "bool:1", "int:", "int:+5", "int: 5", "int:5 ",
          "int:05", "int:-0", "int:2147483648", "int:1e3", "int:0x10", "INT:5", "float:1.5"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(decodeStorageValue(bad).has_value());
    }
}

TEST_F(StoreTest, ReadsBackWhatAnEarlierPageWrote) {
    {
        // The inner scope destroys the first store, so the second can learn the values only from
        // the area.
        WebSettingsStore first(area);
        first.setBool("showInstruction", true);
        first.setInt("valuecoin", 45);
    }
    EXPECT_EQ(area.items_.at("gelarion.showInstruction"), "bool:true");
    EXPECT_EQ(area.items_.at("gelarion.valuecoin"), "int:45");
    WebSettingsStore second(area);
    EXPECT_TRUE(second.readable());
    EXPECT_TRUE(second.getBool("showInstruction"));
    EXPECT_EQ(second.getInt("valuecoin"), 45);
    EXPECT_TRUE(logs.empty());
}

TEST_F(StoreTest, EachSetWritesOnlyItsChangedKeyBeforeReturning) {
    WebSettingsStore store(area);
    store.setInt("valuecoin", 5);
    // The count is checked straight after the set, with no flush or destructor in between, so a
    // store that batched its writes would fail here.
    EXPECT_EQ(area.writes, 1);
    store.setInt("scorevalue", 10);
    EXPECT_EQ(area.writes, 2);
    // The same value again changes nothing in the storage.
    store.setInt("valuecoin", 5);
    EXPECT_EQ(area.writes, 2);
    store.setInt("valuecoin", 50);
    EXPECT_EQ(area.writes, 3);
    EXPECT_EQ(area.items_.at("gelarion.valuecoin"), "int:50");
    // A key refused by every store never reaches the storage.
    store.setInt("bad key", 1);
    EXPECT_EQ(area.writes, 3);
}

TEST_F(StoreTest, DamagedItemsAreLoggedAndSkipped) {
    area.items_ = {{"gelarion.valuecoin", "int:lots"},
                   {"gelarion.bad key", "int:1"},
                   {"gelarion.", "bool:true"},
                   {"gelarion.M1_DayNumber", "int:4"},
                   {"other.valuecoin", "int:9"}};
    WebSettingsStore store(area);
    EXPECT_EQ(store.getInt("M1_DayNumber"), 4);
    EXPECT_EQ(store.getInt("valuecoin"), 0);
    EXPECT_EQ(store.all().size(), 1u);
    // One line each for the undecodable number, the key with a space and the empty key after the
    // prefix. The item under another prefix is neither loaded nor logged.
    EXPECT_EQ(logs.size(), 3u);
    // A later set replaces the damaged item.
    store.setInt("valuecoin", 7);
    EXPECT_EQ(area.items_.at("gelarion.valuecoin"), "int:7");
}

TEST_F(StoreTest, AStorageThatRefusesKeepsTheGameRunningInMemory) {
    area.readable = false;
    area.writable = false;
    WebSettingsStore store(area);
    EXPECT_FALSE(store.readable());
    store.setInt("valuecoin", 5);
    store.setInt("valuecoin", 6);
    EXPECT_EQ(store.getInt("valuecoin"), 6);
    // One line for the unreadable storage; nothing was tried, so no key failed.
    EXPECT_EQ(logs.size(), 1u);
    // Counts as refused although no write was attempted: failing to read is enough.
    EXPECT_TRUE(store.refused());
}

TEST_F(StoreTest, AStorageThatCouldNotBeReadIsNeverWrittenOver) {
    // Progress stored by an earlier page, unreadable now (blocked, say), writable again later.
    area.items_ = {{"gelarion.valuecoin", "int:900"}, {"gelarion.M1_DayNumber", "int:7"}};
    area.readable = false;
    WebSettingsStore store(area);
    // A launch on the empty store writes the first-run defaults.
    store.setBool("IsFirstTime", true);
    store.setInt("valuecoin", 0);
    store.setInt("M1_DayNumber", 1);
    // The area would accept writes here, so the zero shows that the store itself held back.
    // Otherwise the default 0 would have replaced the stored 900.
    EXPECT_EQ(area.writes, 0);
    EXPECT_EQ(area.items_.at("gelarion.valuecoin"), "int:900");
    EXPECT_EQ(area.items_.at("gelarion.M1_DayNumber"), "int:7");
    EXPECT_EQ(area.items_.count("gelarion.IsFirstTime"), 0u);
}

TEST_F(StoreTest, ARefusedWriteIsKeptAndTriedAgainOnceTheStorageTakesWrites) {
    area.items_ = {{"gelarion.valuecoin", "int:100"}};
    WebSettingsStore store(area);
    // Turned off only after the store has read its items, so this is a readable storage that
    // refuses writes, and the store keeps trying.
    area.writable = false;
    store.setInt("valuecoin", 105);
    store.setInt("valuecoin", 110);
    EXPECT_EQ(store.getInt("valuecoin"), 110);
    // What was stored before stays stored.
    EXPECT_EQ(area.items_.at("gelarion.valuecoin"), "int:100");
    // Two sets of the same key were refused, but the failure is logged once.
    EXPECT_EQ(logs.size(), 1u);
    area.writable = true;
    // Setting a different key is what triggers the retry. The pending key goes out with its latest
    // value, 110, and the refused 105 is never stored.
    store.setInt("scorevalue", 1);
    EXPECT_EQ(area.items_.at("gelarion.valuecoin"), "int:110");
    EXPECT_EQ(area.items_.at("gelarion.scorevalue"), "int:1");
}

TEST_F(StoreTest, TheRefusalNoticeComesOnceWhicheverWayProgressCannotBeSaved) {
    struct Case {
        const char* what;
        bool readable, writable;
        bool noticeBeforeAnySet;  // known at start: the storage could not be read
    };
    const Case cases[] = {{"refused writes", true, false, false},
                          {"unreadable storage", false, true, true},
                          {"both", false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeArea a;
        a.readable = c.readable;
        a.writable = c.writable;
        WebSettingsStore store(a);
        int notices = 0;
        // An unreadable storage is known before the callback exists, so registering it must call
        // it at once.
        store.setRefusalNotice([&] { ++notices; });
        EXPECT_EQ(notices, c.noticeBeforeAnySet ? 1 : 0);
        // Even steps set scorevalue and odd ones valuecoin, so refusals spread over several keys
        // must still add up to a single notice.
        for (int i = 0; i < 5; ++i) store.setInt(i % 2 ? "valuecoin" : "scorevalue", i);
        store.setBool("SoundOn", true);
        EXPECT_EQ(notices, 1);
        EXPECT_TRUE(store.refused());
    }
    // A storage that takes every write never brings it.
    FakeArea fine;
    WebSettingsStore store(fine);
    int notices = 0;
    store.setRefusalNotice([&] { ++notices; });
    store.setInt("valuecoin", 3);
    EXPECT_EQ(notices, 0);
    EXPECT_FALSE(store.refused());
}
