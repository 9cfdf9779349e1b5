// Hostile files at the store's path: cut short at every byte, binary noise, wrong type words,
// duplicates, enormous lines and numbers. Opening never throws, logs exactly one line, keeps the
// file aside as it was and starts empty. (What is not a file at all is refused:
// FileSettingsRefusalTest.)
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "engine/services/Log.h"
#include "engine/services/SettingsFileFormat.h"
#include "engine/services/SettingsStore.h"
#include "tests/engine/services/SavedFile.h"
#include "tests/engine/services/TempDir.h"
#include "tests/engine/services/TraceRecorder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::readBytes;
using testing::savedValues;
using testing::TempDir;
using testing::TraceRecorder;
using testing::writeBytes;

const std::string kHeader = "gelarion-settings 1\n";
constexpr std::size_t kHugeLineBytes = std::size_t{100} << 20;
constexpr std::uintmax_t kSparseBytes = std::uintmax_t{4} << 30;
// Reading a huge file whole would raise the peak by its size; the bounded read stays far below.
constexpr long kMaxExtraPeakKib = 16 * 1024;

// Writes `count` copies of `fill` between head and tail, a chunk at a time, so making a 100 MB
// file does not itself raise the test's memory peak.
void writeLarge(const std::string& path, const std::string& head, char fill, std::size_t count,
                const std::string& tail) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    auto put = [fd](const char* data, std::size_t size) {
        while (size > 0) {
            ssize_t n = ::write(fd, data, size);
            ASSERT_GT(n, 0);
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    };
    put(head.data(), head.size());
    const std::string chunk(std::size_t{1} << 20, fill);
    for (std::size_t left = count; left > 0;) {
        std::size_t n = std::min(left, chunk.size());
        put(chunk.data(), n);
        left -= n;
    }
    put(tail.data(), tail.size());
    ::close(fd);
}

// What is at a path, compared without following links: a link's target, or a regular file's
// inode and size (a rename keeps both) and, for files small enough to read, the bytes.
std::string fingerprint(const std::string& path) {
    std::error_code ec;
    auto status = fs::symlink_status(path, ec);
    if (ec) return "absent";
    if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path, ec).string();
    struct stat info {};
    if (!fs::is_regular_file(status) || ::stat(path.c_str(), &info) != 0) return "special";
    std::string out =
        "inode " + std::to_string(info.st_ino) + ", " + std::to_string(info.st_size) + " bytes";
    if (info.st_size <= 1 << 20) out += ": " + readBytes(path);
    return out;
}

long peakKib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string randomBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::string out(count, '\0');
    for (char& c : out) c = static_cast<char>(random() & 0xff);
    return out;
}

struct HostileCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* problem;  // part of the one log line
};

void PrintTo(const HostileCase& hostile, std::ostream* out) {
    *out << hostile.name;
}

auto bytes(std::string content) {
    return [content](const std::string& path) { writeBytes(path, content); };
}

const HostileCase kHostileCases[] = {
    {"endWordWithoutCount", bytes(kHeader + "int valuecoin 5\nend"), "last line is unfinished"},
    {"headerOnly", bytes(kHeader), "no end line"},
    {"randomNoise", bytes(randomBytes(4096, 9)), "line 1: not a settings file header"},
    {"noiseAfterHeader", bytes(kHeader + randomBytes(300, 10) + "\nend 0\n"), "line 2:"},
    {"nulInsideKey", bytes(kHeader + std::string("int value\0coin 5\n", 17) + "end 1\n"),
     "line 2: invalid key"},
    {"boolWordOnNumber", bytes(kHeader + "bool valuecoin 12\nend 1\n"), "line 2: bool value"},
    {"intWordOnBool", bytes(kHeader + "int SoundOn true\nend 1\n"), "line 2: int value is not"},
    {"capitalisedTypeWord", bytes(kHeader + "Int valuecoin 5\nend 1\n"), "line 2: unknown type"},
    {"duplicateSameEntry", bytes(kHeader + "int valuecoin 5\nint valuecoin 5\nend 2\n"),
     "line 3: duplicate key valuecoin"},
    {"numberOf10000Digits",
     bytes(kHeader + "int valuecoin 1" + std::string(9999, '7') + "\nend 1\n"),
     "line 2: int value out of 32-bit range"},
    {"keyOf10000Letters", bytes(kHeader + "int " + std::string(10000, 'k') + " 5\nend 1\n"),
     "line 2: invalid key"},
    {"lineOf100MB",
     [](const std::string& path) {
         writeLarge(path, kHeader + "int valuecoin 1", '9', kHugeLineBytes, "\nend 1\n");
     },
     "larger than the limit"},
    {"lineOf100MBWithoutNewline",
     [](const std::string& path) { writeLarge(path, kHeader + "bool ", 'x', kHugeLineBytes, ""); },
     "larger than the limit"},
    {"sparse4GiB",
     [](const std::string& path) {
         writeBytes(path, kHeader);
         fs::resize_file(path, kSparseBytes);
     },
     "larger than the limit"},
};

