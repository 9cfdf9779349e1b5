// What the store's path may be: a symbolic link is written through, anything that is not a
// regular file or comes from a newer version is refused and left exactly as it is, one store
// holds a file at a time, and temporary files of an interrupted save are removed at open.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "SavedFile.h"
#include "TempDir.h"
#include "TraceRecorder.h"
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

const std::string kHeader = "gelarion-settings 1\n";

// Every name in a folder with what it is, sorted by name, never following a link: the whole
// observable state.
void list(const fs::path& dir, const fs::path& top,
          std::vector<std::pair<std::string, std::string>>& out) {
    // Recurses into real folders with the same top, so nested names stay relative to the starting
    // folder, as in "settings/inside".
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::string what;
        auto status = fs::symlink_status(entry.path());
        // Tested before the other kinds, so a link is recorded by its target and a linked folder
        // is not entered. A link to an endless device is therefore never read.
        if (fs::is_symlink(status)) {
            what = "link " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_regular_file(status)) {
            what = "file " + readBytes(entry.path().string());
        } else if (fs::is_directory(status)) {
            what = "directory";
            list(entry.path(), top, out);
        } else {
            what = "special";
        }
        out.emplace_back(entry.path().lexically_relative(top).string(), what);
    }
}

std::vector<std::string> listing(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> entries;
    list(dir, dir, entries);
    // Sorts the pairs, not the joined strings. The joined form would put "settings.lock: " before
    // "settings: ", because '.' sorts before ':'. The expected lists in the tests below rely on
    // "settings" coming first.
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> out;
    out.reserve(entries.size());
    // The + binds tighter than +=, so the text is appended to a temporary and name is unchanged.
    for (const auto& [name, what] : entries) out.push_back(name + ": " += what);
    return out;
}

// Like the other fixtures, this one silences stderr while recorder still collects the log lines.
// path depends on dir and so is declared after it.
class StorePath : public ::testing::Test {
  protected:
    void SetUp() override { debuglog::setStderrEnabled(false); }
    void TearDown() override { debuglog::setStderrEnabled(true); }

    TempDir dir;
    TraceRecorder recorder;
    std::string path = dir.file("settings");
};

// Something the store must refuse to open. make creates it at the store's path, and says is a part
// of the exception's message.
struct RefusedCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    StoreRefused::Reason reason;
    const char* says;
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

auto bytes(const std::string& content) {
    // Captures a copy, because the string passed in is a temporary that is gone by the time the
    // test calls the lambda.
    return [content](const std::string& path) { writeBytes(path, content); };
}

// The link to /dev/zero shows that the kind of file is checked before reading, since reading to
// its end would never finish. The last row's version exceeds 18446744073709551615, the largest
// 64-bit number, and must still count as newer rather than as damage.
const RefusedCase kRefusedCases[] = {
    {"directory",
     [](const std::string& path) {
         fs::create_directory(path);
         // Gives the folder some content, so the comparison of listings also covers what lies
         // inside it.
         writeBytes(path + "/inside", "kept");
     },
     StoreRefused::Reason::NotAFile, "is a directory"},
    {"fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
     StoreRefused::Reason::NotAFile, "is not a regular file"},
    {"linkToEndlessDevice", [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
     StoreRefused::Reason::NotAFile, "is not a regular file"},
    {"linkToADirectory",
     [](const std::string& path) {
         fs::create_directory(path + "-folder");
         fs::create_symlink("settings-folder", path);
     },
     StoreRefused::Reason::NotAFile, "is a directory"},
    {"linkToItself", [](const std::string& path) { fs::create_symlink("settings", path); },
     StoreRefused::Reason::NotAFile, "loop of symbolic links"},
    {"linkLoopOfTwo",
     [](const std::string& path) {
         // settings leads to settings-other and back again, so neither name ever reaches a file.
         fs::create_symlink("settings", path + "-other");
         fs::create_symlink("settings-other", path);
     },
     StoreRefused::Reason::NotAFile, "loop of symbolic links"},
    {"versionTwo", bytes("gelarion-settings 2\nint valuecoin 1200\nend 1\n"),
     StoreRefused::Reason::NewerVersion, "comes from a newer version of Gelarion"},
    {"versionTwoInAnotherShape", bytes("gelarion-settings 2\nvaluecoin: 1200\n"),
     StoreRefused::Reason::NewerVersion, "comes from a newer version of Gelarion"},
    {"versionBeyond64Bits", bytes("gelarion-settings 99999999999999999999999\n"),
     StoreRefused::Reason::NewerVersion, "comes from a newer version of Gelarion"},
};

class RefusedPath : public StorePath, public ::testing::WithParamInterface<RefusedCase> {};

INSTANTIATE_TEST_SUITE_P(Cases, RefusedPath, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& param) { return std::string(param.param.name); });

