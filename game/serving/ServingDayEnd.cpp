// The day clock, the two ends of a day, the end-of-day alert with its coin count-up, and the
// buttons that leave the scene: Next or Restart, Home, free coins and back.
#include "engine/core/Actions.h"
#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "game/serving/ServingScene.h"
#include "game/shell/InterfaceJNI.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneManager.h"

using namespace engine;

namespace {
// These values are shared by the end-of-day methods below; kAlertZ puts the veil, panel, menu and
// texts of the alert on one level.
constexpr const char* kTag = "game";
constexpr int kAlertZ = 60;
constexpr int kFreeCoins = 50;
// Coins added to the shown number per tick. The day's total need not be a multiple of 5, because
// increaseCoins writes the exact total on its last tick.
constexpr int kCountUpStep = 5;
constexpr std::uint8_t kAlertVeilOpacity = 180;
constexpr const char* kEarnCoinSound = "Earn Coin.mp3";
constexpr std::uint8_t kRestingOpacity = 150;
constexpr std::uint8_t kFullOpacity = 255;
}  // namespace

// Whole minutes and the remaining seconds, both padded to two digits: 125 seconds gives 125 / 60 =
// 2 and 125 % 60 = 5, shown as 02:05.
void ServingScene::Update_Timer(int timeLeft) {
    pics_.clockLabel->setString(debuglog::format("%02d:%02d", timeLeft / 60, timeLeft % 60));
}

// Each machine has its own stored day. The choice here must match the one in storedDay and onNext,
// or passing a day would advance one machine and open the other.
void ServingScene::endDayPassed() {
    if (rules_.machine == Machine::Candy)
        progress::advanceSecondMachineDay(game());
    else
        progress::advanceFirstMachineDay(game());
    debuglog::write(kTag, "Serve Count = %d and Time=%d", day_.state().servedCount,
                    day_.state().timeLeft);
}

void ServingScene::endDayLost() {
    debuglog::write(kTag, "Serve Count = %d", day_.state().servedCount);
}

// The log pattern is used as a format string, so it must hold exactly one integer conversion. Step
// 0 is written as 1: a passed day logs 1, 1, 2, 3, 4, 5, and a lost day logs a single 1.
void ServingScene::alertStep(int n, bool passed) {
    // The game-over alert only logs that it starts.
    if (!rules_.alertStepLog || (n > 0 && !passed)) return;
    debuglog::write(kTag, rules_.alertStepLog, n == 0 ? 1 : n);
}

void ServingScene::OnAlert() {
    // The outcome is read from the clock, not from the DayPassed or DayLost event: one second left
    // counts as passed, zero as lost.
    bool passed = day_.state().timeLeft > 0;
    alertStep(0, passed);
    // The sprite is created at scale 1 and then scaled separately in x and y, so veil and panel
    // fill the window whatever its proportions.
    auto stretched = [this](const std::string& file, const char* name) {
        Sprite* s = addSprite(file, stretch(layout_.alertCentre), 1, kAlertZ, name);
        s->setScale(scaleX, scaleY);
        return s;
    };
    pics_.alertVeil = stretched("BG_Black_1_1-ipad.png", "alertVeil");
    pics_.alertVeil->setOpacity(kAlertVeilOpacity);
    // The count-up starts from zero here, while onFreeCoin starts it from the day's coins.
    coinCountUp_ = 0;
    if (passed) alertStep(1, passed);
    pics_.alertPanel =
        stretched(passed ? "BG_Alert_Level_Completed_1_1-ipad.png" : "Alert_Game_Over_1_1-ipad.png",
                  "alertPanel");
    alertStep(2, passed);

    Menu* menu = addMenu("alertMenu", kAlertZ);
    pics_.alertNextButton = addButton(
        menu, passed ? "BT_A_Next_1_1-ipad.png" : "BT_Restart_1_1-ipad.png",
        [this](ImageButton* b) { onNext(b); }, stretch(layout_.alertNext), scaleMin,
        "alertNextButton");
    pics_.alertHomeButton = addButton(
        menu, "BT_Home_1_1-ipad.png", [this](ImageButton* b) { onHome(b); },
        stretch(layout_.alertHome), scaleMin, "alertHomeButton");
    pics_.alertFreeCoinButton = addButton(
        menu, "BT_Free_Game_1_1-ipad.png", [this](ImageButton* b) { onFreeCoin(b); },
        stretch(layout_.alertFreeCoin), scaleMin, "alertFreeCoinButton");
    pics_.alertMenu = menu;
    alertStep(3, passed);

    auto text = [this](const std::string& s, Vec2 at, const char* name) {
        Label* l = addChild(Label::create(s, kGameFont, layout_.alertTextSize * scaleMin), kAlertZ);
        l->setName(name);
        l->setColor({0, 0, 0});
        l->setPosition(stretch(at));
        return l;
    };
    // The text starts as the HUD's coin label, so 35 day coins and 120 stored ones read "35 and
    // Total Coins=120". The first tick of increaseCoins replaces this with a bare number.
    std::string coinWording = pics_.coinLabel->string();
    if (passed && rules_.alertShowsTotal)
        coinWording =
            debuglog::format("%s and Total Coins=%d", coinWording.c_str(), progress::coins(game()));
    pics_.alertCoinText = text(coinWording, layout_.alertCoinText, "alertCoinText");
    alertStep(4, passed);
    pics_.alertScoreText =
        text(pics_.scoreLabel->string(), layout_.alertScoreText, "alertScoreText");
    alertStep(5, passed);

    schedule("increaseCoins", seconds(0.0001), [this](float dt) { increaseCoins(dt); });
}

