// The software renderer's shortcuts in the window's pixel format: a one-colour picture drawn as
// a filled rectangle, an opaque one copied without blending, and a picture drawn at a steady
// scale copied from a copy scaled once. Each must look as the plain path draws it.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <span>

#include "SdlTestSupport.h"
#include "engine/core/Actions.h"
#include "engine/core/GridNode.h"
#include "engine/core/Sprite.h"
#include "engine/sdl/SdlOffscreen.h"

using namespace engine;
using sdltest::near;

namespace {

class SdlSoftwarePathTest : public sdltest::RenderTest {
  protected:
    // The view twice at `scale` pixels a point in the window's format: ours, which the renderer
    // draws straight into, and SDL's, whose surface it is not told of, so SDL alone draws it.
    struct OursAndSdls {
        sdl::OffscreenTarget ours, sdls;
        explicit OursAndSdls(int scale)
            : ours(static_cast<int>(kWidth) * scale, static_cast<int>(kHeight) * scale,
                   sdl::OffscreenTarget::kWindowFormat),
              sdls(static_cast<int>(kWidth) * scale, static_cast<int>(kHeight) * scale,
                   sdl::OffscreenTarget::kWindowFormat) {
            if (!ok()) return;
            sdls.renderer().setTargetSurface(nullptr);
            for (sdl::OffscreenTarget* t : {&ours, &sdls})
                SDL_RenderSetScale(t->renderer().get(), static_cast<float>(scale),
                                   static_cast<float>(scale));
        }
        bool ok() const { return ours.ok() && sdls.ok(); }
    };

