// The candy machine's serving day, days 16 to 30: the serving core with this machine's
// layout and rules, plus stick orders and the sticks the player puts out, coats with
// chocolate, serves and throws away.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "engine/core/NodeRef.h"
#include "engine/core/Sprite.h"
#include "game/serving/ServingScene.h"

inline constexpr int kStickPlaceCount = 3;
inline constexpr int kChocolateKinds = 3;

// Order kinds of a slot's latest order; 0 before its first.
inline constexpr int kConeOrder = 1;
inline constexpr int kStickOrder = 2;

// A slot's stick order, beside its cone order in CustomerSlot; numbered 1..4.
struct SlotStickOrder {
    int orderKind = 0;
    int orderStick = 1;  // the chocolate colour asked for
    engine::NodeRef<engine::Sprite> orderStickPic;
};

// One of the three places where a stick stands at the machine; numbered 1..3.
struct StickPlace {
    engine::NodeRef<engine::Sprite> stick, stickPlaceHotspot;
    int stickColour = 0;  // 0 = plain
};

// One of the three chocolates; numbered 1..3.
struct Chocolate {
    engine::NodeRef<engine::Sprite> chocolateHotspot;
    int chocolateHeld = 0;
};

class Screen2 : public ServingScene {
  public:
    static std::unique_ptr<Screen2> create() { return createLayer<Screen2>(); }
    static std::unique_ptr<engine::Scene> scene() { return makeScene(create()); }
    const char* sceneName() const override { return "Screen2"; }

  private:
    friend std::unique_ptr<Screen2> createLayer<Screen2>();
    friend struct CandyTestAccess;
    Screen2();

    // Day: M2_DayNumber, days 16..30 on the shared table, the second machine's advance.
    int readDayNumber() const override;
    std::optional<DayLimits> limitsFor(int day) const override;
    void advanceDay() override;
    void openNextDay() override;

    // Machine: the stick hotspot and sticks, then the chocolate and stick-place targets.
    void addMachineExtras() override;
    void AddItems() override;

    // Orders of two kinds (StickOrders.cpp).
    bool coneMatches(int place, int slot) const override;
    void beforeOrderBubble(int slot) override;
    void showOrderContent(int slot) override;
    void removeOrderPictures(int slot) override;
    void resetOrderOnTimeout(int slot) override;
    // Stick p's colour is asked by some slot's latest order, active or not.
    bool stickWanted(int place) const;
    // Slot k's active stick order asks for stick p's colour.
    bool stickServes(int place, int slot) const;

    // Sticks by touch (StickTouch.cpp).
    void touchBeganAfterConeHotspot() override;
    void touchBeganAfterContainers(bool pickedUp) override;
    void touchMovedExtras(engine::Vec2 p) override;
    void touchEndedExtras() override;
    void returnServedItem() override;
    void coatSticks(engine::Vec2 p);
    void wantedStickDrag(int place, engine::Vec2 p);
    void unwantedStickDrag(int place, engine::Vec2 p);
    void putStickBack(int place);
    // Off: hidden, plain, at its place.
    void resetStick(int place);

    SlotStickOrder& stickOrder(int k) { return stickOrders[k - 1]; }
    const SlotStickOrder& stickOrder(int k) const { return stickOrders[k - 1]; }
    StickPlace& stickPlace(int p) { return stickPlaces[p - 1]; }
    const StickPlace& stickPlace(int p) const { return stickPlaces[p - 1]; }
    Chocolate& chocolate(int k) { return chocolates[k - 1]; }

    std::array<SlotStickOrder, kSlotCount> stickOrders;
    std::array<Chocolate, kChocolateKinds> chocolates;
    std::array<StickPlace, kStickPlaceCount> stickPlaces;
    engine::NodeRef<engine::Sprite> stickHotspot;
};
