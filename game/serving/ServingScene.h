// The serving-day core every serving scene is built on: the state of one day, its set-up and
// HUD, customers and orders, preparing and serving by touch, the day clock and the end of day.
// A variant passes its layout table and rules and overrides only the hooks where it differs.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GridNode.h"
#include "engine/core/Label.h"
#include "engine/core/Menu.h"
#include "engine/core/NodeRef.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/ProgressBar.h"
#include "engine/core/Sprite.h"
#include "game/day/DayTable.h"
#include "game/serving/ServingLayout.h"
#include "game/serving/ServingRules.h"
#include "game/shell/GameLayer.h"

inline constexpr int kSlotCount = 4;
inline constexpr int kPlaceCount = 3;
inline constexpr int kCreamKinds = 3;

// One of the four places at the counter; numbered 1..4 as in the names.
struct CustomerSlot {
    int orderLower = 1, orderUpper = 1;
    int patience = 0;
    bool orderActive = false;
    bool returnPending = false;
    engine::NodeRef<engine::Sprite> customerBody, customerFace;
    engine::NodeRef<engine::Sprite> orderBubble, orderCone, orderLowerPic, orderUpperPic;
    engine::NodeRef<engine::Sprite> meterFrame;
    engine::NodeRef<engine::ProgressBar> meterBar;
};

// One of the three places where a cone stands at the machine; numbered 1..3.
struct MachinePlace {
    engine::NodeRef<engine::Sprite> container, lowerLayer, upperLayer;
    int placeLower = 0, placeUpper = 0;  // 0 = none
};

// The steps of building the end-of-day alert, for variants that log along the way.
enum class AlertStep {
    Begin,
    PassedPanelChosen,
    PanelAdded,
    MenuAdded,
    CoinTextAdded,
    ScoreTextAdded
};

class ServingScene : public GameLayer {
  public:
    bool init() override;

  protected:
    ServingScene(const ServingLayout& layout, const ServingRules& rules);

    // ---------------------------------------------------------------- hooks for variants
    // The stored day this scene plays, its limits, and the advance when it is passed.
    virtual int readDayNumber() const;
    virtual std::optional<DayLimits> limitsFor(int day) const { return dayLimits(day); }
    virtual void advanceDay();
    // Next or Restart on the alert.
    virtual void openNextDay();
    // Whether the cone at machine place p matches slot k's order (activity not looked at).
    virtual bool coneMatches(int place, int slot) const;
    // Whether the cone at place p holds everything a cone can hold here.
    virtual bool coneComplete(int place) const;
    // Order: before the bubble is drawn, the order's content, and after everything else.
    virtual void beforeOrderBubble(int /*slot*/) {}
    virtual void showOrderContent(int slot);
    virtual void afterOrderShown(int /*slot*/) {}
    // The order's own pictures, removed at a departure or after a serve.
    virtual void removeOrderPictures(int slot);
    // What a time-out does to the slot's order values.
    virtual void resetOrderOnTimeout(int slot);
    // Opening: extra machine items after the tubs.
    virtual void addMachineExtras() {}
    // Touch: after the cone hotspot, after the container pick-up (told whether it picked one
    // up), after the container steps of a move, and before dragCode is cleared at touch end.
    virtual void touchBeganAfterConeHotspot() {}
    virtual void touchBeganAfterContainers(bool /*pickedUp*/) {}
    virtual void touchMovedExtras(engine::Vec2 /*p*/) {}
    virtual void touchEndedExtras() {}
    // Serve completion: takes the served item back to its place.
    virtual void returnServedItem();
    // The alert's coin text before the count-up replaces it.
    virtual std::string alertCoinWording(bool passed) const;
    virtual void alertDiagnostic(AlertStep /*step*/, bool /*passed*/) {}
    // Free coins: after the message; and the run of the count-up that ends it.
    virtual void onFreeCoinsGranted() {}
    virtual void onCountUpEnded() {}

