// Power cuts, simulated: the file operations of a run of saves are recorded, and every state a
// cut could leave on disk is rebuilt from them (every prefix of the operations, and every way
// the writes not yet made durable by a sync may be lost, torn or land out of order). The store
// must open each state with the last value a save returned, or with the one in flight, and
// never find it damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/services/FileOps.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsFileFormat.h"
#include "engine/services/SettingsStore.h"
#include "tests/engine/services/TempDir.h"
#include "tests/engine/services/TraceRecorder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TraceRecorder;
using testing::writeBytes;

// One recorded operation. Files are followed by inode, as the disk knows them, not by name.
struct Op {
    enum class Kind { Create, Write, Sync, Rename, SyncDirectory, Remove } kind;
    std::string name;  // Create, Remove: the entry; Rename: the source
    std::string to;    // Rename: the target
    int inode = -1;    // Create, Write, Sync, Rename
    std::string data;  // Write
};

// Passes every call to the system and records what it does to the disk.
class RecordingFileOps : public FileOps {
  public:
    explicit RecordingFileOps(bool syncDirectories = true) : syncDirectories_(syncDirectories) {}

    int createTemporary(std::string& name) override {
        int fd = FileOps::system().createTemporary(name);
        if (fd < 0) return fd;
        int inode = nextInode_++;
        fdInode_[fd] = inode;
        names_[base(name)] = inode;
        ops.push_back({Op::Kind::Create, base(name), "", inode, ""});
        return fd;
    }
    bool write(int fd, std::string_view data) override {
        ops.push_back({Op::Kind::Write, "", "", fdInode_.at(fd), std::string(data)});
        return FileOps::system().write(fd, data);
    }
    bool sync(int fd) override {
        ops.push_back({Op::Kind::Sync, "", "", fdInode_.at(fd), ""});
        return FileOps::system().sync(fd);
    }
    bool close(int fd) override {
        fdInode_.erase(fd);
        return FileOps::system().close(fd);
    }
    bool rename(const std::string& from, const std::string& to) override {
        int inode = names_.at(base(from));
        names_.erase(base(from));
        names_[base(to)] = inode;
        ops.push_back({Op::Kind::Rename, base(from), base(to), inode, ""});
        return FileOps::system().rename(from, to);
    }
    bool syncDirectory(const std::string& dir) override {
        if (!syncDirectories_) return true;  // a careless store, to show what the sync is for
        ops.push_back({Op::Kind::SyncDirectory, "", "", -1, ""});
        return FileOps::system().syncDirectory(dir);
    }
    bool remove(const std::string& path) override {
        names_.erase(base(path));
        ops.push_back({Op::Kind::Remove, base(path), "", -1, ""});
        return FileOps::system().remove(path);
    }

    std::vector<Op> ops;

  private:
    static std::string base(const std::string& path) { return fs::path(path).filename(); }
    bool syncDirectories_;
    int nextInode_ = 0;
    std::map<int, int> fdInode_;
    std::map<std::string, int> names_;
};

// The folder as the disk holds it: names to inodes, inodes to bytes.
struct DiskState {
    std::map<std::string, int> entries;
    std::map<int, std::string> contents;
};

bool changesTheDisk(const Op& op) {
    return op.kind != Op::Kind::Sync && op.kind != Op::Kind::SyncDirectory;
}

// Whether a later operation within the first `issued` makes op `i` durable.
bool durable(const std::vector<Op>& ops, std::size_t i, std::size_t issued) {
    for (std::size_t j = i + 1; j < issued; ++j) {
        if (ops[i].kind == Op::Kind::Write && ops[j].kind == Op::Kind::Sync &&
            ops[j].inode == ops[i].inode)
            return true;
        if (ops[i].kind != Op::Kind::Write && ops[j].kind == Op::Kind::SyncDirectory) return true;
    }
    return false;
}

// How much of an operation reached the disk: none or all of it, or for a write a torn start of
// it (its first byte, its first half, all but its last byte).
enum class Landed { None, FirstByte, Half, AllButOne, All };
constexpr int kWriteOutcomes = 5;
constexpr int kOtherOutcomes = 2;

std::string landedPart(const std::string& data, Landed landed) {
    switch (landed) {
        case Landed::None:
            return "";
        case Landed::FirstByte:
            return data.substr(0, 1);
        case Landed::Half:
            return data.substr(0, data.size() / 2);
        case Landed::AllButOne:
            return data.substr(0, data.empty() ? 0 : data.size() - 1);
        case Landed::All:
            break;
    }
    return data;
}

void apply(DiskState& disk, const Op& op, Landed landed) {
    if (landed == Landed::None) return;
    switch (op.kind) {
        case Op::Kind::Create:
            disk.entries[op.name] = op.inode;
            disk.contents[op.inode];
            break;
        case Op::Kind::Write:
            disk.contents[op.inode] += landedPart(op.data, landed);
            break;
        case Op::Kind::Rename:
            if (auto it = disk.entries.find(op.name);
                it != disk.entries.end() && it->second == op.inode)
                disk.entries.erase(it);
            disk.entries[op.to] = op.inode;
            break;
        case Op::Kind::Remove:
            disk.entries.erase(op.name);
            break;
        default:
            break;
    }
}