    SdlSoftwarePathTest() {
        sdltest::writeSolidPicture(assets_.path(), "white_10x10.png", 10, 10, {255, 255, 255, 255});
        sdltest::writeSolidPicture(assets_.path(), "black_2x2.png", 2, 2, {0, 0, 0, 255});
        sdltest::writeSolidPicture(assets_.path(), "halfred_10x10.png", 10, 10, {255, 0, 0, 128});
        sdltest::writeSolidPicture(assets_.path(), "teal_2x2.png", 2, 2, {0, 128, 160, 255});
        // Four quadrants: red, green, blue, white; opaque but not one colour.
        std::vector<unsigned char> px(std::size_t{20} * 20 * 4);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                unsigned char* p = &px[static_cast<std::size_t>(y * 20 + x) * 4];
                const int q = (y >= 10) * 2 + (x >= 10);
                p[0] = q == 0 || q == 3 ? 255 : 0;
                p[1] = q == 1 || q == 3 ? 255 : 0;
                p[2] = q >= 2 ? 255 : 0;
                p[3] = 255;
            }
        stbi_write_png((assets_.path() / "quads_20x20.png").c_str(), 20, 20, 4, px.data(), 80);
        // Colour and alpha changing across it, with clear and opaque texels among them.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                unsigned char* p = &px[static_cast<std::size_t>(y * 20 + x) * 4];
                p[0] = static_cast<unsigned char>(x * 13);
                p[1] = static_cast<unsigned char>(255 - y * 11);
                p[2] = static_cast<unsigned char>((x * y) % 256);
                p[3] = static_cast<unsigned char>(x < 3 ? 0 : x > 16 ? 255 : (x + y) * 7);
            }
        for (const char* name : {"ramp_20x20.png", "tinted_20x20.png", "added_20x20.png"})
            stbi_write_png((assets_.path() / name).c_str(), 20, 20, 4, px.data(), 80);
        // That ramp inside clear margins: 9 columns left, 11 right, 6 rows above, 4 below.
        std::vector<unsigned char> framed(std::size_t{40} * 30 * 4, 0);
        for (int y = 0; y < 20; ++y)
            std::memcpy(&framed[static_cast<std::size_t>((y + 6) * 40 + 9) * 4],
                        &px[static_cast<std::size_t>(y * 20) * 4], std::size_t{20} * 4);
        stbi_write_png((assets_.path() / "framed_40x30.png").c_str(), 40, 30, 4, framed.data(),
                       160);
    }

    // The scene drawn on a target that lives across frames, as the window's does.
    sdltest::Frame draw() {
        DrawList list = drawList();
        target_.renderer().clear({0, 0, 0, 255});
        target_.renderer().draw(list);
        target_.renderer().endFrame();
        sdltest::Frame f{static_cast<int>(kWidth), static_cast<int>(kHeight), {}};
        target_.readPixels(f.rgba);
        return f;
    }

    Sprite* sprite(const char* file, Vec2 at, float scale) {
        auto* s = layer()->addChild(Sprite::create(file));
        s->setPosition(at);
        s->setScale(scale);
        return s;
    }

    // An opaque picture, colours changing everywhere, large enough to be held at 3 bytes a pixel,
    // and thin enough that at half its size it is copied one texel a pixel at scale 2.
    static constexpr int kPaintedWidth = 2048, kPaintedHeight = 128;
    void writePainted() {
        constexpr int kW = kPaintedWidth, kH = kPaintedHeight;
        std::vector<unsigned char> px(std::size_t{kW} * kH * 3);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                unsigned char* p = &px[static_cast<std::size_t>(y * kW + x) * 3];
                p[0] = static_cast<unsigned char>(x * 7 + y);
                p[1] = static_cast<unsigned char>(y * 5 ^ x);
                p[2] = static_cast<unsigned char>((x * y) >> 3);
            }
        stbi_write_png((assets_.path() / "painted.png").c_str(), kW, kH, 3, px.data(), kW * 3);
    }

    // The scene, with `picture` held as `held(true)` makes it, draws pixel for pixel as with
    // `held(false)`: at scales 1 and 2, straight into the target and by SDL, over the frames
    // a scaled copy takes. Of `picture`'s commands, one centred between x = 170 and 200 is
    // added, and the last, a lone rectangle, is skewed (drawn as triangles).
    void expectDrawnAsWhole(const std::string& picture, void (*held)(bool)) {
        for (int scale : {1, 2})
            for (bool direct : {true, false}) {
                SCOPED_TRACE(testing::Message() << "scale " << scale << (direct ? "" : ", by SDL"));
                const int w = static_cast<int>(kWidth) * scale;
                const int h = static_cast<int>(kHeight) * scale;
                sdl::OffscreenTarget part(w, h, sdl::OffscreenTarget::kWindowFormat);
                sdl::OffscreenTarget whole(w, h, sdl::OffscreenTarget::kWindowFormat);
                ASSERT_TRUE(part.ok() && whole.ok());
                if (!direct) part.renderer().setTargetSurface(nullptr);
                if (!direct) whole.renderer().setTargetSurface(nullptr);
                DrawList list = drawList();
                DrawCommand* last = nullptr;
                for (DrawCommand& c : list.commands) {
                    if (!c.texture || c.texture->name != picture) continue;
                    const DrawVertex* v = &list.vertices.at(c.first);
                    float x = 0;
                    for (std::uint32_t i = 0; i < c.count; ++i) x += v[i].x / c.count;
                    if (x > 170 && x <= 200) c.blend = Blend::Additive;
                    last = &c;
                }
                ASSERT_TRUE(last && last->count == 6);
                for (std::uint32_t i = 0; i < 6; ++i) {
                    DrawVertex& v = list.vertices.at(last->first + i);
                    if (v.y < 125) v.x += 7;
                }
                for (sdl::OffscreenTarget* t : {&part, &whole})
                    SDL_RenderSetScale(t->renderer().get(), static_cast<float>(scale),
                                       static_cast<float>(scale));
                for (int frame = 0; frame < sdl::SdlRenderer::kScaledAfterFrames; ++frame) {
                    SCOPED_TRACE(testing::Message() << "frame " << frame);
                    sdltest::Frame a{w, h, {}}, b{w, h, {}};
                    for (auto [t, f] : {std::pair{&part, &a}, std::pair{&whole, &b}}) {
                        held(t == &part);
                        t->renderer().clearUnder({0, 0, 0, 255}, list);
                        t->renderer().draw(list);
                        t->renderer().endFrame();
                        held(true);
                        t->readPixels(f->rgba);
                    }
                    int differ = 0;
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            if (!near(a.at(x, y), b.at(x, y), 0) && differ++ < 5)
                                ADD_FAILURE() << x << "," << y;
                    EXPECT_EQ(differ, 0);
                }
            }
    }

    sdl::OffscreenTarget target_{static_cast<int>(kWidth), static_cast<int>(kHeight),
                                 sdl::OffscreenTarget::kWindowFormat};
};

