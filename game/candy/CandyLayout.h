// Where everything stands on the candy machine: the first machine's table with only this
// machine's rows changed, plus the stick places, chocolates and stick hotspot it adds.
#pragma once

#include <array>

#include "engine/base/Geometry.h"
#include "game/serving/ServingLayout.h"

inline constexpr ServingLayout kCandyMachineLayout = [] {
    ServingLayout l = kFirstMachineLayout;
    l.machineEye = {520, 536};
    l.machineEyeScale = 0.9f;
    l.targetLabel.at = {632, 707};
    l.targetLabelSize = 30;
    l.coneHotspot = {398, 433};
    l.places = {{{484, 386}, {520, 386}, {555, 386}}};
    l.tubs = {{{489, 123}, {522, 123}, {555, 123}}};
    l.tubScale = 0.9f;
    // Only the handles and fill points: this machine has no third row.
    l.machineHotspots[0] = {490, 442};
    l.machineHotspots[1] = {523, 442};
    l.machineHotspots[2] = {558, 442};
    l.machineHotspots[3] = {485, 368};
    l.machineHotspots[4] = {517, 368};
    l.machineHotspots[5] = {555, 368};
    l.machineHotspotCount = 6;
    return l;
}();

// What the candy machine adds for sticks, in design points.
struct StickLayout {
    engine::Vec2 stickHotspot{648, 401};  // "50_50.png" at scaleMin: puts out a stick
    std::array<engine::Vec2, 3> sticks{{{484, 215}, {522, 215}, {555, 215}}};
    // "20_20.png" targets, scaled by scaleX and scaleY like the machine hotspots.
    std::array<engine::Vec2, 3> chocolateHotspots{{{489, 275}, {520, 275}, {555, 275}}};
    std::array<engine::Vec2, 3> stickPlaceHotspots{{{489, 215}, {520, 215}, {555, 215}}};
};

inline constexpr StickLayout kStickLayout{};
