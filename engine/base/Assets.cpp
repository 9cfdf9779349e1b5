#include "engine/base/Assets.h"

#include <filesystem>

namespace engine::assets {

namespace {
std::string& rootSlot() {
    static std::string r = ".";
    return r;
}
}  // namespace

void setRoot(std::string r) {
    rootSlot() = std::move(r);
}
const std::string& root() {
    return rootSlot();
}

std::string path(const std::string& name) {
    return rootSlot() + "/" + name;
}

bool exists(const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path(name), ec);
}

}  // namespace engine::assets
