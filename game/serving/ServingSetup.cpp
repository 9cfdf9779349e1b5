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

// The pattern must hold exactly one integer conversion, since n is the only argument passed.
std::string pictureFor(const char* pattern, int n) {
    return debuglog::format(pattern, n);
}

std::string numberedKey(const char* family, int n) {
    return std::string(family) + std::to_string(n);
}

// The layout and rules are kept as references, so both tables must outlive the scene. The day
// receives the scene twice, as the sink of its events and as its source of random numbers. The
// pictures are declared after the day and do not exist yet while it is being constructed.
ServingScene::ServingScene(const GameContext& game, const ServingLayout& l, const ServingRules& r,
                           std::unique_ptr<SideStation> station)
    : GameLayer(game),
      layout_(l),
      rules_(r),
      station_(std::move(station)),
      day_(*r.day, *this, *this) {}

// Keeps an icon and its label together on wide screens. With scaleMin 1 and scaleX 1.5, the coin
// icon at 840 moves by 0.5 * 840 to 1260 and the label at 920, with the same anchor 840, moves to
// 1340: still 80 apart. When scaleX equals scaleMin nothing shifts.
Vec2 ServingScene::hud(const HudItem& item) const {
    return {scaleMin * item.at.x + (scaleX - scaleMin) * item.anchor, scaleMin * item.at.y};
}

void ServingScene::TouchEnable(bool on) {
    setTouchEnabled(on);
}

std::uint32_t ServingScene::next() {
    return game().random().next();
}

int ServingScene::storedDay() const {
    return rules_.machine == Machine::Candy ? progress::secondMachineDay(game())
                                            : progress::firstMachineDay(game());
}

bool ServingScene::init() {
    if (!initPreamble()) return false;
    buildBackground();
    // Touches stay off while the scene is set up. The end of the day sign's sequence turns them
    // on, and so does Start.
    TouchEnable(false);
    int day = storedDay();
    debuglog::write(kTag, "DayNumber=%d", day);
    if (rules_.introAndInfoSign) buildIntro(day);
    // Has to run before buildHud, which writes the target from the day's state into the target
    // label.
    day_.start(day, game().clock().now().secondsSinceMidnight());
    // A number of zero or less keeps the picture buildBackground has already set.
    if (int bg = progress::backgroundNumber(game()); bg > 0)
        pics_.background->setTexture(deviceCheck == kDeviceClassHd
                                         ? pictureFor("i_BG_Splash_1_%d-hd.jpg", bg)
                                         : pictureFor("BG_Splash_1_%d-ipad.jpg", bg));
    buildBackButton();
    buildScenery();
    buildHud();
    // With the default rules this fires at 6.5 seconds, just as the veil is removed and the sign
    // begins to spin away: a change to the intro's timings has to be matched in addInitialSeconds.
    scheduleOnce("AddInitial", seconds(rules_.addInitialSeconds), [this] { AddInitial(); });
    InterfaceJNI::BannerHide();
    if (rules_.introAndInfoSign) buildInfoSign();
    return true;
}

void ServingScene::buildBackground() {
    pics_.background = addBackground("i_BG_Splash_1_1-hd.jpg", "BG_Splash_1_1-ipad.jpg");
}

void ServingScene::buildIntro(int day) {
    auto stretched = [this](const std::string& file, int z, std::uint8_t opacity,
                            const char* name) {
        Sprite* s = addSprite(file, stretch(layout_.introCentre), 1, z, name);
        s->setScale(scaleX, scaleY);
        s->setOpacity(opacity);
        return s;
    };
    pics_.introVeil = stretched("BG_Black_1_1-ipad.png", 150, rules_.veilStartOpacity, "introVeil");
    pics_.introSign = stretched(pictureFor("Alert_Text_1_%d-ipad.png", day), 100,
                                rules_.signStartOpacity, "introSign");

    // With the default lead the sign takes 1.5 + 1.0 + 0.2 + 0.2 + 3.6 = 6.5 seconds until it
    // spins out, and two half seconds more until touches are turned on at 7.5.
    std::vector<std::unique_ptr<Action>> sign;
    if (rules_.introLeadSeconds > 0) sign.push_back(delay(rules_.introLeadSeconds));
    sign.push_back(fadeTo(1.0, 255));
    // The pop is a multiple of scaleX and scaleY because the sign is stretched; a plain 1.15 would
    // lose its fit to the window.
    sign.push_back(scaleTo(0.2, 1.15f * scaleX, 1.15f * scaleY));
    sign.push_back(scaleTo(0.2, scaleX, scaleY));
    sign.push_back(delay(3.6));
    sign.push_back(spawn(scaleTo(0.5, 0.0f), rotateBy(0.5, 360)));
    sign.push_back(fadeTo(0.5, 0));
    // Stands before removeSelf, since the sequence belongs to the sign and should not depend on
    // running after the sign is gone.
    sign.push_back(callFunc([this] { TouchEnable(true); }));
    sign.push_back(removeSelf());
    pics_.introSign->runAction(sequence(std::move(sign)));

    std::vector<std::unique_ptr<Action>> veil;
    if (rules_.introLeadSeconds > 0) veil.push_back(delay(rules_.introLeadSeconds));
    // Eight fades of half a second make 4 seconds. Fading to 225 again changes nothing and so
    // holds the veil dark for another second. With the 1.5 second lead and the last delay the veil
    // goes at 6.5 seconds.
    for (std::uint8_t o : {100, 225, 225, 225, 100, 200, 100, 200}) veil.push_back(fadeTo(0.5, o));
    veil.push_back(delay(1.0));
    veil.push_back(removeSelf());
    pics_.introVeil->runAction(sequence(std::move(veil)));
}

