// Serving day set-up: background, intro veil and day sign, back button, scenery, HUD and the
// info sign; then the opening step with the machine's cones, layers, tubs and hotspots.
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "game/serving/ServingScene.h"
#include "game/shell/DeviceClass.h"
#include "game/shell/InterfaceJNI.h"
#include "game/shell/Progress.h"

using namespace engine;

namespace {

constexpr const char* kTag = "game";

}  // namespace

std::string pictureFor(const char* pattern, int n) {
    return debuglog::format(pattern, n);
}

std::string numberedKey(const char* family, int n) {
    return std::string(family) + std::to_string(n);
}

ServingScene::ServingScene(const ServingLayout& l, const ServingRules& r) : layout(l), rules(r) {}

Vec2 ServingScene::hud(const HudItem& item) const {
    return {scaleMin * item.at.x + (scaleX - scaleMin) * item.anchor, scaleMin * item.at.y};
}

void ServingScene::TouchEnable(bool on) {
    setTouchEnabled(on);
}

bool ServingScene::init() {
    if (!initPreamble()) return false;
    for (CustomerSlot& s : slots) s.orderLower = s.orderUpper = 1;
    dayCoins = 0;
    lastPlacedPlace = 0;
    buildBackground();
    TouchEnable(false);
    timeLeft = 0;
    target = 0;
    int day = readDayNumber();
    debuglog::write(kTag, "DayNumber=%d", day);
    if (rules.introAndInfoSign) buildIntro(day);
    if (auto limits = limitsFor(day)) {
        timeLeft = limits->timeLimitSeconds;
        target = limits->target;
    }
    if (int bg = progress::backgroundNumber(); bg > 0)
        background->setTexture(deviceCheck == kDeviceClassHd
                                   ? pictureFor("i_BG_Splash_1_%d-hd.jpg", bg)
                                   : pictureFor("BG_Splash_1_%d-ipad.jpg", bg));
    buildBackButton();
    buildScenery();
    buildHud();
    lastCollectTime = Engine::current().clock().now().secondsSinceMidnight();
    dayScore = 0;
    scheduleOnce("AddInitial", seconds(rules.addInitialSeconds), [this] { AddInitial(); });
    InterfaceJNI::BannerHide();
    if (rules.introAndInfoSign) buildInfoSign();
    return true;
}

void ServingScene::buildBackground() {
    background = addBackground("i_BG_Splash_1_1-hd.jpg", "BG_Splash_1_1-ipad.jpg");
}

void ServingScene::buildIntro(int day) {
    auto stretched = [this](const std::string& file, int z, std::uint8_t opacity,
                            const char* name) {
        Sprite* s = addSprite(file, stretch(layout.introCentre), 1, z, name);
        s->setScale(scaleX, scaleY);
        s->setOpacity(opacity);
        return s;
    };
    introVeil = stretched("BG_Black_1_1-ipad.png", 150, rules.veilStartOpacity, "introVeil");
    introSign = stretched(pictureFor("Alert_Text_1_%d-ipad.png", day), 100, rules.signStartOpacity,
                          "introSign");

    std::vector<std::unique_ptr<Action>> sign;
    if (rules.introLeadSeconds > 0) sign.push_back(delay(rules.introLeadSeconds));
    sign.push_back(fadeTo(1.0, 255));
    sign.push_back(scaleTo(0.2, 1.15f * scaleX, 1.15f * scaleY));
    sign.push_back(scaleTo(0.2, scaleX, scaleY));
    sign.push_back(delay(3.6));
    sign.push_back(spawn(scaleTo(0.5, 0.0f), rotateBy(0.5, 360)));
    sign.push_back(fadeTo(0.5, 0));
    sign.push_back(callFunc([this] { TouchEnable(true); }));
    sign.push_back(removeSelf());
    introSign->runAction(sequence(std::move(sign)));

    std::vector<std::unique_ptr<Action>> veil;
    if (rules.introLeadSeconds > 0) veil.push_back(delay(rules.introLeadSeconds));
    for (std::uint8_t o : {100, 225, 225, 225, 100, 200, 100, 200}) veil.push_back(fadeTo(0.5, o));
    veil.push_back(delay(1.0));
    veil.push_back(removeSelf());
    introVeil->runAction(sequence(std::move(veil)));
}

void ServingScene::buildBackButton() {
    Menu* menu = addMenu("topMenu");
    backButton = addButton(
        menu, "BT_Back_1_1-ipad.png", [this](ImageButton* b) { OnBack(b); },
        stretch(layout.backButton), scaleMin, "backButton");
    menu->setEnabled(false);
    topMenu = menu;
}

void ServingScene::buildScenery() {
    counter = addSprite("P_Table_1_1-ipad.png", uniform(layout.counter), scaleMin, 0, "counter");
    machine = addSprite(rules.machinePicture, uniform(layout.machine), scaleMin, 0, "machine");
    machineEye = addSprite("Menice_Eye_1_1-ipad.png", uniform(layout.machineEye),
                           layout.machineEyeScale * scaleMin, 0, "machineEye");
    auto blink = makeAnimation(
        {"Menice_Eye_1_1-ipad.png", "Menice_Eye_1_2-ipad.png", "Menice_Eye_1_3-ipad.png"}, 0.8);
    Engine::current().animations().add(blink, "animation2");
    machineEye->runAction(repeatForever(animate(blink)));
    dustbin = addSprite("Dustbin_1_1-ipad.png", uniform(layout.dustbin), scaleMin, 0, "dustbin");
}

