// Pictures by file name. The core only knows a picture's size (read from the file header); a
// backend decodes the pixels when it first draws it and keeps them in `backendData`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

struct Texture {
    std::string name;  // as the game asked for it
    std::string path;  // where it was found
    int width = 0, height = 0;
    std::uint64_t id = 0;
    mutable std::shared_ptr<void> backendData;
};

class TextureCache {
  public:
    // The cached picture, loaded on first use. Throws AssetError naming the file when it is
    // missing or not a picture.
    std::shared_ptr<const Texture> addImage(const std::string& name);
    // Drops the cache's references; pictures still shown stay alive until their nodes go.
    void removeAllTextures() { textures_.clear(); }
    std::size_t size() const { return textures_.size(); }

  private:
    std::unordered_map<std::string, std::shared_ptr<const Texture>> textures_;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
