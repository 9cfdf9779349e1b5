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
constexpr const char* kTag = "game";
constexpr int kAlertZ = 60;
constexpr int kLastSecondsWarning = 10;
constexpr int kFreeCoins = 50;
constexpr int kCountUpStep = 5;
constexpr std::uint8_t kAlertVeilOpacity = 180;
constexpr const char* kEarnCoinSound = "Earn Coin.mp3";
}  // namespace

int ServingScene::readDayNumber() const {
    return progress::firstMachineDay();
}

void ServingScene::advanceDay() {
    progress::advanceFirstMachineDay();
}

void ServingScene::openNextDay() {
    progress::openFirstMachineDay();
}

void ServingScene::Update_Timer(float) {
    timeLeft -= 1;
    if (timeLeft < 1) unschedule("Update_Timer");
    clockLabel->setString(debuglog::format("%02d:%02d", timeLeft / 60, timeLeft % 60));
    if (timeLeft <= kLastSecondsWarning) Engine::current().sound().playEffect("SelectTool.mp3");
    if (timeLeft == 0) endDayLost();
}

void ServingScene::endDayPassed() {
    TouchEnable(false);
    unscheduleAllCallbacks();
    dayOver_ = true;
    advanceDay();
    debuglog::write(kTag, "Serve Count = %d and Time=%d", servedCount, timeLeft);
    scheduleOnce("OnAlert", seconds(1.0), [this] { OnAlert(); });
}

void ServingScene::endDayLost() {
    unscheduleAllCallbacks();
    dayOver_ = true;
    TouchEnable(false);
    scheduleOnce("OnAlert", seconds(1.0), [this] { OnAlert(); });
    debuglog::write(kTag, "Serve Count = %d", servedCount);
}

std::string ServingScene::alertCoinWording(bool passed) const {
    if (!passed) return coinLabel->string();
    return debuglog::format("%s and Total Coins=%d", coinLabel->string().c_str(),
                            progress::coins());
}

void ServingScene::OnAlert() {
    bool passed = timeLeft > 0;
    alertDiagnostic(AlertStep::Begin, passed);
    auto stretched = [this](const std::string& file, const char* name) {
        Sprite* s = addSprite(file, stretch(layout.alertCentre), 1, kAlertZ, name);
        s->setScale(scaleX, scaleY);
        return s;
    };
    alertVeil = stretched("BG_Black_1_1-ipad.png", "alertVeil");
    alertVeil->setOpacity(kAlertVeilOpacity);
    coinCountUp = 0;
    if (passed) alertDiagnostic(AlertStep::PassedPanelChosen, passed);
    alertPanel =
        stretched(passed ? "BG_Alert_Level_Completed_1_1-ipad.png" : "Alert_Game_Over_1_1-ipad.png",
                  "alertPanel");
    alertDiagnostic(AlertStep::PanelAdded, passed);

    Menu* menu = addMenu("alertMenu", kAlertZ);
    alertNextButton = addButton(
        menu, passed ? "BT_A_Next_1_1-ipad.png" : "BT_Restart_1_1-ipad.png",
        [this](ImageButton* b) { onNext(b); }, stretch(layout.alertNext), scaleMin,
        "alertNextButton");
    alertHomeButton = addButton(
        menu, "BT_Home_1_1-ipad.png", [this](ImageButton* b) { onHome(b); },
        stretch(layout.alertHome), scaleMin, "alertHomeButton");
    alertFreeCoinButton = addButton(
        menu, "BT_Free_Game_1_1-ipad.png", [this](ImageButton* b) { onFreeCoin(b); },
        stretch(layout.alertFreeCoin), scaleMin, "alertFreeCoinButton");
    alertMenu = menu;
    alertDiagnostic(AlertStep::MenuAdded, passed);

    auto text = [this](const std::string& s, Vec2 at, const char* name) {
        Label* l = addChild(Label::create(s, kGameFont, layout.alertTextSize * scaleMin), kAlertZ);
        l->setName(name);
        l->setColor({0, 0, 0});
        l->setPosition(stretch(at));
        return l;
    };
    alertCoinText = text(alertCoinWording(passed), layout.alertCoinText, "alertCoinText");
    alertDiagnostic(AlertStep::CoinTextAdded, passed);
    alertScoreText = text(scoreLabel->string(), layout.alertScoreText, "alertScoreText");
    alertDiagnostic(AlertStep::ScoreTextAdded, passed);

    schedule("increaseCoins", seconds(0.0001), [this](float dt) { increaseCoins(dt); });
}

void ServingScene::increaseCoins(float) {
    coinCountUp += kCountUpStep;
    if (dayCoins < coinCountUp) {
        onCountUpEnded();
        alertCoinText->setString(std::to_string(dayCoins));
        unschedule("increaseCoins");
    } else {
        alertCoinText->setString(std::to_string(coinCountUp));
    }
}

void ServingScene::onNext(ImageButton*) {
    playButtonSound();
    unscheduleAllCallbacks();
    openNextDay();
}

void ServingScene::onHome(ImageButton*) {
    playButtonSound();
    SceneManager::OnMainMenu();
}

void ServingScene::onFreeCoin(ImageButton*) {
    Engine& e = Engine::current();
    InterfaceJNI::IntertialCall_Video();
    coinCountUp = dayCoins;
    e.sound().playEffect(kEarnCoinSound);
    progress::addCoins(kFreeCoins);
    dayCoins += kFreeCoins;
    alertCoinText->setString(std::to_string(dayCoins));
    e.messageBox().show("You get free coins", kMessageTitle);
    onFreeCoinsGranted();
    schedule("increaseCoins", seconds(0.0001), [this](float dt) { increaseCoins(dt); });
    scheduleOnce("ChangeScene", seconds(1.0), [this] { ChangeScene(); });
}

void ServingScene::ChangeScene() {
    SceneManager::OnChooseBunch();
}

void ServingScene::OnBack(ImageButton*) {
    InterfaceJNI::IntertialCall();
    Engine::current().sound().stopAllEffects();
    playButtonSound();
    SceneManager::OnChooseBunch();
}
