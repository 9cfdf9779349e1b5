// Where everything of a serving day stands, in design points, with the scales that belong to a
// place: one table per machine. The first machine's table is below; a variant
// copies it and changes only its own rows, so a position is always one edit.
#pragma once

#include <array>

#include "engine/base/Geometry.h"

// One customer slot at the counter.
struct SlotLayout {
    engine::Vec2 walkStart;  // where the customer appears
    engine::Vec2 stand;      // where the customer waits
    engine::Vec2 bubble;     // order bubble
    engine::Vec2 orderPic;   // cone and creams inside the bubble
    engine::Vec2 meter;      // patience meter frame and bar
    engine::Vec2 coinSpot;   // where the served coin waits to be tapped
};

// An anchored HUD item: x follows the screen's width by (scaleX - scaleMin) * anchor.
struct HudItem {
    engine::Vec2 at;
    float anchor;
};

struct ServingLayout {
    // --- scenery and intro (uniform mapping unless noted) ---
    engine::Vec2 introCentre{512, 384};  // veil and day sign, stretched
    engine::Vec2 backButton{75, 705};    // stretch mapping
    engine::Vec2 counter{520, 115};
    engine::Vec2 machine{520, 405};
    engine::Vec2 machineEye{518, 400};
    float machineEyeScale = 1;  // times scaleMin
    engine::Vec2 dustbin{400, 62};
    engine::Vec2 infoSign{625, 475};

    // --- HUD ---
    HudItem scoreIcon{{840, 595}, 840};
    HudItem scoreLabel{{910, 597}, 840};
    HudItem coinIcon{{840, 705}, 840};
    HudItem coinLabel{{920, 707}, 840};
    HudItem clockIcon{{270, 705}, 270};
    HudItem clockLabel{{300, 707}, 270};
    HudItem targetIcon{{555, 705}, 555};
    HudItem targetLabel{{638, 707}, 555};
    float scoreLabelSize = 25, coinLabelSize = 25, clockLabelSize = 30, targetLabelSize = 24;

    // --- machine ---
    engine::Vec2 coneHotspot{380, 265};
    engine::Vec2 dustbinHotspot{400, 55};
    float dustbinHotspotScale = 0.8f;  // times scaleMin
    std::array<engine::Vec2, 3> places{{{476, 219}, {520, 219}, {565, 219}}};
    std::array<engine::Vec2, 3> tubs{{{485, 105}, {520, 105}, {560, 105}}};
    float tubScale = 1;  // times scaleMin
    // Handles 1-3 pick up lower creams, 4-6 are the fill points of places 1-3, 7-9 are inert.
    std::array<engine::Vec2, 9> machineHotspots{{{480, 295},
                                                 {523, 295},
                                                 {565, 295},
                                                 {480, 243},
                                                 {523, 243},
                                                 {565, 243},
                                                 {475, 158},
                                                 {520, 158},
                                                 {564, 158}}};
    int machineHotspotCount = 9;

    // --- customers ---
    std::array<SlotLayout, 4> slots{{
        {{1390, 120}, {890, 120}, {930, 220}, {910, 235}, {960, 226}, {735, 145}},
        {{-320, 120}, {180, 120}, {95, 220}, {75, 235}, {125, 226}, {310, 145}},
        {{1305, 300}, {805, 300}, {820, 420}, {800, 432}, {850, 423}, {735, 145}},
        {{-240, 290}, {260, 290}, {250, 440}, {230, 452}, {280, 443}, {310, 145}},
    }};
    float bubbleScale = 0.8f;  // times scaleMin
    float meterScale = 0.65f;  // times scaleMin
    // A served cone for slot 4 is put this far left of and below the customer (times scaleMin).
    engine::Vec2 slot4ServeOffset{-10, -30};

    // --- end-of-day alert (stretch mapping) ---
    engine::Vec2 alertCentre{512, 384};
    engine::Vec2 alertNext{512, 285};
    engine::Vec2 alertHome{365, 185};
    engine::Vec2 alertFreeCoin{665, 185};
    engine::Vec2 alertCoinText{495, 440};
    engine::Vec2 alertScoreText{495, 375};
    float alertTextSize = 36;
};

inline constexpr ServingLayout kFirstMachineLayout{};
