// The scene that shows one serving day: it builds the set-up and HUD, turns touches (through
// the hit tests) into commands of the day's model, runs the timers the day asks for under their
// own names, and turns the day's events into nodes, actions, sounds and log lines. A variant
// hands in its layout table and rules; the candy machine adds its stick station.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GridNode.h"
#include "engine/core/Label.h"
#include "engine/core/Menu.h"
#include "engine/core/NodeRef.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/ProgressBar.h"
#include "engine/core/Sprite.h"
#include "game/day/ServingDay.h"
#include "game/serving/ServingLayout.h"
#include "game/serving/ServingRules.h"
#include "game/serving/SideStation.h"
#include "game/shell/GameLayer.h"

// What one customer slot shows; numbered 1..4 as in the names.
struct SlotPictures {
    engine::NodeRef<engine::Sprite> customerBody, customerFace;
    engine::NodeRef<engine::Sprite> orderBubble, orderCone, orderLowerPic, orderUpperPic;
    engine::NodeRef<engine::Sprite> orderStickPic;
    engine::NodeRef<engine::Sprite> meterFrame;
    engine::NodeRef<engine::ProgressBar> meterBar;
};

// A cone at one of the three machine places; numbered 1..3.
struct PlacePictures {
    engine::NodeRef<engine::Sprite> container, lowerLayer, upperLayer;
};

// Every picture of the day the scene refers to.
struct ServingPictures {
    engine::NodeRef<engine::Sprite> introSign, introVeil, targetIcon, infoSign;
    engine::NodeRef<engine::Menu> topMenu;
    engine::NodeRef<engine::ImageButton> backButton;
    engine::NodeRef<engine::Label> scoreLabel, coinLabel, clockLabel, targetLabel;
    engine::NodeRef<engine::Sprite> background, machine, machineEye, counter;
    std::array<engine::NodeRef<engine::Sprite>, 9> machineHotspots;
    engine::NodeRef<engine::Sprite> dustbinHotspot;
    engine::NodeRef<engine::Sprite> scoreIcon, coinIcon, clockIcon;
    engine::NodeRef<engine::Sprite> coneHotspot;
    std::array<engine::NodeRef<engine::Sprite>, kCreamKinds> creamTubs;
    engine::NodeRef<engine::Sprite> dustbin;
    std::vector<engine::NodeRef<engine::Sprite>> servedCoins;
    engine::NodeRef<engine::ParticleSystem> starEffect;
    engine::NodeRef<engine::Sprite> alertVeil, alertPanel;
    engine::NodeRef<engine::Label> alertScoreText, alertCoinText;
    engine::NodeRef<engine::Menu> alertMenu;
    engine::NodeRef<engine::ImageButton> alertNextButton, alertHomeButton, alertFreeCoinButton;
    std::array<SlotPictures, kSlotCount> slots;
    std::array<PlacePictures, kPlaceCount> places;

    SlotPictures& slot(int k) { return slots[k - 1]; }
    PlacePictures& place(int p) { return places[p - 1]; }
};

class ServingScene : public GameLayer, private DaySink, private DayRandom {
  public:
    bool init() override;

    ServingDay& day() { return day_; }
    const ServingDay& day() const { return day_; }

    // For a side station: its pictures, touch targets, sounds and stars.
    engine::Sprite* addStationSprite(const std::string& file, engine::Vec2 design,
                                     const std::string& name);
    engine::Sprite* addStationTarget(engine::Vec2 design, const std::string& name);
    void clickSound() { playButtonSound(); }
    void starsAt(engine::Vec2 screen);
    void showInfoSign(bool on);
    // The finger's point in the touch being handled.
    engine::Vec2 finger() const { return finger_; }
    const engine::NodeRef<engine::Sprite>& customerBody(int k) {
        return pics_.slot(k).customerBody;
    }
    const engine::NodeRef<engine::Sprite>& dustbinTarget() const { return pics_.dustbinHotspot; }

  protected:
    ServingScene(const GameContext& game, const ServingLayout& layout, const ServingRules& rules,
                 std::unique_ptr<SideStation> station = nullptr);

    // The opening step; the demo plays its own.
    virtual void AddInitial();
    // The pieces of the opening, for a scene that opens its own way.
    enum class Piece { Hotspots, MachineTargets, ConesAndTubs, FirstCustomer };
    void build(Piece piece);
    ServingPictures& pics() { return pics_; }
    const ServingLayout& layout() const { return layout_; }

  private:
    friend struct ServingTestAccess;
    class Hits;

    // ---------------------------------------------------------------- set-up (ServingSetup)
    // The stored day of this scene's machine.
    int storedDay() const;
    void buildBackground();
    void buildIntro(int day);
    void buildBackButton();
    void buildScenery();
    void buildHud();
    void buildInfoSign();
    void buildHotspots();
    void buildContainers();
    void buildTubs();
    void AddItems();
    void Start();
    void TouchEnable(bool on);

    // ---------------------------------------------------------------- the day's events
    void onDayEvent(const DayEvent& e) override;
    std::uint32_t next() override;
    void runTimer(const DayEvent& e);
    // Customers and orders (ServingCustomers).
    void OnCharacter(int slot);
    void showOrder(int slot, int bubbleVariant);
    void showMeter(int slot);
    void removeSlotPictures(int slot);
    // Cones (ServingTouch).
    void showPlaceEvent(const DayEvent& e);
    void putPlaceAt(int place, engine::Vec2 screen);
    void putPlaceBack(int place);
    void dropCoin(int slot);
    void LoadParticleEffect();
    // Coins and the day's end (ServingCoins, ServingDayEnd).
    void collectCoin();
    void showCoinCollected(const DayEvent& e);
    void Update_Timer(int timeLeft);
    void endDayPassed();
    void endDayLost();
    void OnAlert();
    void alertStep(int n, bool passed);
    void increaseCoins(float elapsed);
    void ChangeScene();
    void OnBack(engine::ImageButton* sender);
    void onNext(engine::ImageButton* sender);
    void onHome(engine::ImageButton* sender);
    void onFreeCoin(engine::ImageButton* sender);

    // Touch callbacks: where a touch becomes a command of the day (ServingTouch).
    void onTouchBegan(engine::Vec2 p) override;
    void onTouchMoved(engine::Vec2 p) override;
    void onTouchEnded(engine::Vec2 p) override;
    void TouchOnSprite() override;

    // HUD placement: anchored x, uniform y, in screen points.
    engine::Vec2 hud(const HudItem& item) const;
    engine::Sprite* machineHotspot(int n) const { return pics_.machineHotspots[n - 1].get(); }

    const ServingLayout& layout_;
    const ServingRules& rules_;
    std::unique_ptr<SideStation> station_;
    ServingDay day_;
    ServingPictures pics_;
    engine::Vec2 finger_;
    engine::Vec2 effectPoint_;
    int coinCountUp_ = 0;
};

// Scheduler keys and node names keep the numbered names: numberedKey("OnCharacter", 2) is
// "OnCharacter2".
std::string numberedKey(const char* family, int n);
// A numbered picture: pictureFor("Green_1_%d-ipad.png", 2) is "Green_1_2-ipad.png".
std::string pictureFor(const char* pattern, int n);
