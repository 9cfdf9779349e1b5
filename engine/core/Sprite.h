// A picture node: shows one texture at its content size, anchored at its centre by default.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Texture.h"
#include "engine/core/Node.h"

namespace engine {

class Sprite : public Node {
  public:
    // Loads the picture through the texture cache; throws AssetError when it is missing.
    static std::unique_ptr<Sprite> create(const std::string& file);

    // Swaps the picture; the content size follows the new picture.
    void setTexture(const std::string& file);
    const std::shared_ptr<const Texture>& texture() const { return texture_; }
    // The picture it will show next (an animation's next frame), named in the draw list while
    // it is drawn so the backend can have it ready; "" for none. Swapping the picture clears it.
    void setNextTexture(const std::string& file);
    const std::shared_ptr<const Texture>& nextTexture() const { return next_; }
    const std::string& file() const { return texture_->name; }

    std::string_view kindName() const override { return "sprite"; }
    std::string describe() const override { return texture_ ? texture_->name : std::string{}; }
    void draw(DrawContext& ctx, const Affine& world, std::uint8_t opacity) const override;

  protected:
    Sprite() { setAnchorPoint({0.5f, 0.5f}); }
    std::shared_ptr<const Texture> texture_;
    std::shared_ptr<const Texture> next_;
};

}  // namespace engine
