#include <stb/stb_image.h>

#include "engine/base/AssetError.h"
#include "engine/base/Assets.h"
#include "engine/base/Texture.h"

namespace engine {

std::shared_ptr<const Texture> TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->path = assets::path(name);
    if (!assets::exists(name)) throw AssetError(t->path, "missing picture");
    int comp = 0;
    // The header alone gives the size; pixels are decoded by the backend that draws it.
    if (!stbi_info(t->path.c_str(), &t->width, &t->height, &comp) || t->width <= 0 ||
        t->height <= 0)
        throw AssetError(t->path, "unreadable picture");
    t->id = nextId_++;
    textures_.emplace(name, t);
    return t;
}

}  // namespace engine
