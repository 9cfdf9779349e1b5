// The persistent key-value store for saved progress: bool and int values by key. Absent keys
// read false or 0. Every set is on disk before it returns (file store), written atomically.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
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

    // Every key with its value, sorted by key.
    const std::map<std::string, SettingValue>& all() const { return values_; }
    std::optional<SettingValue> find(const std::string& key) const;

  protected:
    // Called after each change of values_; a file store writes it out here.
    virtual void persist() {}
    std::map<std::string, SettingValue> values_;

  private:
    void set(const std::string& key, SettingValue value);
};

// Keeps values in memory only: for tests and for a runner without --store.
class MemorySettingsStore : public SettingsStore {};

// Keeps values in one file (format in SettingsFileFormat.h). Opening a damaged file logs one
// line, moves the file aside to "<path>.damaged" (or "<path>.damaged.N" when that exists) and
// starts empty. If it cannot be moved aside it is left untouched and this store keeps its
// changes in memory only, so the damaged file is never overwritten. A failed write logs one
// line and keeps the value in memory.
class FileSettingsStore : public SettingsStore {
  public:
    explicit FileSettingsStore(std::string path);
    const std::string& path() const { return path_; }

    // The default location: $XDG_DATA_HOME/gelarion/settings (or ~/.local/share/...).
    static std::string defaultPath();

  protected:
    void persist() override;

  private:
    void load();
    // Renames the damaged file aside; returns the new name, or an error text in `why`.
    std::optional<std::string> moveAside(std::string& why) const;

    std::string path_;
    bool writable_ = true;
};

}  // namespace engine
