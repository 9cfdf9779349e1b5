// A bar-type progress bar: shows the part of its picture that its percentage, midpoint and
// change rate select. Midpoint (1, 0) with rate (0, 1) is a vertical bar filling from the bottom.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Sprite.h"

namespace engine {

class ProgressBar : public Node {
  public:
    static std::unique_ptr<ProgressBar> create(const std::string& file);

    void setMidpoint(Vec2 m) { midpoint_ = m; }
    void setBarChangeRate(Vec2 r) { rate_ = r; }
    void setPercentage(float p);
    float percentage() const { return percentage_; }
    // The shown part of the picture in its own unit square (0..1, y up).
    Rect visibleFraction() const;
    const std::string& file() const { return texture_->name; }

    std::string_view kindName() const override { return "bar"; }
    std::string describe() const override { return texture_->name; }
    void draw(DrawContext& ctx, const Affine& world, std::uint8_t opacity) const override;

  private:
    ProgressBar() { setAnchorPoint({0.5f, 0.5f}); }
    std::shared_ptr<const Texture> texture_;
    Vec2 midpoint_{0.5f, 0.5f}, rate_{1, 1};
    float percentage_ = 0;
};

}  // namespace engine