void ServingScene::buildBackButton() {
    Menu* menu = addMenu("topMenu");
    pics_.backButton = addButton(
        menu, "BT_Back_1_1-ipad.png", [this](ImageButton* b) { OnBack(b); },
        stretch(layout_.backButton), scaleMin, "backButton");
    // The back button is visible during the intro but cannot be pressed until AddInitial enables
    // the menu.
    menu->setEnabled(false);
    pics_.topMenu = menu;
}

void ServingScene::buildScenery() {
    pics_.counter =
        addSprite("P_Table_1_1-ipad.png", uniform(layout_.counter), scaleMin, 0, "counter");
    pics_.machine =
        addSprite(rules_.machinePicture, uniform(layout_.machine), scaleMin, 0, "machine");
    pics_.machineEye = addSprite("Menice_Eye_1_1-ipad.png", uniform(layout_.machineEye),
                                 layout_.machineEyeScale * scaleMin, 0, "machineEye");
    auto blink = makeAnimation(
        {"Menice_Eye_1_1-ipad.png", "Menice_Eye_1_2-ipad.png", "Menice_Eye_1_3-ipad.png"}, 0.8);
    game().engine.animations().add(blink, "animation2");
    pics_.machineEye->runAction(repeatForever(animate(blink)));
    pics_.dustbin =
        addSprite("Dustbin_1_1-ipad.png", uniform(layout_.dustbin), scaleMin, 0, "dustbin");
}

void ServingScene::buildHud() {
    const ServingLayout& l = layout_;
    auto label = [this](const std::string& text, float size, const HudItem& at, int z,
                        const char* name) {
        // The window's scale goes into the font size only: scaling the node as well would
        // grow the text with the square of it and spill it out of its bar.
        Label* t = addChild(Label::create(text, kGameFont, size * scaleMin), z);
        t->setName(name);
        t->setPosition(hud(at));
        return t;
    };
    pics_.scoreIcon =
        addSprite("BT_Score_1_1-ipad.png", hud(l.scoreIcon), scaleMin, 0, "scoreIcon");
    pics_.scoreLabel = label("0", l.scoreLabelSize, l.scoreLabel, 0, "scoreLabel");
    pics_.coinIcon = addSprite("BT_Coin_2_1-ipad.png", hud(l.coinIcon), scaleMin, 0, "coinIcon");
    pics_.coinLabel = label("0", l.coinLabelSize, l.coinLabel, 0, "coinLabel");
    pics_.clockIcon = addSprite("Time_1_1-ipad.png", hud(l.clockIcon), scaleMin, 0, "clockIcon");
    pics_.clockLabel = label("", l.clockLabelSize, l.clockLabel, 10, "clockLabel");
    pics_.targetIcon =
        addSprite("BT_Target_1_1-ipad.png", hud(l.targetIcon), scaleMin, 0, "targetIcon");
    pics_.targetLabel = label(debuglog::format("0/%d", day_.state().target), l.targetLabelSize,
                              l.targetLabel, 10, "targetLabel");
}

void ServingScene::buildInfoSign() {
    // The wave runs on the grid node and reaches the sign as its child. It never stops; showing or
    // hiding concerns only the sign.
    GridNode* grid = addChild(GridNode::create(), 150);
    grid->setName("infoGrid");
    Sprite* sign = grid->addChild(Sprite::create(rules_.infoSignPicture), 10);
    sign->setName("infoSign");
    sign->setPosition(uniform(layout_.infoSign));
    sign->setScale(scaleMin);
    sign->setVisible(false);
    grid->runAction(repeatForever(waves3D(60, 15, 10, 18, 15)));
    pics_.infoSign = sign;
}

