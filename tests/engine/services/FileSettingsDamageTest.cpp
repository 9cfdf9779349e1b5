// Damaged settings files: the store opens empty, logs one line naming the file and the problem,
// and keeps the damaged file aside byte for byte instead of deleting or overwriting it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>

#include "SavedFile.h"
#include "TempDir.h"
#include "TraceRecorder.h"
#include "engine/services/FileOps.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"

namespace engine {
namespace {

using testing::readBytes;
using testing::savedValues;
using testing::TempDir;
using testing::TraceRecorder;
using testing::writeBytes;

// One damaged file and the complaint it must cause. The name becomes the suffix of the generated
// test's name, so it has to be unique and made of letters, digits or underscores.
struct DamageCase {
    const char* name;
    // A std::string rather than a C string because the garbage row contains NUL bytes; that row
    // passes its length, 12, explicitly, or the text would end at the first NUL.
    std::string bytes;
    const char* problem;  // part of the log line
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of a dump
// of the struct's memory.
void PrintTo(const DamageCase& damage, std::ostream* out) {
    *out << damage.name;
}

// Has to stay above the table: objects in one source file are initialised in order, and the rows
// build their bytes from this string.
const std::string kHeader = "gelarion-settings 1\n";

// An empty file is treated as damaged: the atomic writes never leave one, so it is foreign.
const DamageCase kDamageCases[] = {
    {"empty", "", "empty file"},
    {"truncatedMidLine", kHeader + "int valuecoin 12", "last line is unfinished"},
    {"truncatedAtLineEnd", kHeader + "int valuecoin 12\n", "no end line"},
    {"halfAHeader", "gelarion-sett", "header is unfinished"},
    {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12), "line 1: not a settings"},
    {"versionZero", "gelarion-settings 0\nend 0\n", "line 1: not a settings"},
    {"versionWithLeadingZero", "gelarion-settings 02\nend 0\n", "line 1: not a settings"},
    {"windowsLineEnds", "gelarion-settings 1\r\nend 0\r\n", "line 1: not a settings"},
    {"unknownType", kHeader + "float speed 1.5\nend 1\n", "line 2: unknown type"},
    {"duplicateKey", kHeader + "int valuecoin 1\nbool valuecoin true\nend 2\n",
     "line 3: duplicate key valuecoin"},
    {"hugeValue", kHeader + "int valuecoin 2147483648\nend 1\n", "line 2: int value out of"},
    {"hugeNegative", kHeader + "int valuecoin -2147483649\nend 1\n", "line 2: int value out of"},
    {"notANumber", kHeader + "int valuecoin 12x\nend 1\n", "line 2: int value is not"},
    {"plusSign", kHeader + "int valuecoin +5\nend 1\n", "line 2: int value is not"},
    {"badBool", kHeader + "bool SoundOn yes\nend 1\n", "line 2: bool value"},
    {"doubleSpace", kHeader + "int valuecoin  5\nend 1\n", "line 2: malformed entry"},
    {"blankLine", kHeader + "\nend 0\n", "line 2: malformed entry"},
    {"invalidKey", kHeader + "int val/coin 5\nend 1\n", "line 2: invalid key"},
    {"countMismatch", kHeader + "int valuecoin 5\nend 2\n", "line 3: end line counts 2"},
    {"dataAfterEnd", kHeader + "end 0\nint valuecoin 5\n", "line 3: data after the end line"},
};

// Shared by the plain tests and, through DamagedFile, the parameterised ones. Logging to stderr is
// a global switch, so it is turned off for the expected complaints and back on after each test.
class DamagedStore : public ::testing::Test {
  protected:
    void SetUp() override { debuglog::setStderrEnabled(false); }
    void TearDown() override { debuglog::setStderrEnabled(true); }

    // The common outcome: empty store, exactly one log line, the path free for a fresh file.
    void expectOpenedEmptyWithOneLine(const FileSettingsStore& store, const std::string& aside,
                                      const std::string& problem) {
        EXPECT_TRUE(store.all().empty());
        auto logs = recorder.texts("log");
        // A failed ASSERT here leaves only this helper, not the test that called it; it protects
        // the logs[0] accesses below.
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(path), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(problem), std::string::npos) << logs[0];
        // The name ".damaged" is also the beginning of ".damaged.2", so this match alone does not
        // settle which name was used. The tests settle it by reading the copies.
        EXPECT_NE(logs[0].find("moved aside to " + aside), std::string::npos) << logs[0];
        // The message must remain one line even when the damaged bytes contain line breaks
        // themselves.
        EXPECT_EQ(logs[0].find('\n'), std::string::npos);
        // Opening only frees the path; the new file appears with the first set.
        EXPECT_FALSE(std::filesystem::exists(path));
    }

