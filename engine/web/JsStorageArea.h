// The page's localStorage as a StorageArea (js/storage.js); a storage the browser refuses
// (switched off, full, a private window's limits) reads as unreadable or fails the write.
#pragma once

#include "engine/web/WebSettingsStore.h"

namespace engine::web {

class JsStorageArea : public StorageArea {
  public:
    std::optional<std::vector<std::pair<std::string, std::string>>> items(
        const std::string& prefix) override;
    bool setItem(const std::string& name, const std::string& value) override;
};

}  // namespace engine::web
