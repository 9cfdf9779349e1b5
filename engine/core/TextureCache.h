// The texture cache: pictures by file name, loaded once. It resolves names in the set of the
// content scale, so a picture's size in points is the same in both sets and only the pixels
// differ.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Texture.h"

namespace engine {

class TextureCache {
  public:
    // The cached picture, loaded on first use from the set of the content scale. Throws
    // AssetError naming the file when it is missing, not a picture, or (in the 2x set) not of
    // even size.
    std::shared_ptr<const Texture> addImage(const std::string& name);
    // Drops the cache's references; pictures still shown stay alive until their nodes go.
    void removeAllTextures() { textures_.clear(); }
    std::size_t size() const { return textures_.size(); }

    // Pixels per point of the pictures: 1 or 2 (anything above 1 means 2). Changing it moves
    // every picture still alive to the other set: its file and pixel size change, its size in
    // points stays, and its decoded pixels are dropped so the backend decodes the new file. A
    // picture the other set cannot give keeps its file (said in the log).
    void setContentScale(int scale);
    int contentScale() const { return scale_; }

  private:
    // Points `t` at its file in the set of `scale`; false when that file is unusable.
    static bool resolve(Texture& t, int scale, std::string* why);

    std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    std::vector<std::weak_ptr<Texture>> issued_;  // every picture handed out, to move on a switch
    std::uint64_t nextId_ = 1;
    int scale_ = 1;
};

}  // namespace engine