// The listing is taken after the obstacle is made and again after the refusal. Equal listings mean
// that nothing was moved aside, rewritten or added.
TEST_P(RefusedPath, IsRefusedWithItsReasonAndLeftExactlyAsItIs) {
    GetParam().make(path);
    const auto before = listing(dir.path());
    std::optional<StoreRefused> refused;
    try {
        FileSettingsStore store(path);
    } catch (const StoreRefused& e) {
        refused = e;
    }
    // Fatal, since the checks below dereference the optional.
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->reason(), GetParam().reason);
    // The exception carries the path as it was given, even where that path is a link to something
    // else.
    EXPECT_EQ(refused->path(), path);
    EXPECT_NE(std::string(refused->what()).find(path), std::string::npos) << refused->what();
    EXPECT_NE(std::string(refused->what()).find(GetParam().says), std::string::npos)
        << refused->what();
    // Nothing new beside it either: not even a lock.
    EXPECT_EQ(listing(dir.path()), before);
    EXPECT_TRUE(recorder.texts("log").empty());
}

TEST_F(StorePath, ALinkIsWrittenThroughAndStaysALink) {
    // A second folder, so that files made beside the link can be told apart from files made beside
    // its target.
    TempDir elsewhere;
    const std::string target = elsewhere.file("real-settings");
    writeBytes(target, kHeader + "int valuecoin 1200\nend 1\n");
    fs::create_symlink(target, path);
    {
        FileSettingsStore store(path);
        EXPECT_EQ(store.getInt("valuecoin"), 1200);
        EXPECT_EQ(store.file(), target);
        store.setInt("valuecoin", 1250);
        EXPECT_EQ(savedValues(target), (settingsfile::Values{{"valuecoin", std::int32_t{1250}}}));
        // The link's own folder holds the link and nothing else: the replacement happened in the
        // target's folder, where a rename is atomic.
        EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"settings: link " + target});
        // The lock lies beside the target and is empty, which is why its entry ends after "file ".
        // No temporary file is left from the save.
        EXPECT_EQ(listing(elsewhere.path()),
                  (std::vector<std::string>{
                      "real-settings: file " + kHeader + "int valuecoin 1250\nend 1\n",
                      "real-settings.lock: file "}));
    }
    // Possible only because the block above has ended: a store still holding the lock would make
    // this one throw.
    EXPECT_EQ(FileSettingsStore(path).getInt("valuecoin"), 1250);
}

TEST_F(StorePath, RelativeAndChainedLinksAndALinkToAFileStillToBeMade) {
    fs::create_directory(dir.file("data"));
    fs::create_symlink("data/first", path);                // relative to the link's folder
    // "second" is relative to data, so the chain ends at data/second, which the first save has to
    // create.
    fs::create_symlink("second", dir.file("data/first"));  // a chain, dangling at its end
    {
        FileSettingsStore store(path);
        EXPECT_TRUE(store.all().empty());
        store.setBool("SoundOn", true);
    }
    // A rename onto the name of a link would replace the link itself, so both must still be links
    // after the save.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_TRUE(fs::is_symlink(dir.file("data/first")));
    EXPECT_EQ(savedValues(dir.file("data/second")), (settingsfile::Values{{"SoundOn", true}}));
}

