/*
 * Shows a cached texture and can announce the one to follow. Both are held by shared pointer, so
 * they outlive a clearing of the cache.
 */
#include "engine/core/Sprite.h"

#include "engine/core/DrawContext.h"
#include "engine/core/Engine.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::create(const std::string& file) {
    std::unique_ptr<Sprite> s(new Sprite());
    s->setTexture(file);
    return s;
}

void Sprite::setTexture(const std::string& file) {
    if (texture_ && texture_->name == file) return;
    // A failed load throws here, before anything is changed, so the sprite keeps its old picture
    // and size.
    texture_ = Engine::current().textures().addImage(file);
    next_.reset();
    setContentSize({static_cast<float>(texture_->width), static_cast<float>(texture_->height)});
}

void Sprite::setNextTexture(const std::string& file) {
    if (file.empty() || (texture_ && texture_->name == file)) {
        next_.reset();
        return;
    }
    // Asking for the same upcoming picture again skips the cache lookup.
    if (!next_ || next_->name != file) next_ = Engine::current().textures().addImage(file);
}

void Sprite::draw(DrawContext& ctx, const Affine& world, std::uint8_t opacity) const {
    // The list gets a bare pointer; next_ keeps the ownership.
    if (next_) ctx.list.upcoming.push_back(next_.get());
    ctx.quad(texture_.get(), Blend::Alpha, world, {{0, 0}, contentSize()}, 0, 0, 1, 1,
             {255, 255, 255, opacity});
}

}  // namespace engine
