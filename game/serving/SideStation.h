// Something that stands beside the cone machine and takes part in the day (the candy machine's
// stick station): it builds its pictures at the opening, answers the hit tests on them, and
// shows the day's events about its items. The serving scene owns it.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/core/Sprite.h"
#include "game/day/ServingDay.h"

class ServingScene;

class SideStation {
  public:
    virtual ~SideStation() = default;

    // At the opening: its items after the cream tubs, its touch targets after the machine's.
    virtual void build(ServingScene& scene) = 0;
    virtual void buildTargets(ServingScene& scene) = 0;

    // Hit tests, on its pictures as they stand.
    virtual bool hotspot(engine::Vec2 p) const = 0;
    virtual bool item(int place, engine::Vec2 p) const = 0;
    virtual bool coating(int kind, engine::Vec2 p) const = 0;
    virtual bool itemPlace(int place, engine::Vec2 p) const = 0;
    virtual bool itemOver(int place, const engine::NodeRef<engine::Sprite>& target) const = 0;

    // The day's events about its items (StickOut ... StickCleared).
    virtual void show(const DayEvent& e, ServingScene& scene) = 0;
};