TEST_F(SdlSoftwarePathTest, OneColourPicturesFadeAndCoverLikeAnyPicture) {
    sprite("white_10x10.png", {100, 75}, 20);  // the whole view, white
    Sprite* veil = sprite("black_2x2.png", {100, 75}, 100);
    struct Case {
        std::uint8_t opacity;
        Color4 expected;
    } cases[] = {
        {255, {0, 0, 0, 255}},
        {128, {127, 127, 127, 255}},
        {0, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        veil->setOpacity(c.opacity);
        sdltest::Frame f = draw();
        for (Vec2 p : {Vec2{1, 1}, Vec2{100, 75}, Vec2{198, 148}})
            EXPECT_TRUE(near(f.at(static_cast<int>(p.x), static_cast<int>(p.y)), c.expected))
                << "opacity " << int{c.opacity} << " at " << p.x << "," << p.y;
    }
    veil->setOpacity(255);
    veil->setScale(10);  // a 20 x 20 square in the middle only
    sdltest::Frame f = draw();
    EXPECT_TRUE(near(f.at(100, 75), {0, 0, 0, 255}));
    EXPECT_TRUE(near(f.at(100 + 12, 75), {255, 255, 255, 255}));
    EXPECT_TRUE(near(f.at(100, 75 - 12), {255, 255, 255, 255}));
}

// A translucent one-colour rectangle is blended straight into the target's pixels; SDL's own
// fill of the same list (a target the renderer does not know the surface of) is the yardstick.
TEST_F(SdlSoftwarePathTest, TranslucentFillsBlendedIntoTheSurfaceMatchSdlsOwnFill) {
    sprite("quads_20x20.png", {100, 75}, 10);                // four colours under the veils
    Sprite* veil = sprite("black_2x2.png", {100, 75}, 100);  // the whole view
    Sprite* teal = sprite("teal_2x2.png", {37.3f, 81.6f}, 17.35f);
    Sprite* edge = sprite("teal_2x2.png", {195.5f, 4.2f}, 12);  // runs off two edges
    const std::uint8_t opacities[] = {1, 64, 128, 200, 254};
    for (int scale : {1, 2}) {
        const int w = static_cast<int>(kWidth) * scale, h = static_cast<int>(kHeight) * scale;
        OursAndSdls targets(scale);
        ASSERT_TRUE(targets.ok());
        sdl::OffscreenTarget& ours = targets.ours;
        sdl::OffscreenTarget& sdls = targets.sdls;
        for (std::uint8_t opacity : opacities) {
            veil->setOpacity(opacity);
            teal->setOpacity(static_cast<std::uint8_t>(255 - opacity));
            edge->setOpacity(opacity);
            const DrawList list = drawList();
            sdltest::Frame a{w, h, {}}, b{w, h, {}};
            for (auto [t, f] : {std::pair{&ours, &a}, std::pair{&sdls, &b}}) {
                t->renderer().clear({0, 0, 0, 255});
                t->renderer().draw(list);
                t->renderer().endFrame();
                t->readPixels(f->rgba);
            }
            int differ = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) differ += !near(a.at(x, y), b.at(x, y), 1);
            EXPECT_EQ(differ, 0) << "scale " << scale << ", opacity " << int{opacity};
            if (opacity == 128) {
                // Half black over the red quadrant; the edge square, over half-veiled white,
                // reaches the corner.
                EXPECT_TRUE(near(a.at(5 * scale, 140 * scale), {127, 0, 0, 255}, 1));
                EXPECT_TRUE(near(a.at(w - 1, 0), {63, 127, 143, 255}, 2));
            }
        }
    }
}

// Pictures copied straight into the target's pixels (unscaled, stretched, from a scaled copy,
// mirrored, faded, tinted, added, in a clip rectangle) look as SDL's own copies of the list.
TEST_F(SdlSoftwarePathTest, PicturesDrawnStraightIntoTheSurfaceMatchSdlsOwnCopies) {
    sprite("quads_20x20.png", {100, 75}, 10);
    sprite("ramp_20x20.png", {30, 40}, 1);
    // On whole points: SDL's own turned or mirrored copies land on whole points at any density.
    Sprite* mirrored = sprite("ramp_20x20.png", {70, 40}, 1);
    mirrored->setScale(-1, 1);
    Sprite* faded = sprite("ramp_20x20.png", {110, 40}, 1);
    faded->setOpacity(100);
    sprite("tinted_20x20.png", {150, 40}, 1);
    sprite("added_20x20.png", {185, 140}, 1);  // over the corner
    Sprite* big = sprite("ramp_20x20.png", {60, 100}, 2.5f);
    big->setScale(2.5f, 1.5f);
    for (int scale : {1, 2})
        for (bool clipped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << (clipped ? ", clipped" : ""));
            const int w = static_cast<int>(kWidth) * scale, h = static_cast<int>(kHeight) * scale;
            OursAndSdls targets(scale);
            ASSERT_TRUE(targets.ok());
            sdl::OffscreenTarget& ours = targets.ours;
            sdl::OffscreenTarget& sdls = targets.sdls;
            DrawList list = drawList();
            for (DrawCommand& c : list.commands) {
                const std::string name = c.texture ? c.texture->name : "";
                if (name.find("tinted") != std::string::npos)
                    for (std::uint32_t i = 0; i < c.count; ++i)
                        list.vertices.at(c.first + i).color = {200, 90, 255, 230};
                if (name.find("added") != std::string::npos) c.blend = Blend::Additive;
            }
            // SDL's stretch of a clipped copy is proportioned to the clip (not as the whole
            // copy would be), so ours in the clip is held to SDL's whole frame.
            const SDL_Rect clip{13, 21, 150, 97};
            // The first frames stretch the stretched pictures as they draw them; the last one
            // draws them from their scaled copies.
            for (int frame = 0; frame < sdl::SdlRenderer::kScaledAfterFrames; ++frame) {
                SCOPED_TRACE(testing::Message() << "frame " << frame);
                sdltest::Frame a{w, h, {}}, b{w, h, {}};
                for (auto [t, f] : {std::pair{&ours, &a}, std::pair{&sdls, &b}}) {
                    SDL_RenderSetClipRect(t->renderer().get(),
                                          clipped && t == &ours ? &clip : nullptr);
                    t->renderer().clearUnder({0, 0, 0, 255}, list);
                    t->renderer().draw(list);
                    t->renderer().endFrame();
                    SDL_RenderSetClipRect(t->renderer().get(), nullptr);
                    t->readPixels(f->rgba);
                }
                const int x0 = clipped ? clip.x * scale : 0,
                          x1 = clipped ? (clip.x + clip.w) * scale : w;
                const int y0 = clipped ? h - (clip.y + clip.h) * scale : 0,
                          y1 = clipped ? h - clip.y * scale : h;
                int differ = 0;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        if (!near(a.at(x, y), b.at(x, y), 2) && differ++ < 5)
                            ADD_FAILURE() << x << "," << y << ": " << int(a.at(x, y).r) << "/"
                                          << int(a.at(x, y).g) << "/" << int(a.at(x, y).b) << " vs "
                                          << int(b.at(x, y).r) << "/" << int(b.at(x, y).g) << "/"
                                          << int(b.at(x, y).b);
                EXPECT_EQ(differ, 0);
            }
            // The two stretched pictures, and at scale 2 one for each of the three 20 x 20 ones.
            EXPECT_EQ(ours.renderer().scaledCopies(), scale == 1 ? 2u : 5u);
        }
}

