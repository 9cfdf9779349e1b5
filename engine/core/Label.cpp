/*
 * Keeps a text with its measured size and hands it to the draw list as a text item. The key
 * differs from label to label, and the revision rises when the text or colour changes, so an item
 * carries both its identity and its state.
 */
#include "engine/core/Label.h"

#include "engine/base/Assets.h"
#include "engine/core/DrawContext.h"
#include "engine/core/Engine.h"

namespace engine {

namespace {
std::uint64_t nextLabelKey() {
    static std::uint64_t k = 0;
    return ++k;
}
}  // namespace

std::unique_ptr<Label> Label::create(const std::string& text, const std::string& fontFile,
                                     float size) {
    std::unique_ptr<Label> l(new Label());
    l->key_ = nextLabelKey();
    l->text_ = text;
    l->font_ = fontFile;
    // Resolved once here for drawing; measuring passes the unresolved name, which the font cache
    // resolves itself.
    l->fontPath_ = assets::path(fontFile);
    l->size_ = size;
    l->remeasure();
    return l;
}

void Label::remeasure() {
    ++revision_;
    setContentSize(Engine::current().fonts().measure(font_, size_, text_));
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    remeasure();
}

void Label::setColor(Color3 c) {
    if (c == color_) return;
    color_ = c;
    // A colour leaves the size alone, so only the revision moves.
    ++revision_;
}

void Label::draw(DrawContext& ctx, const Affine& world, std::uint8_t opacity) const {
    if (text_.empty() || opacity == 0) return;
    TextItem t;
    t.text = text_;
    t.font = fontPath_;
    t.size = size_;
    t.color = color_;
    t.opacity = opacity;
    t.transform = world;
    t.box = contentSize();
    t.key = key_;
    t.revision = revision_;
    ctx.list.addText(t);
}

}  // namespace engine
