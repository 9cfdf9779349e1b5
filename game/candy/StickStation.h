// The candy machine's stick station beside the cone machine: the stick hotspot that puts out
// plain sticks, the three stick places, the chocolates that coat them and their touch targets.
// The day's rules decide what a touch does with a stick; this shows it.
#pragma once

#include <array>

#include "engine/core/NodeRef.h"
#include "engine/core/Sprite.h"
#include "game/serving/SideStation.h"

class StickStation final : public SideStation {
  public:
    void build(ServingScene& scene) override;
    void buildTargets(ServingScene& scene) override;

    bool hotspot(engine::Vec2 p) const override;
    bool item(int place, engine::Vec2 p) const override;
    bool coating(int kind, engine::Vec2 p) const override;
    bool itemPlace(int place, engine::Vec2 p) const override;
    bool itemOver(int place, const engine::NodeRef<engine::Sprite>& target) const override;

    void show(const DayEvent& e, ServingScene& scene) override;

  private:
    void putBack(int place, ServingScene& scene);

    engine::NodeRef<engine::Sprite> stickHotspot_;
    std::array<engine::NodeRef<engine::Sprite>, kStickPlaceCount> sticks_;
    std::array<engine::NodeRef<engine::Sprite>, kChocolateKinds> chocolateHotspots_;
    std::array<engine::NodeRef<engine::Sprite>, kStickPlaceCount> stickPlaceHotspots_;
};
