// The kept layer: the commands below the first veil, and where they changed since the frame
// before; what lies on or above a veil never counts.
#include <gtest/gtest.h>

#include <vector>

#include "engine/web/KeptLayer.h"

using namespace engine;
using namespace engine::web;

namespace {

// Draws a series of frames into one KeptLayer and checks after each whether the commands below the
// first veil changed, where, and how many there are. listOf() turns items into a DrawList, and
// frame() passes its commands in drawing order between begin() and finish(), with the veil flag
// beside each. The layer is compared with the frame before, so the steps build on one another and
// must run in this order.
constexpr Size kView{1024, 768};

struct Item {
    Rect box;
    const Texture* texture;
    std::uint8_t opacity = 255;
    bool veil = false;
};

DrawList listOf(const std::vector<Item>& items) {
    DrawList list;
    list.view = kView;
    for (const Item& it : items) {
        const float x0 = it.box.minX(), y0 = it.box.minY(), x1 = it.box.maxX(), y1 = it.box.maxY();
        const Color4 c{255, 255, 255, it.opacity};
        // An item's place and opacity reach the layer through these six vertices, so a moved or
        // faded item differs from the step before only here.
        const DrawVertex six[6] = {{x0, y0, 0, 1, c}, {x1, y0, 1, 1, c}, {x1, y1, 1, 0, c},
                                   {x0, y0, 0, 1, c}, {x1, y1, 1, 0, c}, {x0, y1, 0, 0, c}};
        list.addTriangles(it.texture, Blend::Alpha, six, 6);
    }
    return list;
}

// Draws a frame of `items` into the layer, one command each (each of its own texture).
const FrameChange& frame(KeptLayer& layer, const std::vector<Item>& items) {
    // The list ends with this call, so the comparison made in the next frame can't lean on it.
    const DrawList list = listOf(items);
    EXPECT_EQ(list.commands.size(), items.size());
    layer.begin(list);
    for (std::size_t i = 0; i < list.commands.size(); ++i)
        layer.add(list.commands[i], items[i].veil);
    return layer.finish();
}

bool anyAreaHolds(const FrameChange& change, Vec2 p) {
    for (std::size_t i = 0; i < change.areaCount; ++i)
        if (change.areas[i].containsPoint(p)) return true;
    return false;
}

}  // namespace

TEST(KeptLayer, ChangesBelowTheFirstVeilAloneCount) {
    const Texture background{"bg", "", 1024, 768, 1024, 768, 1, 1, {}};
    const Texture picture{"p", "", 100, 100, 100, 100, 1, 2, {}};
    const Texture black{"veil", "", 1024, 768, 1024, 768, 1, 3, {}};
    const Texture card{"card", "", 100, 100, 100, 100, 1, 4, {}};
    const Texture late{"late", "", 100, 100, 100, 100, 1, 5, {}};
    const Item bg{{{0, 0}, kView}, &background};
    const Item p{{{100, 100}, {100, 100}}, &picture};
    const Item veil{{{0, 0}, kView}, &black, 128, true};
    const Item c{{{600, 500}, {100, 100}}, &card};
    // Works on a copy: moved(c, 40) is x 640..740 in each step that uses it, so repeating it means
    // the card stays still.
    auto moved = [](Item it, float dx) {
        it.box.origin.x += dx;
        return it;
    };
    auto faded = [](Item it, std::uint8_t opacity) {
        it.opacity = opacity;
        return it;
    };

    struct Step {
        const char* what;
        std::vector<Item> items;
        bool changed;
        std::size_t size;                // commands in the layer
        std::vector<Vec2> inside = {};   // points some changed area must hold
        std::vector<Vec2> outside = {};  // points none may hold
    };
    // The picture moves from x 100..200 to 130..230, so 105 tests the place it left and 225 the
    // one it took. The late picture then fills 500..600: 560 must be reported and 150 not, as the
    // moved picture stays put. In the last step the veil comes first, so the layer drops from four
    // commands to none, and that counts as a change.
    const Step steps[] = {
        {"the first frame: all of it", {bg, p, veil, c}, true, 2, {{1, 1}, {1000, 760}}},
        {"the same frame again", {bg, p, veil, c}, false, 2},
        {"the card over the veil moves", {bg, p, veil, moved(c, 40)}, false, 2},
        {"the veil fades", {bg, p, faded(veil, 40), moved(c, 40)}, false, 2},
        {"the picture below it moves",
         {bg, moved(p, 30), faded(veil, 40), moved(c, 40)},
         true,
         2,
         {{105, 150}, {225, 150}},
         {{650, 550}, {900, 100}}},
        {"a picture comes into the layer (its texture arrived)",
         {bg, moved(p, 30), {{{500, 100}, {100, 100}}, &late}, faded(veil, 40), moved(c, 40)},
         true,
         3,
         {{560, 150}},
         {{150, 150}, {650, 550}}},
        {"the veil gone: the card joins the layer",
         {bg, moved(p, 30), {{{500, 100}, {100, 100}}, &late}, moved(c, 40)},
         true,
         4,
         {{690, 550}},
         {{150, 150}}},
        {"a veil first: nothing is kept", {faded(veil, 40), bg, p}, true, 0},
    };
    KeptLayer layer;
    for (const Step& s : steps) {
        // Held by reference, so the change is read before the next frame goes into the same layer.
        const FrameChange& change = frame(layer, s.items);
        EXPECT_EQ(change.changed, s.changed) << s.what;
        EXPECT_EQ(layer.size(), s.size) << s.what;
        for (Vec2 q : s.inside) EXPECT_TRUE(anyAreaHolds(change, q)) << s.what << " " << q.x;
        for (Vec2 q : s.outside) EXPECT_FALSE(anyAreaHolds(change, q)) << s.what << " " << q.x;
        // An unchanged layer must also report no areas, not just a false flag.
        if (!s.changed) {
            EXPECT_EQ(change.areaCount, 0u) << s.what;
        }
    }
}
