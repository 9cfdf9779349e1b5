/*
 * Keeps the root folder and the table of promised picture sizes in function-local statics, built
 * on first use and shared by all callers without a lock.
 */
#include "engine/base/Assets.h"

#include <filesystem>
#include <unordered_map>

namespace engine::assets {

namespace {
std::string& rootSlot() {
    static std::string r = ".";
    return r;
}
std::unordered_map<std::string, ComingPicture>& coming() {
    static std::unordered_map<std::string, ComingPicture> c;
    return c;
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

// The error_code overload reports a failed lookup as false instead of throwing; a folder gives
// false too.
bool exists(const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path(name), ec);
}

// A repeated name takes the newer size.
void expectPicture(const std::string& name, ComingPicture size) {
    coming()[name] = size;
}
std::optional<ComingPicture> comingPicture(const std::string& name) {
    auto it = coming().find(name);
    if (it == coming().end()) return std::nullopt;
    return it->second;
}
void clearExpectedPictures() {
    coming().clear();
}

}  // namespace engine::assets
