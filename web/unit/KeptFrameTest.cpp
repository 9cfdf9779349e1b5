// The kept frame: where the frame changed since the one before, and where its layer (the
// commands below the first veil) did; what lies on or above a veil never counts for the layer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/web/KeptFrame.h"

using namespace engine;
using namespace engine::web;

namespace {

// Plays a run of frames through one KeptFrame and checks, after each, which areas it reports as
// changed for the whole frame and for the layer below the first veil. Items become a DrawList in
// listOf(), frame() feeds its commands between begin() and finish(), and expectChange() probes the
// reported areas with points. The KeptFrame carries over from step to step, so an expectation
// holds only against the step before it, and reordering the steps changes what they mean.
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
        // Two triangles sharing the diagonal from the minimum to the maximum corner. The opacity
        // goes into all six vertices, so a fade shows up as changed vertices.
        const DrawVertex six[6] = {{x0, y0, 0, 1, c}, {x1, y0, 1, 1, c}, {x1, y1, 1, 0, c},
                                   {x0, y0, 0, 1, c}, {x1, y1, 1, 0, c}, {x0, y1, 0, 0, c}};
        list.addTriangles(it.texture, Blend::Alpha, six, 6);
    }
    return list;
}

// Draws a frame of `items` into `kept`, one command each (each of its own texture).
void frame(KeptFrame& kept, const std::vector<Item>& items) {
    const DrawList list = listOf(items);
    // The loop below pairs command i with item i, which holds only while no two items end up in
    // one command.
    EXPECT_EQ(list.commands.size(), items.size());
    kept.begin(list);
    for (std::size_t i = 0; i < list.commands.size(); ++i)
        kept.add(list.commands[i], items[i].veil);
    kept.finish();
}

bool anyAreaHolds(const FrameChange& change, Vec2 p) {
    for (std::size_t i = 0; i < change.areaCount; ++i)
        if (change.areas[i].containsPoint(p)) return true;
    return false;
}

// Whether `change` is one, holds every point of `inside` and none of `outside`.
void expectChange(const FrameChange& change, bool changed, const std::vector<Vec2>& inside,
                  const std::vector<Vec2>& outside, const std::string& what) {
    EXPECT_EQ(change.changed, changed) << what;
    if (!changed) {
        EXPECT_EQ(change.areaCount, 0u) << what;
    }
    // Points are probed instead of comparing exact rectangles, so an area may be larger than the
    // change as long as it misses `outside`.
    for (Vec2 q : inside) EXPECT_TRUE(anyAreaHolds(change, q)) << what << " " << q.x << "," << q.y;
    for (Vec2 q : outside)
        EXPECT_FALSE(anyAreaHolds(change, q)) << what << " " << q.x << "," << q.y;
}

}  // namespace

TEST(KeptFrame, TheFrameAndTheLayerBelowItsFirstVeilChangeApart) {
    const Texture background{"bg", "", 1024, 768, 1024, 768, 1, 1, {}};
    const Texture picture{"p", "", 100, 100, 100, 100, 1, 2, {}};
    const Texture black{"veil", "", 1024, 768, 1024, 768, 1, 3, {}};
    const Texture card{"card", "", 100, 100, 100, 100, 1, 4, {}};
    const Texture late{"late", "", 100, 100, 100, 100, 1, 5, {}};
    const Item bg{{{0, 0}, kView}, &background};
    const Item p{{{100, 100}, {100, 100}}, &picture};
    const Item veil{{{0, 0}, kView}, &black, 128, true};
    const Item c{{{600, 500}, {100, 100}}, &card};
    const Item arrived{{{500, 100}, {100, 100}}, &late};
    // Takes the item by value, so p and c keep their first place and a step states its offset from
    // there, not from the step before.
    auto moved = [](Item it, float dx) {
        it.box.origin.x += dx;
        return it;
    };
    auto faded = [](Item it, std::uint8_t opacity) {
        it.opacity = opacity;
        return it;
    };

    // Points some changed area holds (and those none may), for the frame and for the layer.
    struct Areas {
        bool changed;
        std::vector<Vec2> inside = {}, outside = {};
    };
    struct Step {
        const char* what;
        std::vector<Item> items;
        Areas frame, layer;
        // Commands before the first veil: {bg, p, veil, c} gives 2, and with the veil gone all
        // four count.
        std::size_t layerSize;
    };
    const Vec2 corner{1, 1}, far{1000, 760};
    // A move must report both the place left and the place taken: the card goes from x 600..700 to
    // 640..740, so 610 lies only in the old box and 735 only in the new one. When the veil goes,
    // the whole frame changes because the veil covered it, but the layer only gains the card, so
    // (150, 150) must stay out of the layer's areas.
    const Step steps[] = {
        {"the first frame: all of it",
         {bg, p, veil, c},
         {true, {corner, far}},
         {true, {corner, far}},
         2},
        {"the same frame again", {bg, p, veil, c}, {false}, {false}, 2},
        {"the card over the veil moves",
         {bg, p, veil, moved(c, 40)},
         {true, {{610, 550}, {735, 550}}, {{150, 150}}},
         {false},
         2},
        {"the veil fades: all the frame, not the layer",
         {bg, p, faded(veil, 40), moved(c, 40)},
         {true, {corner, far}},
         {false},
         2},
        {"the picture below it moves",
         {bg, moved(p, 30), faded(veil, 40), moved(c, 40)},
         {true, {{105, 150}, {225, 150}}, {{650, 550}}},
         {true, {{105, 150}, {225, 150}}, {{650, 550}, {900, 100}}},
         2},
        {"a picture comes into the layer (its texture arrived)",
         {bg, moved(p, 30), arrived, faded(veil, 40), moved(c, 40)},
         {true, {{560, 150}}, {{150, 150}, {650, 550}}},
         {true, {{560, 150}}, {{150, 150}, {650, 550}}},
         3},
        {"the veil gone: the card joins the layer",
         {bg, moved(p, 30), arrived, moved(c, 40)},
         {true, {corner, far}},
         {true, {{690, 550}}, {{150, 150}}},
         4},
        {"a veil first: nothing is kept",
         {faded(veil, 40), bg, p},
         {true, {corner, far}},
         {true},
         0},
    };
    KeptFrame kept;
    for (const Step& s : steps) {
        frame(kept, s.items);
        expectChange(kept.frameChange(), s.frame.changed, s.frame.inside, s.frame.outside,
                     std::string(s.what) + ": frame");
        expectChange(kept.layerChange(), s.layer.changed, s.layer.inside, s.layer.outside,
                     std::string(s.what) + ": layer");
        EXPECT_EQ(kept.layerSize(), s.layerSize) << s.what;
    }
}
