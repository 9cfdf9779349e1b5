// Image buttons and the menu that holds them. A menu sees a touch before the scene's listener:
// a touch that begins on an enabled button of an enabled, visible menu belongs to the menu, and
// the button fires when the touch ends inside it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Sprite.h"

namespace engine {

class ImageButton : public Node {
  public:
    using Callback = std::function<void(ImageButton* sender)>;
    // One picture for the normal look and one for the pressed look (they may be the same file).
    static std::unique_ptr<ImageButton> create(const std::string& normal,
                                               const std::string& pressed, Callback onPress);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    bool isPressed() const { return pressed_; }
    void setPressed(bool on) { pressed_ = on; }
    void activate();
    const std::string& normalImage() const { return normal_->name; }

    std::string_view kindName() const override { return "button"; }
    std::string describe() const override { return normal_->name; }
    void draw(DrawContext& ctx, const Affine& world, std::uint8_t opacity) const override;

  private:
    ImageButton() { setAnchorPoint({0.5f, 0.5f}); }
    std::shared_ptr<const Texture> normal_, pressedLook_;
    Callback onPress_;
    bool enabled_ = true;
    bool pressed_ = false;
};

class Menu : public Node {
  public:
    static std::unique_ptr<Menu> create();

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    // The enabled, visible button under a point in world coordinates, or null. With the touch
    // assist, a point that no button's box holds goes to the nearest button whose touch area
    // (TouchArea.h) holds it.
    ImageButton* buttonAt(Vec2 world, bool assist = false) const;
    // A live button's box in world coordinates (the touch assist's areas are measured there).
    Rect worldBox(const ImageButton& b) const;

    std::string_view kindName() const override { return "menu"; }

  private:
    Menu() { setCascadeOpacity(true); }
    bool enabled_ = true;
};

}  // namespace engine
