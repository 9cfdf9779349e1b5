// The settings store of the browser: one storage item per key in the page's local storage, each
// set written before it returns, so a reload or a closed tab keeps the progress. The storage
// itself sits behind StorageArea so the store's rules are tested without a browser.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/services/SettingsStore.h"

namespace engine::web {

// A string-to-string storage such as the page's localStorage.
class StorageArea {
  public:
    virtual ~StorageArea() = default;
    // Every item whose name starts with `prefix`, or nothing when the storage cannot be read.
    virtual std::optional<std::vector<std::pair<std::string, std::string>>> items(
        const std::string& prefix) = 0;
    // False when the item could not be stored (storage full or switched off).
    virtual bool setItem(const std::string& name, const std::string& value) = 0;
};

// Item names are the prefix and the key; values are "bool:true", "bool:false" or "int:N".
inline constexpr std::string_view kStoragePrefix = "gelarion.";
std::string encodeStorageValue(const SettingValue& value);
std::optional<SettingValue> decodeStorageValue(std::string_view text);

// Reads every item at construction; an item that is not a valid key and value is logged and
// left alone. A write that fails is logged once per key and kept in memory, and tried again
// with the next set. A storage that could not be read is never written: the game runs on an
// empty store, and writing that over progress it never saw would wipe it.
class WebSettingsStore : public SettingsStore {
  public:
    explicit WebSettingsStore(StorageArea& area);
    // False when the storage could not be read at start: the game runs on an empty store.
    bool readable() const { return readable_; }
    // True once progress could not be saved: a refused write, or an unreadable storage.
    bool refused() const { return refused_; }
    // Called once, the first time progress cannot be saved (at once if that is already so).
    void setRefusalNotice(std::function<void()> notice);

  protected:
    void persist() override;

  private:
    StorageArea& area_;
    std::map<std::string, SettingValue> stored_;  // what the area holds as far as we know
    std::map<std::string, bool> failing_;         // keys whose last write failed (logged)
    bool readable_ = true;
    bool refused_ = false;
    bool noticed_ = false;
    std::function<void()> notice_;
    void noteRefused();
};

}  // namespace engine::web
