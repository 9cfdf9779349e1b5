// Pictures by file name. The core only knows a picture's size (read from the file header); a
// backend decodes the pixels when it first draws it and keeps them in `backendData`.
//
// The pack holds every picture twice: at one pixel per point in its root and at two pixels per
// point in its 2x set, under the same names. The cache resolves names in the set of the content
// scale, so a picture's size in points is the same in both and only the pixels differ.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// The pack's folder of pictures at two pixels per point.
inline constexpr const char* kPictureSet2x = "2x";

struct Texture {
    std::string name;                     // as the game asked for it
    std::string path;                     // the file in use, in the set of the content scale
    int width = 0, height = 0;            // in points, the same in every set
    int pixelWidth = 0, pixelHeight = 0;  // of the file in use
    int scale = 1;                        // pixels per point of the file in use
    std::uint64_t id = 0;
    mutable std::shared_ptr<void> backendData;
};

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
