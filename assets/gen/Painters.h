// The painter table: the names the manifest's "maker" column uses, each bound to the function
// that paints that picture. A painter takes the canvas (already sized) and the row's variant.
#pragma once

#include <string>
#include <vector>

#include "assets/gen/Canvas.h"

namespace gen {

using PaintFn = void (*)(Canvas&, int variant);

struct Painter {
    const char* name;
    PaintFn paint;
};

const std::vector<Painter>& painters();
const Painter* findPainter(const std::string& name);

}  // namespace gen