// These sprites stay invisible and serve as areas for the hit tests, so moving or scaling them
// changes where touches count, not what is seen.
void ServingScene::buildHotspots() {
    pics_.coneHotspot =
        addSprite("50_50.png", uniform(layout_.coneHotspot), scaleMin, 0, "coneHotspot");
    pics_.coneHotspot->setVisible(false);
    pics_.dustbinHotspot = addSprite("50_50.png", uniform(layout_.dustbinHotspot),
                                     layout_.dustbinHotspotScale * scaleMin, 0, "dustbinHotspot");
    pics_.dustbinHotspot->setVisible(false);
}

void ServingScene::buildContainers() {
    auto hidden = [this](const std::string& file, int p, const char* family) {
        Sprite* s =
            addSprite(file, uniform(layout_.places[p - 1]), scaleMin, 0, numberedKey(family, p));
        s->setVisible(false);
        return s;
    };
    // Everything here shares z 0, so the order of adding matters: all containers first, then all
    // lower layers, then all upper ones. The places are only about 44 points apart, and one loop
    // per place would put a neighbour's container after this place's creams.
    for (int p = 1; p <= kPlaceCount; ++p)
        pics_.place(p).container = hidden("Empty_Cone_1_1-ipad.png", p, "container");
    for (int p = 1; p <= kPlaceCount; ++p)
        pics_.place(p).lowerLayer = hidden("ice-cream_1_1-ipad.png", p, "lowerLayer");
    for (int p = 1; p <= kPlaceCount; ++p)
        pics_.place(p).upperLayer =
            hidden(pictureFor("ice-cream_2_%d-ipad.png", p), p, "upperLayer");
}

void ServingScene::buildTubs() {
    for (int k = 1; k <= kCreamKinds; ++k)
        pics_.creamTubs[k - 1] =
            addSprite(pictureFor("ICup_Ice-cream_1_%d-ipad.png", k), uniform(layout_.tubs[k - 1]),
                      layout_.tubScale * scaleMin, 0, numberedKey("creamTub", k));
}

// Needs what init built, the top menu and the target label. Pictures come first and the day's own
// steps last, because the day answers with events that look up those pictures.
void ServingScene::AddInitial() {
    pics_.topMenu->setEnabled(true);
    // The jump's goal is the label's own position, so it hops five times on the spot in 5 seconds
    // and ends where it began.
    if (rules_.targetJumps)
        pics_.targetLabel->runAction(jumpTo(5.0, pics_.targetLabel->position(), 10 * scaleMin, 5));
    build(Piece::Hotspots);
    build(Piece::ConesAndTubs);
    // The station adds its pictures before MachineTargets, the piece in which build asks it for
    // its touch targets.
    if (station_) station_->build(*this);
    build(Piece::MachineTargets);
    build(Piece::FirstCustomer);
    // In a scene without the intro there is no sign sequence to turn touches on, so this call does
    // it. With the default rules it comes at 6.5 + 1.5 = 8 seconds.
    scheduleOnce("Start", seconds(1.5), [this] { Start(); });
    day_.openMachine();
    day_.startClock();
}

void ServingScene::build(Piece piece) {
    switch (piece) {
        case Piece::Hotspots:
            buildHotspots();
            break;
        case Piece::MachineTargets:
            AddItems();
            if (station_) station_->buildTargets(*this);
            break;
        case Piece::ConesAndTubs:
            buildContainers();
            buildTubs();
            break;
        case Piece::FirstCustomer:
            day_.arrive(1);
            // The first customer's timer is set here by hand. Its key must equal the one timerKey
            // makes for this timer and slot 1, or an Unschedule event from the day would miss it.
            scheduleOnce("OnChar_Item1", seconds(2.7),
                         [this] { day_.fire(DayTimer::OnChar_Item, 1); });
            break;
    }
}

void ServingScene::AddItems() {
    // The count must not exceed 9, the size of both arrays. With a smaller count the remaining
    // references stay empty.
    for (int n = 1; n <= layout_.machineHotspotCount; ++n) {
        // The position is mapped uniformly like the machine picture, so the targets stay on it,
        // while their size follows the window's x and y scales separately.
        Sprite* s = addSprite("20_20.png", uniform(layout_.machineHotspots[n - 1]), 1, 0,
                              numberedKey("machineHotspot", n));
        s->setScale(scaleX, scaleY);
        s->setVisible(false);
        pics_.machineHotspots[n - 1] = s;
    }
}

Sprite* ServingScene::addStationSprite(const std::string& file, Vec2 design,
                                       const std::string& name) {
    return addSprite(file, uniform(design), scaleMin, 0, name);
}

// Built the same way as the machine's hotspots in AddItems: invisible, placed uniformly and sized
// by both scales.
Sprite* ServingScene::addStationTarget(Vec2 design, const std::string& name) {
    Sprite* s = addSprite("20_20.png", uniform(design), 1, 0, name);
    s->setScale(scaleX, scaleY);
    s->setVisible(false);
    return s;
}

void ServingScene::Start() {
    TouchEnable(true);
}
