// The demo's script on top of the serving core: a set-up without intro and with a quiet HUD,
// then the arrow, the cone, the ordered creams, the hand-over with its coin, and the change
// to the stored day. Every step is started by the end of the animation before it.
#include "game/demo/Help.h"

#include <utility>
#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneManager.h"

using namespace engine;

namespace {

constexpr const char* kTag = "game";
constexpr double kStepSeconds = 0.5;
constexpr float kJumpHeight = 15;  // times scaleMin
constexpr double kLabelJumpSeconds = 20;
// With twenty seconds above, this gives one hop a second.
constexpr int kLabelJumps = 20;
constexpr double kConeJumpSeconds = 3;
constexpr int kConeJumps = 3;

// The arrow bobs over the cone stack, ten moves ending where it started.
constexpr Vec2 kArrowStart{380, 385};
constexpr Vec2 kArrowUp{380, 405};
// Keep this even: even steps go up and odd ones come back, so step 9, the last, lands on the start
// point.
constexpr int kArrowBobs = 10;
// Then it sweeps over the machine's handles.
constexpr Vec2 kSweepStart{523, 395};
constexpr Vec2 kSweepLeft{471, 395};
constexpr Vec2 kSweepRight{567, 395};
// Six half-second moves take 3 s, ending on the right. That is shorter than the 4 s the creams
// need before GiveCone hides the arrow.
constexpr int kSweeps = 6;

constexpr Vec2 kConeStack{378, 287};
constexpr Vec2 kTowardsCustomer{800, 162};
// Used twice: for the cone's trip and for the coin's wait, so the coin appears just as the cone
// arrives.
constexpr double kCarrySeconds = 1.5;
constexpr Vec2 kCoinSpot{735, 145};
constexpr double kChangeSceneSeconds = 1;

// Gives one half-second move for each point, in order. Points must already have gone through
// uniform(). The steps are unique_ptrs, so the list has to be moved into sequence().
std::vector<std::unique_ptr<Action>> movesThrough(const std::vector<Vec2>& screenPoints) {
    std::vector<std::unique_ptr<Action>> steps;
    steps.reserve(screenPoints.size() + 1);  // room for a closing step
    for (Vec2 p : screenPoints) steps.push_back(moveTo(kStepSeconds, p));
    return steps;
}

}  // namespace

bool Help::init() {
    // The base scene comes first, because the lines below change its pictures; if it fails,
    // nothing here is touched.
    if (!ServingScene::init()) return false;
    // Only the clock icon and the "Demo Level" label show; the numbers are never played for.
    ServingPictures& p = pics();
    for (Label* l : {p.scoreLabel.get(), p.coinLabel.get(), p.targetLabel.get()}) l->setString("-");
    // The casts give the mixed sprites and labels one element type for the list. GiveCone shows
    // the coin icon and label again; the script leaves the other four hidden.
    for (Node* n :
         {static_cast<Node*>(p.scoreIcon.get()), static_cast<Node*>(p.scoreLabel.get()),
          static_cast<Node*>(p.coinIcon.get()), static_cast<Node*>(p.coinLabel.get()),
          static_cast<Node*>(p.targetIcon.get()), static_cast<Node*>(p.targetLabel.get())})
        n->setVisible(false);
    p.clockLabel->setString("Demo Level");
    p.clockLabel->setColor({0, 0, 0});
    return true;
}

void Help::AddInitial() {
    Label* clock = pics().clockLabel.get();
    pics().topMenu->setEnabled(true);
    // The jump's target is the label's own position, so it hops in place.
    clock->runAction(
        jumpTo(kLabelJumpSeconds, clock->position(), kJumpHeight * scaleMin, kLabelJumps));
    build(Piece::Hotspots);
    build(Piece::MachineTargets);
    build(Piece::FirstCustomer);

    Sprite* a = addSprite("Arrow_1_2-ipad.png", uniform(kArrowStart), scaleMin, 0, "arrow");
    std::vector<Vec2> bobs;
    bobs.reserve(kArrowBobs);
    for (int i = 0; i < kArrowBobs; ++i)
        bobs.push_back(uniform(i % 2 == 0 ? kArrowUp : kArrowStart));
    auto steps = movesThrough(bobs);
    // The closing step fills the spare slot reserved in movesThrough. It runs after 10 x 0.5 = 5
    // s, by which time arrow, set below, is ready for ConeVisible.
    steps.push_back(callFunc([this] { ConeVisible(); }));
    a->runAction(sequence(std::move(steps)));
    arrow = a;
}