    // After the damage the store works normally and writes a file that reopens cleanly.
    void expectFreshFileAfterSet(FileSettingsStore& store) {
        store.setInt("valuecoin", 9);
        // Drops the line about the damage, so the last check covers only what is logged from here
        // on.
        recorder.clear();
        EXPECT_EQ(savedValues(path), (settingsfile::Values{{"valuecoin", std::int32_t{9}}}));
        EXPECT_TRUE(recorder.texts("log").empty());
    }

    TempDir dir;
    TraceRecorder recorder;
    // Initialised from dir, so it must be declared after it.
    std::string path = dir.file("settings");
};

class DamagedFile : public DamagedStore, public ::testing::WithParamInterface<DamageCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile, ::testing::ValuesIn(kDamageCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_P(DamagedFile, OpensEmptyLogsOnceAndKeepsTheBytesAside) {
    writeBytes(path, GetParam().bytes);
    FileSettingsStore store(path);
    expectOpenedEmptyWithOneLine(store, path + ".damaged", GetParam().problem);
    EXPECT_EQ(readBytes(path + ".damaged"), GetParam().bytes);
    expectFreshFileAfterSet(store);
    // Read a second time because the save in between must not touch the copy either.
    EXPECT_EQ(readBytes(path + ".damaged"), GetParam().bytes);
}

// With ".damaged" and ".damaged.1" both taken, the copy must go to ".damaged.2", and the two
// earlier files must keep their contents.
TEST_P(DamagedFile, NeverReplacesAnEarlierDamagedCopy) {
    writeBytes(path + ".damaged", "first");
    writeBytes(path + ".damaged.1", "second");
    writeBytes(path, GetParam().bytes);
    FileSettingsStore store(path);
    expectOpenedEmptyWithOneLine(store, path + ".damaged.2", GetParam().problem);
    EXPECT_EQ(readBytes(path + ".damaged"), "first");
    EXPECT_EQ(readBytes(path + ".damaged.1"), "second");
    EXPECT_EQ(readBytes(path + ".damaged.2"), GetParam().bytes);
}

TEST_F(DamagedStore, UnreadableFileIsMovedAside) {
    // Permission bits do not stop root from reading, so for root the file would open normally and
    // there would be nothing to test.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
    // The content is a valid store with no entries, so the missing permission is the only possible
    // cause of the complaint. Moving the file still works, since a rename needs rights on the
    // folder rather than on the file.
    writeBytes(path, kHeader + "end 0\n");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    FileSettingsStore store(path);
    expectOpenedEmptyWithOneLine(store, path + ".damaged", "cannot be opened");
}

// The system's calls, except that nothing can be moved aside (as in a folder where renames fail).
class NoRenameAside : public FileOps {
  public:
    // This call and the other forwarded ones do real work on disk, so a save attempted by the
    // store would really reach the file and show up in the byte comparison.
    int createTemporary(std::string& name) override { return sys().createTemporary(name); }
    bool write(int fd, std::string_view data) override { return sys().write(fd, data); }
    bool sync(int fd) override { return sys().sync(fd); }
    bool close(int fd) override { return sys().close(fd); }
    bool rename(const std::string& from, const std::string& to) override {
        return sys().rename(from, to);
    }
    bool syncDirectory(const std::string& dir) override { return sys().syncDirectory(dir); }
    bool remove(const std::string& path) override { return sys().remove(path); }
    // The error number is the return value itself; errno is not set.
    int renameAside(const std::string&, const std::string&) override { return EPERM; }

  private:
    static FileOps& sys() { return FileOps::system(); }
};

TEST_F(DamagedStore, FileThatCannotBeMovedIsLeftAloneAndNeverOverwritten) {
    const std::string stuck = dir.file("settings");
    // Damaged because it stops in the middle of an entry, with neither a line end nor an end line.
    const std::string before = kHeader + "int valuecoin 12";
    writeBytes(stuck, before);
    // Declared before the store, so it is destroyed after it.
    NoRenameAside ops;
    FileSettingsStore store(stuck, ops);
    EXPECT_TRUE(store.all().empty());
    auto logs = recorder.texts("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(stuck), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("could not be moved aside"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("memory only"), std::string::npos) << logs[0];

    // The value is kept and can be read back, but the file must still hold its old bytes and no
    // second line may be logged. Writing here would destroy the only copy of the damaged data.
    store.setInt("valuecoin", 5);
    EXPECT_EQ(store.getInt("valuecoin"), 5);
    EXPECT_EQ(recorder.texts("log").size(), 1u);
    EXPECT_EQ(readBytes(stuck), before);
}

}  // namespace
}  // namespace engine
