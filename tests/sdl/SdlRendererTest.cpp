// Offscreen rendering of scenes the engine builds: sprite boxes, opacity and visibility, drawing
// order, label text and the bar progress bar, checked pixel by pixel.
#include <gtest/gtest.h>

#include <functional>

#include "SdlTestSupport.h"
#include "engine/core/DrawContext.h"
#include "engine/core/Label.h"
#include "engine/core/ProgressBar.h"
#include "engine/core/Sprite.h"
#include "engine/sdl/SdlOffscreen.h"
#include "engine/sdl/SdlScreenshot.h"

using namespace engine;
using sdltest::near;

namespace {

constexpr Color4 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
constexpr Color4 kBlack{0, 0, 0, 255};

// Adds nothing to the shared fixture; TEST_F takes the suite's name from the class, so this gives
// these tests their own.
class SdlRendererTest : public sdltest::RenderTest {};

TEST_F(SdlRendererTest, SpriteCoversItsScaledRotatedBoxOnly) {
    auto* s = layer()->addChild(Sprite::create("red_40x20.png"));
    s->setPosition({100, 75});
    // The box now spans x 60 to 140 and y 55 to 95. The probes lie 2 pixels to either side of its
    // edges, clear of rounding at the border.
    s->setScale(2);  // 80 x 40
    sdltest::Frame plain = render();
    EXPECT_TRUE(near(plain.at(100 + 38, 75), kRed));
    EXPECT_TRUE(near(plain.at(100, 75 + 18), kRed));
    EXPECT_TRUE(near(plain.at(100 + 42, 75), kBlack));
    EXPECT_TRUE(near(plain.at(100, 75 + 22), kBlack));

    s->setRotation(90);  // now 40 wide and 80 high
    sdltest::Frame turned = render();
    // The point (138, 75) was red before the turn and must be black now, while (100, 113) goes the
    // other way. Together they tell a real turn from a box left as it was.
    struct Case {
        int x, y;
        Color4 expected;
    } cases[] = {
        {100, 75, kRed},        {100, 75 + 38, kRed},   {100, 75 - 38, kRed},
        {100 + 18, 75, kRed},   {100 - 18, 75, kRed},   {100 + 22, 75, kBlack},
        {100 - 22, 75, kBlack}, {100, 75 + 42, kBlack}, {100 + 38, 75, kBlack},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(near(turned.at(c.x, c.y), c.expected)) << c.x << "," << c.y;
}

TEST_F(SdlRendererTest, TransparentOrHiddenSpritesDrawNothing) {
    const std::pair<const char*, std::function<void(Sprite&)>> cases[] = {
        {"opacity 0", [](Sprite& s) { s.setOpacity(0); }},
        {"hidden", [](Sprite& s) { s.setVisible(false); }},
        {"hidden parent", [](Sprite& s) { s.parent()->setVisible(false); }},
    };
    for (const auto& [name, hide] : cases) {
        SCOPED_TRACE(name);
        layer()->removeAllChildren();
        layer()->setVisible(true);
        engine_.releaseRetired();
        // The extra parent gives the last case something to hide other than the layer itself.
        auto* holder = layer()->addChild(std::make_unique<Node>());
        auto* s = holder->addChild(Sprite::create("red_40x20.png"));
        s->setPosition({100, 75});
        // Shows that the sprite is drawn before it is hidden; otherwise the empty frame below
        // would prove nothing.
        EXPECT_TRUE(near(render().at(100, 75), kRed));
        hide(*s);
        sdltest::Frame f = render();
        EXPECT_EQ(f.litPixels(0, 0, f.width, f.height), 0);
    }
}

TEST_F(SdlRendererTest, HalfOpacityBlendsOverWhatIsBelow) {
    layer()->addChild(Sprite::create("blue_20x50.png"))->setPosition({100, 75});
    auto* top = layer()->addChild(Sprite::create("red_40x20.png"));
    top->setPosition({100, 75});
    // 128/255 is about 0.502, so red gives 255 * 0.502 = 128 and the blue beneath keeps the
    // remaining 127.
    top->setOpacity(128);
    Color4 c = render().at(100, 75);
    EXPECT_NEAR(c.r, 128, 3);
    EXPECT_NEAR(c.b, 127, 3);
    EXPECT_EQ(c.g, 0);
}

TEST_F(SdlRendererTest, LaterOfEqualZOrdersDrawsOnTop) {
    // Red spans x 80 to 120 and green x 100 to 120, so the pixel at 110 lies in both and the one
    // at 85 in red alone. With equal z-orders only the order of adding decides.
    auto* first = layer()->addChild(Sprite::create("red_40x20.png"), 1);
    first->setPosition({100, 75});
    auto* second = layer()->addChild(Sprite::create("green_20x20.png"), 1);
    second->setPosition({110, 75});
    sdltest::Frame f = render();
    EXPECT_TRUE(near(f.at(110, 75), kGreen));  // overlap
    EXPECT_TRUE(near(f.at(85, 75), kRed));     // only the first
    EXPECT_TRUE(near(f.at(118, 75), kGreen));  // only the second

    // A lower z-order goes below whatever its place among siblings.
    second->setLocalZOrder(0);
    EXPECT_TRUE(near(render().at(110, 75), kRed));
}

TEST_F(SdlRendererTest, LabelTextAppearsInsideItsBoxInItsColour) {
    auto* label = layer()->addChild(Label::create("Gelato", sdltest::kFont, 40));
    label->setPosition({100, 75});
    label->setColor({255, 0, 0});
    Rect box = label->boundingBox();
    ASSERT_GT(box.size.width, 40);
    sdltest::Frame f = render();
    const int x0 = static_cast<int>(box.minX()), y0 = static_cast<int>(box.minY());
    const int x1 = static_cast<int>(box.maxX()) + 1, y1 = static_cast<int>(box.maxY()) + 1;
    const int lit = f.litPixels(x0, y0, x1, y1);
    // Asks for ink on at least a tenth of the box, so a few stray pixels do not pass for text.
    EXPECT_GT(lit, (x1 - x0) * (y1 - y0) / 10);
    // Glyph ink may overhang the advance-measured box by a pixel or two, never more.
    EXPECT_EQ(f.litPixels(x0 - 3, y0 - 3, x1 + 3, y1 + 3), f.litPixels(0, 0, f.width, f.height));
    int strong = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Color4 c = f.at(x, y);
            // Smoothed glyph edges mix the text's red with black, which lowers red but can never
            // bring in green or blue.
            EXPECT_EQ(c.g, 0);
            EXPECT_EQ(c.b, 0);
            if (c.r > 200) ++strong;
        }
    EXPECT_GT(strong, 20);

    label->setOpacity(0);
    EXPECT_EQ(render().litPixels(0, 0, f.width, f.height), 0);
}

TEST_F(SdlRendererTest, VerticalBarShowsTheBottomPartOfItsPicture) {
    auto* bar = layer()->addChild(ProgressBar::create("blue_20x50.png"));
    bar->setPosition({100, 75});  // picture spans x 90..110, y 50..100
    bar->setMidpoint({1, 0});
    // A rate of 0 across keeps the full width, and 1 upwards lets the height follow the
    // percentage. The midpoint's y of 0 fixes the bottom edge, so the bar fills from there.
    bar->setBarChangeRate({0, 1});
    bar->setPercentage(40);  // 20 of 50 rows: y 50..70
    sdltest::Frame f = render();
    // Columns 90 and 109 are the first and last of the picture, so a bar narrowed or shifted by a
    // pixel is caught along with a wrong height.
    for (int x : {90, 100, 109}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(near(f.at(x, 50), kBlue));
        EXPECT_TRUE(near(f.at(x, 69), kBlue));
        EXPECT_TRUE(near(f.at(x, 70), kBlack));
        EXPECT_TRUE(near(f.at(x, 49), kBlack));
        EXPECT_TRUE(near(f.at(x, 99), kBlack));
    }
    EXPECT_TRUE(near(f.at(89, 60), kBlack));
    EXPECT_TRUE(near(f.at(110, 60), kBlack));

    bar->setPercentage(0);
    EXPECT_EQ(render().litPixels(0, 0, f.width, f.height), 0);
}

TEST_F(SdlRendererTest, BlendModesCombineWithWhatIsBelow) {
    sdltest::writeSolidPicture(assets_.path(), "half_red.png", 4, 4, {255, 0, 0, 128});
    // The quads below are given bare pointers, so both handles have to stay alive until the last
    // list is rendered.
    auto blue = engine_.textures().addImage("blue_20x50.png");
    auto red = engine_.textures().addImage("half_red.png");
    // Made only to ask what this renderer can do, so a single pixel is enough.
    sdl::OffscreenTarget probe(1, 1);
    const bool exact = probe.renderer().hasPremultipliedBlend();
    struct Case {
        Blend blend;
        // Red at opacity 128 over blue: alpha gives 128 red and leaves 127 blue; additive adds the
        // same 128 red but keeps blue at 255; premultiplied adds red unscaled, 255, and still dims
        // blue to 127.
        Color4 expected;
    } cases[] = {
        {Blend::Alpha, {128, 0, 127, 255}},
        {Blend::Additive, {128, 0, 255, 255}},
        // One times the source: the software renderer has no such mode and blends as alpha.
        {Blend::Premultiplied, exact ? Color4{255, 0, 127, 255} : Color4{128, 0, 127, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.blend));
        DrawList list;
        list.view = {20, 20};
        DrawContext ctx{list};
        ctx.quad(blue.get(), Blend::Alpha, {}, {{0, 0}, {20, 20}}, 0, 0, 1, 1, {});
        // Red covers 5 to 15 on both axes, so (10, 10) shows the blend and (2, 2) the untouched
        // blue.
        ctx.quad(red.get(), c.blend, {}, {{5, 5}, {10, 10}}, 0, 0, 1, 1, {});
        std::vector<std::uint32_t> px;
        ASSERT_TRUE(sdl::renderToPixels(list, px));
        sdltest::Frame f{20, 20, px};
        EXPECT_TRUE(near(f.at(10, 10), c.expected));
        EXPECT_TRUE(near(f.at(2, 2), kBlue));
    }
}

TEST_F(SdlRendererTest, VertexColoursTintPictures) {
    auto* s = layer()->addChild(Sprite::create("red_40x20.png"));
    s->setPosition({100, 75});
    DrawList list = drawList();
    // Changing the finished list reaches the renderer's tinting directly, without the sprite's own
    // colour. The tint multiplies the picture: 255 * 128 / 255 = 128 red, while the full green and
    // blue factors leave 0 at 0.
    for (DrawVertex& v : list.vertices) v.color = {128, 255, 255, 255};
    std::vector<std::uint32_t> px;
    ASSERT_TRUE(sdl::renderToPixels(list, px));
    sdltest::Frame f{200, 150, px};
    EXPECT_TRUE(near(f.at(100, 75), {128, 0, 0, 255}));
}

}  // namespace