TEST_F(SdlSoftwarePathTest, TranslucentPicturesStillBlendWhenUnfaded) {
    sprite("white_10x10.png", {100, 75}, 20);
    sprite("halfred_10x10.png", {100, 75}, 1);
    sdltest::Frame f = draw();
    EXPECT_TRUE(near(f.at(100, 75), {255, 127, 127, 255}, 4));
    EXPECT_TRUE(near(f.at(120, 75), {255, 255, 255, 255}));
}

TEST_F(SdlSoftwarePathTest, ASteadyScaleIsDrawnFromACopyScaledOnceThatLooksTheSame) {
    Sprite* s = sprite("quads_20x20.png", {100, 75}, 3);
    const sdltest::Frame direct = draw();
    for (int i = 2; i < sdl::SdlRenderer::kScaledAfterFrames; ++i) draw();
    EXPECT_EQ(target_.renderer().scaledCopies(), 0u);
    const sdltest::Frame copied = draw();
    EXPECT_EQ(target_.renderer().scaledCopies(), 1u);
    ASSERT_EQ(direct.rgba.size(), copied.rgba.size());
    // The copy is stretched by the same sums as the picture was while its size changed, so
    // the two draw exactly alike.
    EXPECT_EQ(direct.rgba, copied.rgba);
    EXPECT_TRUE(near(copied.at(100 - 15, 75 + 15), {255, 0, 0, 255}));  // top-left: red
    EXPECT_TRUE(near(copied.at(100 + 15, 75 - 15), {255, 255, 255, 255}));

    // A scale that keeps changing never gets one, nor does one that pulses back through the
    // sizes it had, holding each for a frame or two; an unused copy is dropped in time.
    for (int i = 0; i < 40; ++i) {
        const int step = i / 2;
        s->setScale(2.0f + 0.1f * static_cast<float>(step < 10 ? step : 18 - step));
        draw();
    }
    EXPECT_EQ(target_.renderer().scaledCopies(), 1u);
    s->setVisible(false);
    for (std::uint64_t i = 0; i <= sdl::SdlRenderer::kScaledUnusedFrames; ++i) draw();
    EXPECT_EQ(target_.renderer().scaledCopies(), 0u);
}

