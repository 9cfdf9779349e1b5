// The row types of the menu screens' layout tables: where a named picture or button stands in
// the 1024 x 768 design space. Each screen keeps its own constexpr table of these.
#pragma once

#include "engine/base/Geometry.h"

struct MenuSprite {
    const char* name;
    const char* file;
    engine::Vec2 design;
    int z;
};

struct MenuButton {
    const char* name;
    const char* file;  // the same picture for the normal and the pressed look
    engine::Vec2 design;
};

// One step of a move-to timeline: where to, and how long it takes.
struct MenuMove {
    engine::Vec2 design;
    double seconds;
};