void Help::ConeVisible() {
    build(Piece::ConesAndTubs);
    Sprite* cone = pics().place(1).container.get();
    cone->setPosition(uniform(kConeStack));
    cone->setVisible(true);
    arrow->setVisible(false);
    // The layout table counts from 0 while place() counts from 1, so places[0] belongs to
    // place(1).
    Vec2 home = uniform(layout().places[0]);
    // 1 s to slide, 3 s of hops and a 1 s rest: DisplayCream starts 5 s after the cone appears.
    cone->runAction(sequence(moveTo(1.0, home),
                             jumpTo(kConeJumpSeconds, home, kJumpHeight * scaleMin, kConeJumps),
                             delay(1.0), callFunc([this] { DisplayCream(); })));
}

void Help::DisplayCream() {
    arrow->stopAllActions();
    arrow->setVisible(true);
    arrow->setPosition(uniform(kSweepStart));
    std::vector<Vec2> sweep;
    sweep.reserve(kSweeps);
    for (int i = 0; i < kSweeps; ++i)
        sweep.push_back(uniform(i % 2 == 0 ? kSweepLeft : kSweepRight));
    arrow->runAction(sequence(movesThrough(sweep)));

    // The demo builds exactly what customer 1 ordered.
    PlacePictures& m = pics().place(1);
    // Both textures are picked from the order at once, so a later change of the slot would not
    // alter the cone on show.
    const SlotState& order = day().slot(1);
    m.upperLayer->setVisible(false);
    m.lowerLayer->setVisible(true);
    m.upperLayer->setTexture(pictureFor("ice-cream_2_%d-ipad.png", order.orderUpper));
    m.lowerLayer->setTexture(pictureFor("ice-cream_1_%d-ipad.png", order.orderLower));
    float height = kJumpHeight * scaleMin;
    m.lowerLayer->runAction(jumpTo(kConeJumpSeconds, m.lowerLayer->position(), height, kConeJumps));
    // GiveCone hangs on the upper cream because it finishes last: 1 + 3 = 4 s against 3 s for the
    // lower one. Moving it to the lower cream would carry the cone off in mid-hop.
    m.upperLayer->runAction(sequence(
        delay(1.0), show(), jumpTo(kConeJumpSeconds, m.upperLayer->position(), height, kConeJumps),
        callFunc([this] { GiveCone(); })));
}

void Help::GiveCone() {
    ServingPictures& p = pics();
    p.coinIcon->setVisible(true);
    p.coinLabel->setVisible(true);
    arrow->stopAllActions();
    arrow->setVisible(false);
    PlacePictures& m = p.place(1);
    for (Sprite* n : {m.container.get(), m.upperLayer.get(), m.lowerLayer.get()})
        n->runAction(moveTo(kCarrySeconds, uniform(kTowardsCustomer)));

    // With no customer picture in slot 1 the coin starts from the origin instead of reading a null
    // body.
    Vec2 from = p.slot(1).customerBody ? p.slot(1).customerBody->position() : Vec2{};
    Sprite* coin = addSprite("Coin_1_1-ipad.png", from, scaleMin, 0, "servedCoin");
    coin->setVisible(false);
    p.servedCoins.emplace_back(coin);
    // The coin waits hidden for 1.5 s, slides for 1.5 s, rests for 1 s and flies for 1.5 s, so
    // CoinSound comes 5.5 s after the hand-over starts. The sprite removes itself only after that
    // call.
    coin->runAction(sequence(delay(kCarrySeconds), show(), moveTo(1.5, uniform(kCoinSpot)),
                             delay(1.0), moveTo(1.5, p.coinIcon->position()),
                             callFunc([this] { CoinSound(); }), removeSelf()));
}

void Help::CoinSound() {
    game().sound().playEffect("Earn Coin.mp3");
    // Only the label's text changes; the day's own coin count is not touched.
    pics().coinLabel->setString("5");
    // The one-second wait leaves the new coin number on screen before the scene changes.
    scheduleOnce("ChangeScene", seconds(kChangeSceneSeconds), [this] { ChangeScene(); });
}

void Help::ChangeScene() {
    // The stored day is read here just for the log; it is not passed to the scene change.
    debuglog::write(kTag, "Day number Tobren=%d", progress::firstMachineDay(game()));
    SceneManager::OnFirstMachineDay();
}