// A one-colour picture is held as one texel, whatever its size: it still fills, fades and turns
// as a picture of its size, and a later picture of the same file takes that texel without
// decoding the file again, unless the file was written anew.
TEST_F(SdlSoftwarePathTest, AOneColourPictureIsHeldAsOneTexelAndDrawsAsItsSize) {
    sdltest::writeSolidPicture(assets_.path(), "teal_40x30.png", 40, 30, {0, 128, 160, 255});
    sprite("white_10x10.png", {100, 75}, 20);
    Sprite* teal = sprite("teal_40x30.png", {100, 75}, 1);
    teal->setRotation(30);
    teal->setOpacity(200);
    sdltest::Frame f = draw();
    SDL_Texture* held = sdl::pictureTexture(*teal->texture(), target_.renderer().get(),
                                            std::make_shared<const int>(0));
    int w = 0, h = 0;
    ASSERT_NE(held, nullptr);
    SDL_QueryTexture(held, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w * h, 1);
    const Color4 faded{55, 155, 180, 255};  // 200/255 of teal over white
    EXPECT_TRUE(near(f.at(100, 75), faded, 2));
    // Turned by 30 degrees: a corner of the unturned box is white, a point on the long axis
    // beyond the short half-width still teal.
    EXPECT_TRUE(near(f.at(100 + 18, 75 + 13), {255, 255, 255, 255}, 2));
    EXPECT_TRUE(near(f.at(100 + 15, 75 - 8), faded, 2));

    // Another screen, the same file: the same texel. A file written anew is read anew.
    const std::filesystem::path file = assets_.path() / "teal_40x30.png";
    auto later = [&] {
        return std::make_shared<const Texture>(
            Texture{"teal_40x30.png", file.string(), 40, 30, 40, 30, 1, 0, nullptr});
    };
    auto colourOf = [&](const Texture& t) {
        const sdl::PictureTraits* traits = sdl::pictureTraits(
            sdl::pictureTexture(t, target_.renderer().get(), std::make_shared<const int>(0)));
        return traits && traits->solid ? traits->solid->b : -1;
    };
    EXPECT_EQ(colourOf(*later()), 160);
    const auto written = std::filesystem::last_write_time(file);
    sdltest::writeSolidPicture(assets_.path(), "teal_40x30.png", 40, 30, {0, 128, 90, 255});
    std::filesystem::last_write_time(file, written + std::chrono::seconds(1));
    EXPECT_EQ(colourOf(*later()), 90);
}

// A picture whose border is all clear is held without it, and draws as the whole picture does,
// pixel for pixel: copied (straight into the target or by SDL), mirrored, faded, added, partly
// off the view, stretched (as it is drawn, then from its scaled copy), turned, and as triangles.
TEST_F(SdlSoftwarePathTest, APictureHeldWithoutItsClearMarginsDrawsAsTheWholeOne) {
    sprite("quads_20x20.png", {100, 75}, 10);  // something to draw over
    sprite("framed_40x30.png", {40, 30}, 1);
    sprite("framed_40x30.png", {90, 30}, 1)->setScaleX(-1);
    sprite("framed_40x30.png", {140, 30}, 1)->setOpacity(120);
    sprite("framed_40x30.png", {185, 140}, 1);  // added, over the corner
    sprite("framed_40x30.png", {60, 100}, 2.5f);
    sprite("framed_40x30.png", {150, 80}, 1.5f)->setRotation(30);
    sprite("framed_40x30.png", {120, 120}, 1)->setScale(-1.5f, 1);
    sprite("white_10x10.png", {5, 5}, 0.5f);  // so the next is a command of its own
    Sprite* plain = sprite("framed_40x30.png", {20, 130}, 1);  // skewed below: as triangles
    // Held as its 20 x 20 part, in software.
    SDL_Texture* held = sdl::pictureTexture(*plain->texture(), target_.renderer().get(),
                                            std::make_shared<const int>(0));
    int heldWidth = 0, heldHeight = 0;
    ASSERT_NE(held, nullptr);
    SDL_QueryTexture(held, nullptr, nullptr, &heldWidth, &heldHeight);
    EXPECT_EQ(heldWidth * 100 + heldHeight, 20 * 100 + 20);
    expectDrawnAsWhole("framed_40x30.png", sdl::cropClearMargins);
}

// A large opaque picture is held at 3 bytes a pixel, and draws as the one held at 4 does, in
// every way the picture with margins is drawn above.
TEST_F(SdlSoftwarePathTest, APictureHeldAtThreeBytesAPixelDrawsAsTheWholeOne) {
    writePainted();
    sprite("quads_20x20.png", {100, 75}, 10);
    sprite("painted.png", {100, 20}, 0.5f);  // off both sides
    sprite("painted.png", {300, 60}, 0.5f)->setScaleX(-0.5f);
    sprite("painted.png", {-200, 100}, 0.5f)->setOpacity(120);
    sprite("painted.png", {185, 140}, 0.5f);  // added
    sprite("painted.png", {60, 100}, 0.05f);
    sprite("painted.png", {150, 80}, 0.05f)->setRotation(30);
    sprite("white_10x10.png", {5, 5}, 0.5f);
    Sprite* plain = sprite("painted.png", {20, 130}, 0.05f);  // skewed below: as triangles
    const sdl::PictureTraits* traits = sdl::pictureTraits(sdl::pictureTexture(
        *plain->texture(), target_.renderer().get(), std::make_shared<const int>(0)));
    ASSERT_NE(traits, nullptr);
    ASSERT_NE(traits->packed, nullptr);
    EXPECT_EQ(traits->packed->width * 1000 + traits->packed->height,
              kPaintedWidth * 1000 + kPaintedHeight);
    expectDrawnAsWhole("painted.png", sdl::packOpaquePictures);
}

