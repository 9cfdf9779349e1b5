#include "engine/core/PauseControls.h"

#include <algorithm>

#include "engine/core/DrawContext.h"
#include "engine/core/Layer.h"
#include "engine/core/SceneRenderer.h"
#include "engine/core/Sprite.h"

namespace engine {

namespace {

// Clear of the corner by this much, and above the host's banner strip along the bottom edge
// (30 units of a 768-unit-high view) so the two never overlap.
constexpr float kMargin = 6;
constexpr float kBannerUnits = 30, kReferenceHeight = 768;
// The card follows the view's size, but never so small that Continue is hard to hit.
constexpr float kMinCardScale = 0.56f;
constexpr std::uint8_t kVeilOpacity = 150;

Rect boxOf(const Node& n) {
    return n.boundingBox();
}

}  // namespace

PauseControls::PauseControls(const PauseArt& art, Size view) {
    button_ = std::make_unique<Layer>();
    Sprite* b = button_->addChild(Sprite::create(art.button));
    const Size bs = b->contentSize();
    const float bannerTop = kBannerUnits * view.height / kReferenceHeight;
    b->setPosition({view.width - kMargin - bs.width / 2, bannerTop + kMargin + bs.height / 2});
    buttonBox_ = boxOf(*b);

    card_ = std::make_unique<Layer>();
    Sprite* veil = card_->addChild(Sprite::create(art.veil));
    veil->setPosition({view.width / 2, view.height / 2});
    veil->setScale(view.width / veil->contentSize().width,
                   view.height / veil->contentSize().height);
    veil->setOpacity(kVeilOpacity);
    Sprite* panel = card_->addChild(Sprite::create(art.panel));
    const Size ps = panel->contentSize();
    const float fit = std::min(view.width * 0.9f / ps.width, view.height * 0.95f / ps.height);
    const float scale =
        std::min(fit, std::max(kMinCardScale, std::min(view.width / 1024, view.height / 768)));
    panel->setScale(scale);
    panel->setPosition({view.width / 2, view.height / 2});
    Sprite* cont = card_->addChild(Sprite::create(art.continueButton));
    cont->setScale(scale);
    // In the card's body, under the ribbon.
    cont->setPosition({view.width / 2, view.height / 2 - ps.height * scale * 0.12f});
    continueBox_ = boxOf(*cont);
}

PauseControls::~PauseControls() = default;

void PauseControls::draw(DrawList& out, bool paused) {
    DrawContext ctx{out};
    renderScene(paused ? *card_ : *button_, ctx);
}

}  // namespace engine
