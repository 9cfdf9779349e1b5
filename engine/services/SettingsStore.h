// The persistent key-value store for saved progress: bool and int values by key. Absent keys
// read false or 0. Every set is on disk before it returns (file store), written atomically; the
// sets of a batch together, when it ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace engine {

using SettingValue = std::variant<bool, std::int32_t>;

class SettingsStore {
  public:
    // Keys are 1 to kMaxKeyLength letters, digits, '_', '-' or '.', so a key can never break
    // the file's line format. A set with any other key is logged and ignored by every store.
    static constexpr std::size_t kMaxKeyLength = 64;
    static bool isValidKey(const std::string& key);

    virtual ~SettingsStore() = default;

    // A key stored with the other type reads as absent.
    bool getBool(const std::string& key) const;
    std::int32_t getInt(const std::string& key) const;
    // Each set is traced as "store KEY=VALUE" (bools as true/false, ints in decimal).
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, std::int32_t value);
    // Traced as "store flush".
    void flush();

    // Sets that belong together (the first launch's defaults): each is traced as it is made,
    // and the store is written once, when the outermost batch ends, so a kill in between keeps
    // all of them or none. Outside a batch every set is written before it returns.
    class Batch {
      public:
        explicit Batch(SettingsStore& store) : store_(store) { ++store_.batches_; }
        ~Batch() {
            if (--store_.batches_ == 0 && store_.unsaved_) {
                store_.unsaved_ = false;
                store_.persist();
            }
        }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        SettingsStore& store_;
    };

    // Every key with its value, sorted by key.
    const std::map<std::string, SettingValue>& all() const { return values_; }
    std::optional<SettingValue> find(const std::string& key) const;

  protected:
    // Called after each change of values_; a file store writes it out here.
    virtual void persist() {}
    std::map<std::string, SettingValue> values_;

  private:
    void set(const std::string& key, SettingValue value);
    int batches_ = 0;       // batches open
    bool unsaved_ = false;  // a set made in them, not written yet
};

// Keeps values in memory only: for tests and for a runner without --store.
class MemorySettingsStore : public SettingsStore {};

// Why a store file cannot be used at all. The file is then left exactly as it is.
class StoreRefused : public std::runtime_error {
  public:
    enum class Reason {
        NotAFile,      // a directory, device, FIFO, socket or a loop of links
        NewerVersion,  // written by a newer version of the game
        InUse,         // another game has it open
        Unlockable,    // its lock cannot be taken (a folder or link in its place, an error)
    };
    StoreRefused(Reason reason, std::string path, const std::string& what)
        : std::runtime_error(what), reason_(reason), path_(std::move(path)) {}
    Reason reason() const { return reason_; }
    const std::string& path() const { return path_; }

  private:
    Reason reason_;
    std::string path_;
};

class FileOps;

// Keeps values in one file (format in SettingsFileFormat.h). The path is resolved as the kernel
// resolves it, links in its folders and at its end included: the file is the one the kernel
// would open, replaced in its own folder, and every link stays. One store per file: an exclusive
// lock on "<file>.lock" beside it is held while the store lives. Opening throws StoreRefused
// when the path is not a regular file, when the file comes from a newer version, when another
// store holds the lock or when the lock cannot be taken; a refused store leaves nothing new.
// Temporary files left by an interrupted save are removed at open. Opening a damaged file logs one
// line, moves the file aside to "<file>.damaged" (or "<file>.damaged.N" when that exists) and
// starts empty. If it cannot be moved aside it is left untouched and this store keeps its changes
// in memory only, so the damaged file is never overwritten. A failed write logs one line and keeps
// the value in memory.
class FileSettingsStore : public SettingsStore {
  public:
    explicit FileSettingsStore(std::string path);
    // Saves and locks through `ops` (tests record them or make them fail); opening otherwise uses
    // the system's calls.
    FileSettingsStore(std::string path, FileOps& ops);
    ~FileSettingsStore() override;
    FileSettingsStore(const FileSettingsStore&) = delete;
    FileSettingsStore& operator=(const FileSettingsStore&) = delete;

    const std::string& path() const { return path_; }
    // The file itself: the path resolved, absolute, its symbolic links followed.
    const std::string& file() const { return file_; }

    // The default location: $XDG_DATA_HOME/gelarion/settings (or ~/.local/share/...).
    static std::string defaultPath();

    // Called once, at the first save that fails (or is not made: a damaged file left in place),
    // so the player can be told that progress is kept until the game ends only. Called at once
    // when a save has already failed.
    void setSaveFailureNotice(std::function<void()> notice);

  protected:
    void persist() override;

  private:
    void open();
    void lock();
    StoreRefused refusedAsNewer() const;
    void removeLeftovers() const;
    void load();
    // Renames the damaged file aside; returns the new name, or an error text in `why`.
    std::optional<std::string> moveAside(std::string& why) const;
    std::string writeAtomically(const std::string& data);

    std::string path_;
    std::string file_;
    void saveFailed();

    FileOps& ops_;
    int lockFd_ = -1;
    bool writable_ = true;
    bool failed_ = false;
    bool noticed_ = false;
    std::function<void()> notice_;
};

}  // namespace engine