// Once SDL draws it (the target no longer drawn into directly), a picture held at 3 bytes a pixel
// becomes a whole one for good, rather than one made whole again for every frame, and SDL draws
// it as it draws the picture never held so.
TEST_F(SdlSoftwarePathTest, APictureAtThreeBytesAPixelIsMadeWholeForGoodWhenSdlDrawsIt) {
    writePainted();
    sprite("painted.png", {100, 20}, 0.5f);
    sprite("painted.png", {300, 60}, 0.5f)->setScaleX(-0.5f);
    Sprite* faded = sprite("painted.png", {-200, 100}, 0.5f);
    faded->setOpacity(120);
    const DrawList list = drawList();
    OursAndSdls two(2);
    ASSERT_TRUE(two.ok());
    sdl::OffscreenTarget& t = two.ours;
    auto frame = [&](sdl::OffscreenTarget& on) {
        sdltest::Frame f{static_cast<int>(kWidth) * 2, static_cast<int>(kHeight) * 2, {}};
        on.renderer().clearUnder({0, 0, 0, 255}, list);
        on.renderer().draw(list);
        on.renderer().endFrame();
        on.readPixels(f.rgba);
        return f;
    };
    frame(t);
    const std::size_t heldPacked = sdl::heldPictureBytes();
    t.renderer().setTargetSurface(nullptr);
    const sdltest::Frame bySdl = frame(t);
    EXPECT_EQ(sdl::heldPictureBytes() - heldPacked,
              std::size_t{kPaintedWidth} * kPaintedHeight);  // a byte more a pixel
    // As SDL draws the picture never held so.
    const sdltest::Frame sdls = frame(two.sdls);
    int differ = 0;
    for (int y = 0; y < sdls.height; ++y)
        for (int x = 0; x < sdls.width; ++x)
            if (!near(bySdl.at(x, y), sdls.at(x, y), 0) && differ++ < 5)
                ADD_FAILURE() << x << "," << y;
    EXPECT_EQ(differ, 0);
}

// A copy scaled once goes with its picture: a screen that leaves takes its copies along, long
// before they would age out unused.
TEST_F(SdlSoftwarePathTest, AScaledCopyGoesWithItsPicture) {
    Sprite* s = sprite("quads_20x20.png", {100, 75}, 3);
    for (int i = 0; i < sdl::SdlRenderer::kScaledAfterFrames; ++i) draw();
    ASSERT_EQ(target_.renderer().scaledCopies(), 1u);
    s->removeFromParent();
    engine_.textures().removeAllTextures();
    engine_.stepFrame(Ticks{16'667});  // the node's memory goes at the end of the frame
    draw();
    EXPECT_EQ(target_.renderer().scaledCopies(), 0u);
}

}  // namespace

// Straight into the target a picture on an unturned rectangle shows only as the pixels it
// lands on: moved or grown by less than a pixel it lands on the same ones and draws exactly the
// same, so a frame that changed only so changes nothing.
TEST_F(SdlSoftwarePathTest, APictureOnTheSamePixelsDrawsTheSame) {
    sprite("quads_20x20.png", {100, 75}, 10);  // under it
    Sprite* s = sprite("ramp_20x20.png", {60, 50}, 2);
    s->setOpacity(180);
    struct Case {
        const char* what;
        Vec2 at;
        Vec2 scale;
        float rotation;
        bool same;
    } cases[] = {
        {"a fifth of a pixel across", {60.2f, 50}, {2, 2}, 0, true},
        {"a fifth of a pixel down", {60, 49.8f}, {2, 2}, 0, true},
        {"grown by a tenth of a pixel", {60, 50}, {2.005f, 2.005f}, 0, true},
        {"a whole pixel across", {61, 50}, {2, 2}, 0, false},
        {"grown by a pixel each way", {60, 50}, {2.1f, 2.1f}, 0, false},
        {"mirrored", {60, 50}, {-2, 2}, 0, false},
        {"turned", {60, 50}, {2, 2}, 1, false},
    };
    for (int scale : {1, 2}) {
        const int w = static_cast<int>(kWidth) * scale, h = static_cast<int>(kHeight) * scale;
        sdl::OffscreenTarget target(w, h, sdl::OffscreenTarget::kWindowFormat);
        ASSERT_TRUE(target.ok());
        SDL_RenderSetScale(target.renderer().get(), static_cast<float>(scale),
                           static_cast<float>(scale));
        ASSERT_TRUE(target.renderer().drawsStraight());
        auto frame = [&](const DrawList& list) {
            target.renderer().clearUnder({0, 0, 0, 255}, list);
            target.renderer().draw(list);
            target.renderer().endFrame();
            sdltest::Frame f{w, h, {}};
            target.readPixels(f.rgba);
            return f;
        };
        // The sprite's six vertices: the second command's.
        auto spot = [&](const DrawList& list) {
            const DrawCommand& c = list.commands.at(1);
            return target.renderer().spot(list, *c.texture, &list.vertices.at(c.first));
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", scale " << scale);
            s->setPosition({60, 50});
            s->setScale(2);
            s->setRotation(0);
            const DrawList before = drawList();
            const sdltest::Frame was = frame(before);
            s->setPosition(c.at);
            s->setScale(c.scale.x, c.scale.y);
            s->setRotation(c.rotation);
            const DrawList after = drawList();
            const sdltest::Frame now = frame(after);
            ASSERT_TRUE(spot(before).has_value());
            const std::optional<PixelSpot> moved = spot(after);
            EXPECT_EQ(moved == spot(before), c.same);
            EXPECT_EQ(was.rgba == now.rgba, c.same) << "the pixels drawn";
        }
        // Several frames at a size it holds: the copy scaled once draws as the stretch did.
        s->setPosition({60.2f, 50});
        s->setScale(2.005f);
        const DrawList held = drawList();
        const sdltest::Frame first = frame(held);
        for (int i = 0; i < sdl::SdlRenderer::kScaledAfterFrames; ++i) frame(held);
        EXPECT_GT(target.renderer().scaledCopies(), 0u);
        EXPECT_EQ(frame(held).rgba, first.rgba);
    }
}