class HostileFile : public ::testing::TestWithParam<HostileCase> {
  protected:
    void SetUp() override { debuglog::setStderrEnabled(false); }
    void TearDown() override { debuglog::setStderrEnabled(true); }

    TempDir dir;
    TraceRecorder recorder;
    std::string path = dir.file("settings");
};

INSTANTIATE_TEST_SUITE_P(Cases, HostileFile, ::testing::ValuesIn(kHostileCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_P(HostileFile, OpensEmptyWithOneLineAndKeepsTheFileAsideUnchanged) {
    GetParam().make(path);
    const std::string before = fingerprint(path);
    const long peakBefore = peakKib();

    std::unique_ptr<FileSettingsStore> store;
    ASSERT_NO_THROW(store = std::make_unique<FileSettingsStore>(path));
    EXPECT_LT(peakKib() - peakBefore, kMaxExtraPeakKib) << "the whole file was read";
    EXPECT_TRUE(store->all().empty());
    auto logs = recorder.texts("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find(path + " is damaged"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find(GetParam().problem), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("moved aside to " + path + ".damaged,"), std::string::npos) << logs[0];
    EXPECT_EQ(fingerprint(path + ".damaged"), before);
    EXPECT_EQ(fingerprint(path), "absent");

    // The game plays on: the next set writes a fresh regular file that reopens cleanly.
    store->setInt("valuecoin", 12);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    store.reset();
    recorder.clear();
    EXPECT_EQ(FileSettingsStore(path).getInt("valuecoin"), 12);
    EXPECT_EQ(recorder.texts("log"), std::vector<std::string>{});
    EXPECT_EQ(fingerprint(path + ".damaged"), before);
}

// Any cut of a valid file is refused as a whole rather than read as a shorter valid file, so
// a lost tail never passes for saved progress.
TEST(HostileStore, EveryTruncationOfAValidFileIsDamage) {
    debuglog::setStderrEnabled(false);
    const std::string full = settingsfile::encode({{"IsFirstTime", true},
                                                   {"M1_DayNumber", std::int32_t{12}},
                                                   {"valuecoin", std::int32_t{-2147483647}}});
    for (std::size_t length = 0; length < full.size(); ++length) {
        SCOPED_TRACE("first " + std::to_string(length) + " bytes");
        TempDir dir;
        TraceRecorder recorder;
        const std::string path = dir.file("settings");
        writeBytes(path, full.substr(0, length));
        FileSettingsStore store(path);
        EXPECT_TRUE(store.all().empty());
        EXPECT_EQ(recorder.texts("log").size(), 1u);
        EXPECT_EQ(readBytes(path + ".damaged"), full.substr(0, length));
    }
    TempDir dir;
    writeBytes(dir.file("settings"), full);
    EXPECT_EQ(FileSettingsStore(dir.file("settings")).all().size(), 3u);
    debuglog::setStderrEnabled(true);
}

// A store that has grown past the size limit keeps its values in memory and leaves the last
// file that fits, so it never writes what the next start would refuse.
class CrowdedStore : public FileSettingsStore {
  public:
    using FileSettingsStore::FileSettingsStore;
    void crowd(std::size_t keys) {
        for (std::size_t i = 0; i < keys; ++i) values_["crowd" + std::to_string(i)] = true;
    }
};

TEST(HostileStore, NeverWritesAFileOverTheLimit) {
    debuglog::setStderrEnabled(false);
    TempDir dir;
    TraceRecorder recorder;
    const std::string path = dir.file("settings");
    CrowdedStore store(path);
    store.setInt("valuecoin", 7);
    const std::string saved = readBytes(path);

    store.crowd(settingsfile::kMaxFileBytes / 16);
    store.setInt("valuecoin", 8);
    EXPECT_EQ(store.getInt("valuecoin"), 8);
    auto logs = recorder.texts("log");
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("could not save settings file " + path), std::string::npos);
    EXPECT_NE(logs[0].find("larger than the limit"), std::string::npos) << logs[0];
    EXPECT_EQ(readBytes(path), saved);

    recorder.clear();
    EXPECT_EQ(savedValues(path).at("valuecoin"), SettingValue(std::int32_t{7}));
    EXPECT_EQ(recorder.texts("log"), std::vector<std::string>{});
    debuglog::setStderrEnabled(true);
}

}  // namespace
}  // namespace engine