// Adds first, then compares. With 12 day coins the ticks show 5 and 10, then 15 is past the total,
// so 12 is written and the count ends. With 0 day coins the first tick already ends it.
void ServingScene::increaseCoins(float) {
    coinCountUp_ += kCountUpStep;
    if (day_.state().dayCoins < coinCountUp_) {
        // Ends the rest that onFreeCoin started. The count-up begun by OnAlert passes here too,
        // with the button already at its normal state.
        if (rules_.freeCoinButtonRests && pics_.alertFreeCoinButton) {
            pics_.alertFreeCoinButton->setOpacity(kFullOpacity);
            pics_.alertFreeCoinButton->setEnabled(true);
        }
        pics_.alertCoinText->setString(std::to_string(day_.state().dayCoins));
        // The callback repeats until it is removed, so it has to unschedule itself under the same
        // key that OnAlert and onFreeCoin use.
        unschedule("increaseCoins");
    } else {
        pics_.alertCoinText->setString(std::to_string(coinCountUp_));
    }
}

void ServingScene::onNext(ImageButton*) {
    playButtonSound();
    // Drops the running count-up and a ChangeScene still waiting after onFreeCoin, which would
    // otherwise ask for another scene on top of the one opened below.
    unscheduleAllCallbacks();
    // The button serves both outcomes. After a lost day nothing was advanced in endDayLost, so the
    // stored day is still the one just played.
    if (rules_.machine == Machine::Candy)
        SceneManager::OnScreen2();
    else
        SceneManager::OnFirstMachineDay();
}

void ServingScene::onHome(ImageButton*) {
    playButtonSound();
    SceneManager::OnMainMenu();
}

void ServingScene::onFreeCoin(ImageButton*) {
    InterfaceJNI::IntertialCall_Video();
    // Must be read before grantFreeCoins, so that the count runs on from the earlier total. Read
    // after it, the first tick would already pass the total and end the count.
    coinCountUp_ = day_.state().dayCoins;
    game().sound().playEffect(kEarnCoinSound);
    // The stored purse and the day's own tally are separate, so the same amount is handed to both.
    progress::addCoins(game(), kFreeCoins);
    day_.grantFreeCoins(kFreeCoins);
    pics_.alertCoinText->setString(std::to_string(day_.state().dayCoins));
    game().messages().show("You get free coins", kMessageTitle);
    if (rules_.freeCoinButtonRests && pics_.alertFreeCoinButton) {
        pics_.alertFreeCoinButton->setOpacity(kRestingOpacity);
        pics_.alertFreeCoinButton->setEnabled(false);
    }
    schedule("increaseCoins", seconds(0.0001), [this](float dt) { increaseCoins(dt); });
    scheduleOnce("ChangeScene", seconds(1.0), [this] { ChangeScene(); });
}

void ServingScene::ChangeScene() {
    SceneManager::OnChooseBunch();
}

void ServingScene::OnBack(ImageButton*) {
    InterfaceJNI::IntertialCall();
    // Comes before the click, because stopping the effects afterwards would cut off the click as
    // well.
    game().sound().stopAllEffects();
    playButtonSound();
    SceneManager::OnChooseBunch();
}