// A turned picture redrawn in pieces, one clip rectangle at a time (as a frame's changed areas
// are), is the picture drawn whole, byte for byte; and it looks as SDL's own turned copy.
TEST_F(SdlSoftwarePathTest, ATurnedPictureDrawnInPiecesIsThePictureDrawnWhole) {
    sprite("quads_20x20.png", {100, 75}, 10);  // under it
    Sprite* s = sprite("ramp_20x20.png", {97.3f, 71.6f}, 3.3f);
    s->setOpacity(220);
    struct Case {
        float rotation;
        bool mirrored;
    } cases[] = {{7, false},   {30, false}, {45, true},   {90, false},
                 {135, false}, {200, true}, {270, false}, {333.5f, false}};
    // Edges that cut the picture at odd places, in target units.
    const int across[] = {0, 61, 88, 97, 113, 200}, down[] = {0, 47, 70, 79, 150};
    for (int scale : {1, 2}) {
        const int w = static_cast<int>(kWidth) * scale, h = static_cast<int>(kHeight) * scale;
        OursAndSdls targets(scale);
        ASSERT_TRUE(targets.ok());
        sdl::OffscreenTarget& ours = targets.ours;
        sdl::OffscreenTarget& sdls = targets.sdls;
        ASSERT_TRUE(ours.renderer().drawsStraight());
        auto frame = [&](sdl::OffscreenTarget& t, const DrawList& list, const SDL_Rect* clip) {
            SDL_RenderSetClipRect(t.renderer().get(), clip);
            t.renderer().clearUnder({0, 0, 0, 255}, list);
            t.renderer().draw(list);
            t.renderer().endFrame();
            SDL_RenderSetClipRect(t.renderer().get(), nullptr);
        };
        auto pixels = [&](sdl::OffscreenTarget& t) {
            sdltest::Frame f{w, h, {}};
            t.readPixels(f.rgba);
            return f;
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.rotation << " degrees" << (c.mirrored ? ", mirrored" : "")
                         << ", scale " << scale);
            s->setRotation(c.rotation);
            s->setScale(c.mirrored ? -3.3f : 3.3f, 3.3f);
            const DrawList list = drawList();
            frame(ours, list, nullptr);
            const sdltest::Frame whole = pixels(ours);
            // Each piece must draw over this.
            ours.renderer().clear({255, 0, 255, 255});
            for (std::size_t i = 0; i + 1 < std::size(across); ++i)
                for (std::size_t j = 0; j + 1 < std::size(down); ++j) {
                    const SDL_Rect clip{across[i], down[j], across[i + 1] - across[i],
                                        down[j + 1] - down[j]};
                    frame(ours, list, &clip);
                }
            const sdltest::Frame pieces = pixels(ours);
            int differ = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (!near(whole.at(x, y), pieces.at(x, y), 0) && differ++ < 3)
                        ADD_FAILURE() << "differs at " << x << "," << y;
            EXPECT_EQ(differ, 0);
            // To the eye as SDL turns it: its edges may fall a pixel apart and its filtering
            // differs a little, but the picture is the same.
            frame(sdls, list, nullptr);
            const sdltest::Frame theirs = pixels(sdls);
            int far = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) far += !near(whole.at(x, y), theirs.at(x, y), 40);
            EXPECT_LT(far, w * h / 100) << "pixels far from SDL's own";
        }
    }
}