    // ---------------------------------------------------------------- set-up pieces
    void buildBackground();
    void buildIntro(int day);
    void buildBackButton();
    void buildScenery();
    void buildHud();
    void buildInfoSign();
    void buildHotspots();
    void buildContainers();
    void buildTubs();

    // ---------------------------------------------------------------- operations
    virtual void AddInitial();
    virtual void AddItems();
    void Start();
    void TouchEnable(bool on);
    void OnCharacter(int slot);
    void OnChar_Item(int slot);
    void changeBar1(float elapsed);
    void update_sche(float elapsed);
    void setRePosition();
    void enableInteraction();
    void LoadParticleEffect();
    void Update_Timer(float elapsed);
    void OnAlert();
    void increaseCoins(float elapsed);
    void ChangeScene();
    void OnBack(engine::ImageButton* sender);
    void onNext(engine::ImageButton* sender);
    void onHome(engine::ImageButton* sender);
    void onFreeCoin(engine::ImageButton* sender);

    // Touch callbacks.
    void onTouchBegan(engine::Vec2 p) override;
    void onTouchMoved(engine::Vec2 p) override;
    void onTouchEnded(engine::Vec2 p) override;
    void TouchOnSprite() override;

    // Pieces of the touch rules that variants reuse.
    void collectCoin();
    void lowerCreamSteps(engine::Vec2 p);
    void upperCreamSteps(engine::Vec2 p);
    void serveDrag(int place, engine::Vec2 p);
    void discardDrag(int place, engine::Vec2 p);
    void serveCone(int slot, int place);
    // The serve steps shared by every kind of item: lock, coin, completion.
    void issueServe(int slot);
    void putPlaceAt(int place, engine::Vec2 screen);
    void putPlaceBack(int place);
    // A time-out departure, and the clean-up of a served slot.
    void departSlot(int slot);
    void clearServedSlot(int slot);
    void removeSlotPictures(int slot);
    // The day's end: passed (target reached) or lost (clock at 0).
    void endDayPassed();
    void endDayLost();

    // HUD placement: anchored x, uniform y, in screen points.
    engine::Vec2 hud(const HudItem& item) const;
    CustomerSlot& slot(int k) { return slots[k - 1]; }
    const CustomerSlot& slot(int k) const { return slots[k - 1]; }
    MachinePlace& place(int p) { return places[p - 1]; }
    const MachinePlace& place(int p) const { return places[p - 1]; }
    engine::Sprite* machineHotspot(int n) const { return machineHotspots[n - 1].get(); }

    const ServingLayout& layout;
    const ServingRules& rules;

    // ---------------------------------------------------------------- day state
    engine::Vec2 effectPoint;
    int target = 0;
    int servedCount = 0;
    int dragCode = 0;
    int timeLeft = 0;
    int dayScore = 0;
    int lastCollectTime = 0;
    int dayCoins = 0;
    std::array<int, kSlotCount - 1> chainStarted{};
    int bubbleVariant = 0;
    int servedSlot = 0;
    int lastPlacedPlace = 0;
    std::array<int, kCreamKinds> lowerCreamHeld{};
    std::array<int, kCreamKinds> upperCreamHeld{};
    std::array<CustomerSlot, kSlotCount> slots;
    std::array<MachinePlace, kPlaceCount> places;
    bool dropConsumed = false;
    int coinCountUp = 0;

    // ---------------------------------------------------------------- pictures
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

  private:
    friend struct ServingTestAccess;
    // Set when the day has ended, so the rest of that frequent check only updates meters.
    bool dayOver_ = false;
};

// Scheduler keys and node names keep the numbered names: numberedKey("OnCharacter", 2) is
// "OnCharacter2".
std::string numberedKey(const char* family, int n);
// A numbered picture: pictureFor("Green_1_%d-ipad.png", 2) is "Green_1_2-ipad.png".
std::string pictureFor(const char* pattern, int n);
