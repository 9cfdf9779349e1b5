#include "engine/core/ProgressBar.h"

#include <algorithm>

#include "engine/core/DrawContext.h"
#include "engine/core/Engine.h"

namespace engine {

std::unique_ptr<ProgressBar> ProgressBar::create(const std::string& file) {
    std::unique_ptr<ProgressBar> b(new ProgressBar());
    b->texture_ = Engine::current().textures().addImage(file);
    b->setContentSize(
        {static_cast<float>(b->texture_->width), static_cast<float>(b->texture_->height)});
    return b;
}

void ProgressBar::setPercentage(float p) {
    percentage_ = std::clamp(p, 0.0f, 100.0f);
}

Rect ProgressBar::visibleFraction() const {
    // Along an axis with rate 1 the shown part grows with the percentage, around the midpoint,
    // pushed back inside the picture where it would leave it; with rate 0 it is always whole.
    float alpha = percentage_ / 100.0f;
    Vec2 half{((1 - rate_.x) + alpha * rate_.x) * 0.5f, ((1 - rate_.y) + alpha * rate_.y) * 0.5f};
    Vec2 lo = midpoint_ - half, hi = midpoint_ + half;
    auto fit = [](float& a, float& b) {
        if (a < 0) {
            b -= a;
            a = 0;
        }
        if (b > 1) {
            a -= b - 1;
            b = 1;
        }
        a = std::max(a, 0.0f);
    };
    fit(lo.x, hi.x);
    fit(lo.y, hi.y);
    return {lo, {hi.x - lo.x, hi.y - lo.y}};
}

void ProgressBar::draw(DrawContext& ctx, const Affine& world, std::uint8_t opacity) const {
    if (percentage_ <= 0) return;
    Rect f = visibleFraction();
    Size s = contentSize();
    Rect box{{f.minX() * s.width, f.minY() * s.height},
             {f.size.width * s.width, f.size.height * s.height}};
    // Texture v runs downwards, the fraction upwards.
    ctx.quad(texture_.get(), Blend::Alpha, world, box, f.minX(), 1 - f.maxY(), f.maxX(),
             1 - f.minY(), {255, 255, 255, opacity});
}

}  // namespace engine