// A frame drawn only within its changed areas, with an overlay over it, is the frame drawn
// whole inside them and the frame before outside them, byte for byte: areas that touch and
// overlap, pictures and a waved mesh reaching across several of them or wholly inside one, the
// overlay across an area's edge, a list whose commands reach no area at all.
TEST_F(SdlSoftwarePathTest, AFrameDrawnInAreasIsTheFrameDrawnWholeThere) {
    sprite("quads_20x20.png", {100, 75}, 10);  // the background, opaque
    Sprite* ramp = sprite("ramp_20x20.png", {60, 80}, 2.6f);
    ramp->setOpacity(200);
    Sprite* inside = sprite("framed_40x30.png", {160, 30}, 0.9f);  // within one area only
    auto* grid = layer()->addChild(GridNode::create());
    grid->addChild(Sprite::create("tinted_20x20.png"))->setPosition({50, 40});
    grid->setScale(2.2f);  // about the corner: the mesh is 44 points across, at (110, 88)
    grid->runAction(repeatForever(waves3D(60, 15, 10, 18, 15)));
    // Plain colour over everything, as the window's overlay: one quad across an area's edge.
    auto overlayWith = [](Rect r, Color4 c) {
        DrawList l;
        l.view = {kWidth, kHeight};
        const DrawVertex bl{r.minX(), r.minY(), 0, 1, c}, br{r.maxX(), r.minY(), 1, 1, c};
        const DrawVertex tr{r.maxX(), r.maxY(), 1, 0, c}, tl{r.minX(), r.maxY(), 0, 0, c};
        const DrawVertex v[6] = {bl, br, tr, bl, tr, tl};
        l.addTriangles(nullptr, Blend::Alpha, v, 6);
        return l;
    };
    const DrawList overlayBefore = overlayWith({{10, 10}, {40, 30}}, {0, 0, 200, 120});
    const DrawList overlay = overlayWith({{30, 100}, {50, 40}}, {250, 250, 0, 100});

    // In target units, y down. A and B touch, C overlaps B and both cut the mesh, D holds the
    // overlay's edge, E only the background and the picture within it.
    const SDL_Rect areas[] = {
        {40, 50, 30, 25}, {70, 50, 25, 40}, {85, 30, 40, 30}, {20, 20, 45, 28}, {140, 105, 40, 40}};
    struct Case {
        const char* what;
        std::size_t from, count;
    } cases[] = {{"all the areas", 0, std::size(areas)}, {"one area", 2, 1}, {"none", 0, 0}};

    engine_.stepFrame(seconds(0.2));
    const DrawList before = drawList();
    ramp->setPosition({67.4f, 71.3f});
    ramp->setRotation(20);
    inside->setScale(1.1f);
    engine_.stepFrame(seconds(0.1));  // the wave moves on
    const DrawList now = drawList();

    for (int scale : {1, 2}) {
        const int w = static_cast<int>(kWidth) * scale, h = static_cast<int>(kHeight) * scale;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", scale " << scale);
            auto target = [&] {
                auto t = std::make_unique<sdl::OffscreenTarget>(
                    w, h, sdl::OffscreenTarget::kWindowFormat);
                SDL_RenderSetScale(t->renderer().get(), static_cast<float>(scale),
                                   static_cast<float>(scale));
                return t;
            };
            const auto partsTarget = target(), freshTarget = target();
            sdl::OffscreenTarget& parts = *partsTarget;
            sdl::OffscreenTarget& fresh = *freshTarget;
            ASSERT_TRUE(parts.ok() && fresh.ok());
            ASSERT_TRUE(parts.renderer().drawsStraight());
            auto pixels = [&](sdl::OffscreenTarget& t) {
                sdltest::Frame f{w, h, {}};
                t.readPixels(f.rgba);
                return f;
            };
            parts.renderer().drawWhole(before, overlayBefore, {0, 0, 0, 255});
            parts.renderer().endFrame();
            const sdltest::Frame was = pixels(parts);
            // The frame itself, drawn whole.
            fresh.renderer().drawWhole(now, overlay, {0, 0, 0, 255});
            const sdltest::Frame is = pixels(fresh);

            parts.renderer().drawAreas(now, overlay, {0, 0, 0, 255},
                                       std::span(areas + c.from, c.count));
            parts.renderer().endFrame();
            EXPECT_FALSE(SDL_RenderIsClipEnabled(parts.renderer().get()));
            const sdltest::Frame drawn = pixels(parts);
            int differ = 0, changedInside = 0, changedOutside = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // The areas count rows from the top, the frames from the bottom.
                    const int row = h - 1 - y;
                    const bool in = std::any_of(
                        areas + c.from, areas + c.from + c.count, [&](const SDL_Rect& a) {
                            return x >= a.x * scale && row >= a.y * scale &&
                                   x < (a.x + a.w) * scale && row < (a.y + a.h) * scale;
                        });
                    const bool changed = !near(was.at(x, y), is.at(x, y), 0);
                    (in ? changedInside : changedOutside) += changed;
                    if (!near(drawn.at(x, y), in ? is.at(x, y) : was.at(x, y), 0) && differ++ < 3)
                        ADD_FAILURE() << "differs at " << x << "," << y << (in ? " (inside)" : "");
                }
            EXPECT_EQ(differ, 0);
            // Neither half of the comparison is empty.
            if (c.count > 0) {
                EXPECT_GT(changedInside, 0);
            }
            EXPECT_GT(changedOutside, 0);
        }
    }
}