// Every disk state a cut after the first `issued` operations may leave.
std::vector<DiskState> crashStates(const std::vector<Op>& ops, std::size_t issued) {
    std::vector<std::size_t> open;  // operations that may or may not have landed
    for (std::size_t i = 0; i < issued; ++i)
        if (changesTheDisk(ops[i]) && !durable(ops, i, issued)) open.push_back(i);
    std::vector<DiskState> states;
    std::vector<int> choice(open.size(), 0);
    for (;;) {
        DiskState disk;
        std::size_t next = 0;
        for (std::size_t i = 0; i < issued; ++i) {
            if (!changesTheDisk(ops[i])) continue;
            Landed landed = Landed::All;
            if (next < open.size() && open[next] == i) {
                bool write = ops[i].kind == Op::Kind::Write;
                landed = write ? static_cast<Landed>(choice[next])
                               : (choice[next] == 0 ? Landed::None : Landed::All);
                ++next;
            }
            apply(disk, ops[i], landed);
        }
        states.push_back(std::move(disk));
        // The next combination, counting through every open operation's outcomes.
        std::size_t k = 0;
        for (; k < open.size(); ++k) {
            int options = ops[open[k]].kind == Op::Kind::Write ? kWriteOutcomes : kOtherOutcomes;
            choice[k] = (choice[k] + 1) % options;
            if (choice[k] != 0) break;
        }
        if (k == open.size()) break;
    }
    return states;
}

struct Outcome {
    int states = 0;
    int lost = 0;       // opened damaged, or with neither the last returned value nor the next
    int leftovers = 0;  // temporary files still there after the open
};

// Three saves into a fresh folder (valuecoin 10, 20, 30); every crash state of every prefix of
// their operations is then opened by a fresh store.
Outcome tryEveryPowerCut(bool syncDirectories) {
    RecordingFileOps recording(syncDirectories);
    std::vector<std::size_t> saveEnds;  // operations issued when each save had returned
    const std::vector<std::int32_t> values{10, 20, 30};
    {
        TempDir dir;
        FileSettingsStore store(dir.file("settings"), recording);
        for (std::int32_t v : values) {
            store.setInt("valuecoin", v);
            saveEnds.push_back(recording.ops.size());
        }
    }
    Outcome outcome;
    for (std::size_t issued = 0; issued <= recording.ops.size(); ++issued) {
        std::size_t returned = 0;
        while (returned < saveEnds.size() && saveEnds[returned] <= issued) ++returned;
        const std::int32_t last = returned == 0 ? 0 : values[returned - 1];  // 0: no file yet
        const std::int32_t inFlight = returned < values.size() ? values[returned] : last;
        for (const DiskState& disk : crashStates(recording.ops, issued)) {
            ++outcome.states;
            TempDir dir;
            for (const auto& [name, inode] : disk.entries)
                writeBytes(dir.file(name), disk.contents.at(inode));
            TraceRecorder recorder;
            FileSettingsStore store(dir.file("settings"));
            std::int32_t read = store.getInt("valuecoin");
            if (!recorder.texts("log").empty() || (read != last && read != inFlight))
                ++outcome.lost;
            for (const auto& entry : fs::directory_iterator(dir.path())) {
                std::string name = entry.path().filename();
                if (name != "settings" && name != "settings.lock") ++outcome.leftovers;
            }
        }
    }
    std::printf(
        "power cuts: %zu operations recorded, %d crash states tried, %d lost a value, "
        "%d left a temporary file (directory fsync %s)\n",
        recording.ops.size(), outcome.states, outcome.lost, outcome.leftovers,
        syncDirectories ? "on" : "off");
    return outcome;
}

class PowerCut : public ::testing::Test {
  protected:
    void SetUp() override { debuglog::setStderrEnabled(false); }
    void TearDown() override { debuglog::setStderrEnabled(true); }
};

TEST_F(PowerCut, EveryStateOpensWithTheLastReturnedValueOrTheOneInFlight) {
    Outcome outcome = tryEveryPowerCut(true);
    EXPECT_GT(outcome.states, 50);
    EXPECT_EQ(outcome.lost, 0);
    EXPECT_EQ(outcome.leftovers, 0);
}

// The simulation has teeth: a store that skips the directory fsync loses saves it returned.
TEST_F(PowerCut, WithoutTheDirectoryFsyncAReturnedSaveCanBeLost) {
    Outcome outcome = tryEveryPowerCut(false);
    EXPECT_GT(outcome.lost, 0);
}

TEST_F(PowerCut, OneSaveWritesSyncsRenamesAndSyncsTheFolderInThatOrder) {
    RecordingFileOps recording;
    TempDir dir;
    FileSettingsStore store(dir.file("settings"), recording);
    store.setInt("valuecoin", 5);
    std::vector<Op::Kind> kinds;
    for (const Op& op : recording.ops) kinds.push_back(op.kind);
    EXPECT_EQ(kinds, (std::vector<Op::Kind>{Op::Kind::Create, Op::Kind::Write, Op::Kind::Sync,
                                            Op::Kind::Rename, Op::Kind::SyncDirectory}));
    EXPECT_EQ(recording.ops[1].data, settingsfile::encode({{"valuecoin", std::int32_t{5}}}));
    EXPECT_EQ(recording.ops[3].to, "settings");
}

}  // namespace
}  // namespace engine