void ServingScene::buildHud() {
    const ServingLayout& l = layout;
    auto label = [this](const std::string& text, float size, const HudItem& at, int z,
                        const char* name) {
        // The window's scale goes into the font size only: scaling the node as well would
        // grow the text with the square of it and spill it out of its bar.
        Label* t = addChild(Label::create(text, kGameFont, size * scaleMin), z);
        t->setName(name);
        t->setPosition(hud(at));
        return t;
    };
    scoreIcon = addSprite("BT_Score_1_1-ipad.png", hud(l.scoreIcon), scaleMin, 0, "scoreIcon");
    scoreLabel = label("0", l.scoreLabelSize, l.scoreLabel, 0, "scoreLabel");
    coinIcon = addSprite("BT_Coin_2_1-ipad.png", hud(l.coinIcon), scaleMin, 0, "coinIcon");
    coinLabel = label("0", l.coinLabelSize, l.coinLabel, 0, "coinLabel");
    clockIcon = addSprite("Time_1_1-ipad.png", hud(l.clockIcon), scaleMin, 0, "clockIcon");
    clockLabel = label("", l.clockLabelSize, l.clockLabel, 10, "clockLabel");
    targetIcon = addSprite("BT_Target_1_1-ipad.png", hud(l.targetIcon), scaleMin, 0, "targetIcon");
    targetLabel = label(debuglog::format("0/%d", target), l.targetLabelSize, l.targetLabel, 10,
                        "targetLabel");
}

void ServingScene::buildInfoSign() {
    GridNode* grid = addChild(GridNode::create(), 150);
    grid->setName("infoGrid");
    Sprite* sign = grid->addChild(Sprite::create(rules.infoSignPicture), 10);
    sign->setName("infoSign");
    sign->setPosition(uniform(layout.infoSign));
    sign->setScale(scaleMin);
    sign->setVisible(false);
    grid->runAction(repeatForever(waves3D(60, 15, 10, 18, 15)));
    infoSign = sign;
}

void ServingScene::buildHotspots() {
    coneHotspot = addSprite("50_50.png", uniform(layout.coneHotspot), scaleMin, 0, "coneHotspot");
    coneHotspot->setVisible(false);
    dustbinHotspot = addSprite("50_50.png", uniform(layout.dustbinHotspot),
                               layout.dustbinHotspotScale * scaleMin, 0, "dustbinHotspot");
    dustbinHotspot->setVisible(false);
}

void ServingScene::buildContainers() {
    auto hidden = [this](const std::string& file, int p, const char* family) {
        Sprite* s =
            addSprite(file, uniform(layout.places[p - 1]), scaleMin, 0, numberedKey(family, p));
        s->setVisible(false);
        return s;
    };
    for (int p = 1; p <= kPlaceCount; ++p)
        place(p).container = hidden("Empty_Cone_1_1-ipad.png", p, "container");
    for (int p = 1; p <= kPlaceCount; ++p)
        place(p).lowerLayer = hidden("ice-cream_1_1-ipad.png", p, "lowerLayer");
    for (int p = 1; p <= kPlaceCount; ++p)
        place(p).upperLayer = hidden(pictureFor("ice-cream_2_%d-ipad.png", p), p, "upperLayer");
}

void ServingScene::buildTubs() {
    for (int k = 1; k <= kCreamKinds; ++k)
        creamTubs[k - 1] =
            addSprite(pictureFor("ICup_Ice-cream_1_%d-ipad.png", k), uniform(layout.tubs[k - 1]),
                      layout.tubScale * scaleMin, 0, numberedKey("creamTub", k));
}

void ServingScene::AddInitial() {
    topMenu->setEnabled(true);
    if (rules.targetJumps)
        targetLabel->runAction(jumpTo(5.0, targetLabel->position(), 10 * scaleMin, 5));
    buildHotspots();
    buildContainers();
    buildTubs();
    addMachineExtras();
    AddItems();
    OnCharacter(1);
    scheduleOnce("OnChar_Item1", seconds(2.7), [this] { OnChar_Item(1); });
    scheduleOnce("Start", seconds(1.5), [this] { Start(); });
    schedule("Update_Timer", seconds(1.0), [this](float dt) { Update_Timer(dt); });
}

void ServingScene::AddItems() {
    for (int n = 1; n <= layout.machineHotspotCount; ++n) {
        Sprite* s = addSprite("20_20.png", uniform(layout.machineHotspots[n - 1]), 1, 0,
                              numberedKey("machineHotspot", n));
        s->setScale(scaleX, scaleY);
        s->setVisible(false);
        machineHotspots[n - 1] = s;
    }
}

void ServingScene::Start() {
    TouchEnable(true);
}
