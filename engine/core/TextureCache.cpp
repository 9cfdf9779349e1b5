#include "engine/core/TextureCache.h"

#include <stb/stb_image.h>

#include <algorithm>

#include "engine/base/AssetError.h"
#include "engine/base/Assets.h"
#include "engine/services/Log.h"

namespace engine {

namespace {
std::string setName(const std::string& name, int scale) {
    return scale > 1 ? std::string(kPictureSet2x) + "/" + name : name;
}
}  // namespace

bool TextureCache::resolve(Texture& t, int scale, std::string* why) {
    const std::string file = setName(t.name, scale);
    const std::string path = assets::path(file);
    int w = 0, h = 0, comp = 0;
    if (!assets::exists(file)) {
        // One on its way has its size already; the backend draws it once its file is in.
        auto coming = assets::comingPicture(file);
        if (!coming) {
            *why = "missing picture";
            t.path = path;
            return false;
        }
        w = coming->pixelWidth;
        h = coming->pixelHeight;
    } else if (!stbi_info(path.c_str(), &w, &h, &comp)) {
        w = h = 0;
    }
    // The header alone gives the size; pixels are decoded by the backend that draws it.
    if (w <= 0 || h <= 0) {
        *why = "unreadable picture";
        t.path = path;
        return false;
    }
    // A picture is decoded whole, four bytes a pixel: a header may not ask for gigabytes.
    if (w > kMaxPictureSide || h > kMaxPictureSide) {
        *why = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
               std::to_string(kMaxPictureSide) + " on a side";
        t.path = path;
        return false;
    }
    if (w % scale != 0 || h % scale != 0) {
        *why = "a " + std::to_string(w) + "x" + std::to_string(h) + " picture cannot be shown at " +
               std::to_string(scale) + " pixels per point";
        t.path = path;
        return false;
    }
    t.path = path;
    t.pixelWidth = w;
    t.pixelHeight = h;
    t.scale = scale;
    return true;
}

std::shared_ptr<const Texture> TextureCache::addImage(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    auto t = std::make_shared<Texture>();
    t->name = name;
    std::string why;
    if (!resolve(*t, scale_, &why)) throw AssetError(t->path, why);
    t->width = t->pixelWidth / t->scale;
    t->height = t->pixelHeight / t->scale;
    t->id = nextId_++;
    textures_.emplace(name, t);
    std::erase_if(issued_, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
    issued_.push_back(t);
    return t;
}

void TextureCache::setContentScale(int scale) {
    scale = scale > 1 ? 2 : 1;
    if (scale == scale_) return;
    scale_ = scale;
    std::erase_if(issued_, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
    for (const auto& weak : issued_) {
        auto t = weak.lock();
        Texture moved = *t;
        std::string why;
        // A file of another size in points would move everything laid out with it.
        if (!resolve(moved, scale, &why) || moved.pixelWidth / scale != t->width ||
            moved.pixelHeight / scale != t->height) {
            debuglog::write("render", "%s: keeps its %dx picture (%s)", t->name.c_str(), t->scale,
                            why.empty() ? "another size in points" : why.c_str());
            continue;
        }
        t->path = moved.path;
        t->pixelWidth = moved.pixelWidth;
        t->pixelHeight = moved.pixelHeight;
        t->scale = moved.scale;
        t->backendData.reset();
    }
}

}  // namespace engine
