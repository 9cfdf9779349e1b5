/*
 * Builds picture buttons and finds the one a touch belongs to. buttonAt first tests the buttons'
 * own boxes from the top down; only when none holds the point and assist is on does it look for
 * the nearest touch area. It changes nothing: pressing and activating are left to its caller.
 */
#include "engine/core/Menu.h"

#include "engine/core/DrawContext.h"
#include "engine/core/Engine.h"
#include "engine/core/TouchArea.h"

namespace engine {

std::unique_ptr<ImageButton> ImageButton::create(const std::string& normal,
                                                 const std::string& pressed, Callback onPress) {
    std::unique_ptr<ImageButton> b(new ImageButton());
    auto& cache = Engine::current().textures();
    b->normal_ = cache.addImage(normal);
    b->pressedLook_ = cache.addImage(pressed);
    b->onPress_ = std::move(onPress);
    // The normal picture sets the size, and a pressed picture of another size is stretched to it.
    b->setContentSize(
        {static_cast<float>(b->normal_->width), static_cast<float>(b->normal_->height)});
    return b;
}

void ImageButton::activate() {
    if (enabled_ && onPress_) onPress_(this);
}

void ImageButton::draw(DrawContext& ctx, const Affine& world, std::uint8_t opacity) const {
    const Texture* t = pressed_ ? pressedLook_.get() : normal_.get();
    ctx.quad(t, Blend::Alpha, world, {{0, 0}, contentSize()}, 0, 0, 1, 1, {255, 255, 255, opacity});
}

std::unique_ptr<Menu> Menu::create() {
    return std::unique_ptr<Menu>(new Menu());
}

ImageButton* Menu::buttonAt(Vec2 world, bool assist) const {
    // Button boxes are in the menu's space, so the point is brought there once.
    Vec2 local = convertToNodeSpace(world);
    const ChildList items = children();
    for (Node* item : items.topmostFirst()) {
        auto* b = dynamic_cast<ImageButton*>(item);
        if (b && b->isVisible() && b->isEnabled() && b->boundingBox().containsPoint(local))
            return b;
    }
    if (!assist) return nullptr;
    ImageButton* best = nullptr;
    float bestDistance = 0;
    for (Node* item : items.topmostFirst()) {
        auto* b = dynamic_cast<ImageButton*>(item);
        if (!b || !b->isVisible() || !b->isEnabled()) continue;
        const Rect box = worldBox(*b);
        if (!touchArea(box).containsPoint(world)) continue;
        const float d = distanceToBox(box, world);
        // The strict comparison leaves a tie to the upper button: distances 6, 4, 4 from the top
        // down pick the second.
        if (!best || d < bestDistance) best = b, bestDistance = d;
    }
    return best;
}

Rect Menu::worldBox(const ImageButton& b) const {
    return nodeToWorldTransform().applyToRect(b.boundingBox());
}

}  // namespace engine
