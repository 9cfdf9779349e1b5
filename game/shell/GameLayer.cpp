/*
 * Gives screens their common set-up, touch path and node builders. initPreamble comes first, since
 * the mappings and the stretched background depend on the scale factors it computes. A touch
 * passes from the listener through toScene to the virtual callbacks, and a beginning touch is
 * stored in touchPoint before TouchOnSprite runs. The builders add the node to its parent and
 * return a plain pointer for further set-up.
 */
#include "game/shell/GameLayer.h"

#include <algorithm>

#include "engine/services/Log.h"
#include "game/shell/DeviceClass.h"

using namespace engine;

GameLayer::GameLayer(const GameContext& game) : winSize(game.director().winSize()), game_(game) {}

// The shift roughly centres the design on a wide window. At 2048 x 768, scaleX is 2 and scaleMin
// 1, so d is 520 and design x 512 lands at 1032, near the middle at 1024. Taller windows get no
// shift.
Vec2 GameLayer::uniform(Vec2 p) const {
    float d = scaleX > scaleMin ? (scaleX - scaleMin) * kUniformShiftAnchor : 0.0f;
    return {p.x * scaleMin + d, p.y * scaleMin};
}

void GameLayer::computeScales() {
    scaleX = winSize.width / kDesignWidth;
    scaleY = winSize.height / kDesignHeight;
    scaleMin = std::min(scaleX, scaleY);
}

void GameLayer::createTouchListener() {
    touchListener = std::make_shared<TouchListener>();
    touchListener->onTouchesBegan = [this](const Touches& t) { onTouchBegan(toScene(t)); };
    touchListener->onTouchesMoved = [this](const Touches& t) { onTouchMoved(toScene(t)); };
    touchListener->onTouchesEnded = [this](const Touches& t) { onTouchEnded(toScene(t)); };
    game_.director().addTouchListener(this, touchListener);
}

// Stops before the listener is made, so a layer whose engine set-up failed registers no touches.
bool GameLayer::initPreamble() {
    if (!Layer::init()) return false;
    createTouchListener();
    computeScales();
    return true;
}

// An empty touch list gives (0, 0), which keeps front() from being called on it.
Vec2 GameLayer::toScene(const Touches& t) const {
    return t.empty() ? Vec2{} : convertToNodeSpace(t.front().location);
}

void GameLayer::logPoint(Vec2 p) {
    debuglog::write("game", "X=%f ,Y=%f", p.x, p.y);
}

void GameLayer::onTouchBegan(Vec2 p) {
    logPoint(p);
    touchPoint = p;
    TouchOnSprite();
}

// deviceCheck must be set before a scene is built. The larger ratio covers the window and crops
// the rest: a 1136 x 640 picture in a 320 x 568 window gets 0.8875 from the height, not 0.28 from
// the width. A picture with no size keeps its scale, avoiding a division by zero.
Sprite* GameLayer::addBackground(const std::string& hd, const std::string& ipad) {
    if (deviceCheck != kDeviceClassHd) return addStretchedBackground(ipad);
    auto* bg = addChild(Sprite::create(hd), 0);
    bg->setName("background");
    bg->setPosition({winSize.width / 2, winSize.height / 2});
    const Size picture = bg->contentSize();
    if (picture.width > 0 && picture.height > 0)
        bg->setScale(std::max(winSize.width / picture.width, winSize.height / picture.height));
    return bg;
}

Sprite* GameLayer::addStretchedBackground(const std::string& ipad) {
    auto* bg = addChild(Sprite::create(ipad), 0);
    bg->setName("background");
    bg->setPosition({winSize.width / 2, winSize.height / 2});
    bg->setScale(scaleX, scaleY);
    return bg;
}

Sprite* GameLayer::addSprite(const std::string& file, Vec2 screen, float scale, int z,
                             const std::string& name) {
    auto* s = addChild(Sprite::create(file), z);
    s->setName(name);
    s->setPosition(screen);
    s->setScale(scale);
    return s;
}

Menu* GameLayer::addMenu(const std::string& name, int z) {
    auto* m = addChild(Menu::create(), z);
    m->setName(name);
    m->setPosition({0, 0});
    return m;
}

ImageButton* GameLayer::addButton(Menu* menu, const std::string& file,
                                  ImageButton::Callback onPress, Vec2 screen, float scale,
                                  const std::string& name) {
    auto* b = menu->addChild(ImageButton::create(file, file, std::move(onPress)));
    b->setName(name);
    b->setPosition(screen);
    b->setScale(scale);
    return b;
}

void GameLayer::playButtonSound() {
    game_.sound().playEffect(kButtonSound);
}

// Needs the listener from createTouchListener; touchEnabled can be asked earlier and answers
// false.
void GameLayer::setTouchEnabled(bool on) {
    touchListener->setEnabled(on);
}
bool GameLayer::touchEnabled() const {
    return touchListener && touchListener->isEnabled();
}

// Null passes straight through, so a failed createLayer gives no scene. The names are read before
// the layer is moved into the scene, as the pointer is empty afterwards.
std::unique_ptr<Scene> makeScene(std::unique_ptr<GameLayer> layer) {
    if (!layer) return nullptr;
    auto scene = std::make_unique<Scene>();
    scene->setName("scene");
    scene->setTitle(layer->sceneName());
    layer->setName(layer->sceneName());
    scene->addChild(std::move(layer), 0);
    return scene;
}
