// A text label in a TrueType font with a size and a colour; its content size is the measured
// size of its text.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Node.h"

namespace engine {

class Label : public Node {
  public:
    // Throws AssetError when the font is missing.
    static std::unique_ptr<Label> create(const std::string& text, const std::string& fontFile,
                                         float size);

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    void setColor(Color3 c);
    Color3 color() const { return color_; }
    const std::string& fontFile() const { return font_; }
    float fontSize() const { return size_; }

    std::string_view kindName() const override { return "label"; }
    std::string describe() const override { return text_; }
    void draw(DrawContext& ctx, const Affine& world, std::uint8_t opacity) const override;

  private:
    Label() { setAnchorPoint({0.5f, 0.5f}); }
    void remeasure();

    std::string text_, font_, fontPath_;
    float size_ = 0;
    Color3 color_;
    std::uint64_t key_ = 0, revision_ = 0;
};

}  // namespace engine