TEST_F(StorePath, ADamagedTargetIsMovedAsideBesideItAndTheLinkStays) {
    TempDir elsewhere;
    const std::string target = elsewhere.file("real-settings");
    writeBytes(target, "not a settings file");
    fs::create_symlink(target, path);
    FileSettingsStore store(path);
    EXPECT_TRUE(store.all().empty());
    // The copy takes the target's name, not the link's. Until the next save the link therefore
    // points to nothing.
    EXPECT_EQ(readBytes(target + ".damaged"), "not a settings file");
    store.setInt("valuecoin", 3);
    // The save must fill the target's place again and leave the link alone.
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(savedValues(target), (settingsfile::Values{{"valuecoin", std::int32_t{3}}}));
}

TEST_F(StorePath, ASecondStoreOnTheSameFileIsRefusedAndTheFirstGoesOnSaving) {
    FileSettingsStore first(path);
    first.setInt("valuecoin", 10);
    // The target is relative, so alias leads to the settings file in the same folder.
    fs::create_symlink("settings", dir.file("alias"));
    // The same path, a link to it and a differently spelled path all have to meet the same lock,
    // although the attempts come from the process that already holds it.
    for (const std::string& other : {path, dir.file("alias"), dir.file("./settings")}) {
        SCOPED_TRACE(other);
        try {
            FileSettingsStore second(other);
            ADD_FAILURE() << "a second store opened";
        } catch (const StoreRefused& e) {
            EXPECT_EQ(e.reason(), StoreRefused::Reason::InUse);
            EXPECT_NE(std::string(e.what()).find("is in use by another game"), std::string::npos)
                << e.what();
        }
    }
    // The refused attempts must not have released the first store's lock or disturbed its file, so
    // it can still save.
    first.setInt("valuecoin", 20);
    EXPECT_EQ(savedValues(path), (settingsfile::Values{{"valuecoin", std::int32_t{20}}}));
    EXPECT_TRUE(recorder.texts("log").empty());
}

TEST_F(StorePath, TheLockEndsWithTheStore) {
    { FileSettingsStore first(path); }
    // Would throw StoreRefused, and so fail the test, if the first store's lock had outlived it.
    FileSettingsStore second(path);
    second.setInt("valuecoin", 1);
    EXPECT_EQ(savedValues(path).size(), 1u);
}

TEST_F(StorePath, TemporaryFilesOfAnInterruptedSaveAreRemovedAtOpen) {
    writeBytes(path, kHeader + "int valuecoin 7\nend 1\n");
    // Both suffixes are six characters long, the length that mkstemp fills in; the second is the
    // unfilled pattern itself.
    for (const char* name : {"settings.tmp-a1B2c3", "settings.tmp-XXXXXX"})
        writeBytes(dir.file(name), "half a save");
    // Not ours: another file's temporary, a longer name, a folder of that shape.
    writeBytes(dir.file("other.tmp-a1B2c3"), "kept");
    // Seven characters after the dash, one too many to match.
    writeBytes(dir.file("settings.tmp-a1B2c3d"), "kept");
    // "folder" also has six letters, so the name does match; the entry has to survive because it
    // is a directory.
    fs::create_directory(dir.file("settings.tmp-folder"));
    FileSettingsStore store(path);
    EXPECT_EQ(store.getInt("valuecoin"), 7);
    // Taken while the store is open, so its empty lock file is in the list. Only the two matching
    // regular files have gone, and the settings file is unchanged.
    EXPECT_EQ(listing(dir.path()),
              (std::vector<std::string>{"other.tmp-a1B2c3: file kept",
                                        "settings: file " + kHeader + "int valuecoin 7\nend 1\n",
                                        "settings.lock: file ", "settings.tmp-a1B2c3d: file kept",
                                        "settings.tmp-folder: directory"}));
    EXPECT_TRUE(recorder.texts("log").empty());
}

}  // namespace
}  // namespace engine
