// Pictures decoded ahead of the frame that shows them: what is asked for is decoded as the frame
// would have decoded it, what is no longer wanted goes, and a frame drawn from a picture decoded
// ahead is the frame drawn without it, pixel for pixel.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/core/Actions.h"
#include "engine/core/Sprite.h"
#include "engine/sdl/PicturesAhead.h"
#include "engine/sdl/SdlOffscreen.h"
#include "engine/sdl/SdlTexture.h"

using namespace engine;

namespace {

// A w x h picture with a clear border `margin` wide (so the software renderer leaves it out)
// around texels that each differ, half of them translucent.
void writeFramed(const std::filesystem::path& dir, const std::string& name, int w, int h,
                 int margin, int seed) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = margin; y < h - margin; ++y)
        for (int x = margin; x < w - margin; ++x) {
            unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<unsigned char>(x * 7 + seed);
            p[1] = static_cast<unsigned char>(y * 5 + seed * 3);
            p[2] = static_cast<unsigned char>((x ^ y) + seed);
            p[3] = static_cast<unsigned char>((x + y) % 2 ? 255 : 90 + seed);
        }
    ASSERT_TRUE(stbi_write_png((dir / name).c_str(), w, h, 4, px.data(), w * 4)) << name;
}

class PicturesAheadTest : public sdltest::RenderTest {
  protected:
    PicturesAheadTest() {
        writeFramed(assets_.path(), "face_a.png", 60, 40, 6, 1);
        writeFramed(assets_.path(), "face_b.png", 60, 40, 9, 2);
        writeFramed(assets_.path(), "face_c.png", 48, 48, 0, 3);
    }
    std::shared_ptr<const Texture> picture(const char* name) {
        return engine_.textures().addImage(name);
    }
    static sdl::AheadRequest requestOf(const Texture& p, bool crop = true) {
        return {p.path, sdl::PixelOrder::Bgra, crop};
    }
};

TEST_F(PicturesAheadTest, PicturesAskedForAreDecodedAsTheFrameWouldDecodeThem) {
    auto a = picture("face_a.png"), b = picture("face_b.png"), c = picture("face_c.png");
    sdl::PicturesAhead ahead;
    int asked = 0;
    auto requestFor = [&](const Texture& p) -> std::optional<sdl::AheadRequest> {
        ++asked;
        if (&p == c.get()) return std::nullopt;  // as one already uploaded
        return requestOf(p);
    };
    ahead.want({a.get(), b.get(), c.get()}, requestFor);
    ahead.want({a.get(), b.get(), c.get()}, requestFor);
    ahead.settle();
    // Each is looked at once while it stays wanted, the one that needs nothing too.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(ahead.held(), 2u);

    for (const Texture* p : {a.get(), b.get()}) {
        SCOPED_TRACE(p->name);
        const sdl::DecodedPicture expected =
            sdl::decodePicture(p->path, sdl::PixelOrder::Bgra, true);
        ASSERT_TRUE(expected.pixels);
        std::optional<sdl::DecodedPicture> got = ahead.take(requestOf(*p));
        ASSERT_TRUE(got && got->pixels);
        ASSERT_TRUE(got->traits.crop && expected.traits.crop);
        EXPECT_EQ(got->traits.crop->x, expected.traits.crop->x);
        EXPECT_EQ(got->traits.crop->width, expected.traits.crop->width);
        ASSERT_EQ(got->width, expected.width);
        ASSERT_EQ(got->height, expected.height);
        EXPECT_EQ(std::memcmp(got->pixels.get(), expected.pixels.get(),
                              static_cast<std::size_t>(got->width) * got->height * 4),
                  0);
        // Taken once: it is the caller's now.
        EXPECT_FALSE(ahead.take(requestOf(*p)));
    }
    EXPECT_EQ(ahead.held(), 0u);
    // Never asked for, or not asked for this way.
    EXPECT_FALSE(ahead.take(requestOf(*c)));
    ahead.want({a.get()}, requestFor);
    ahead.settle();
    EXPECT_FALSE(ahead.take(requestOf(*a, false)));
    EXPECT_EQ(ahead.held(), 0u);
}

TEST_F(PicturesAheadTest, PicturesNoLongerWantedAreDropped) {
    auto a = picture("face_a.png"), b = picture("face_b.png");
    sdl::PicturesAhead ahead;
    auto requestFor = [](const Texture& p) { return std::optional(requestOf(p)); };
    ahead.want({a.get(), b.get()}, requestFor);
    ahead.settle();
    EXPECT_EQ(ahead.held(), 2u);
    ahead.want({b.get()}, requestFor);
    EXPECT_EQ(ahead.held(), 1u);
    EXPECT_FALSE(ahead.take(requestOf(*a)));
    // Dropped while queued or decoding as well: nothing is left once the thread is done.
    ahead.want({a.get()}, requestFor);
    ahead.want({}, requestFor);
    ahead.settle();
    EXPECT_EQ(ahead.held(), 0u);
    EXPECT_FALSE(ahead.take(requestOf(*a)));
    EXPECT_FALSE(ahead.take(requestOf(*b)));
}

// A sprite's animation: its next frame is decoded while the frame before shows, and the frame
// that shows it takes it from there, drawing the pixels a renderer that decoded it then draws.
TEST_F(PicturesAheadTest, AnAnimationsNextFrameIsReadyAndDrawsTheSame) {
    auto* s = layer()->addChild(Sprite::create("face_a.png"));
    s->setPosition({100, 75});
    s->setScale(2);
    s->runAction(repeatForever(animate(makeAnimation({"face_a.png", "face_b.png"}, 0.5))));
    sdl::OffscreenTarget ahead(static_cast<int>(kWidth), static_cast<int>(kHeight),
                               sdl::OffscreenTarget::kWindowFormat);
    ASSERT_TRUE(ahead.ok());
    auto drawOn = [&](sdl::OffscreenTarget& t) {
        DrawList list = drawList();
        t.renderer().clearUnder({0, 0, 0, 255}, list);
        t.renderer().draw(list);
        t.renderer().endFrame();
        SDL_RenderFlush(t.renderer().get());
        std::vector<std::uint32_t> px;
        t.readPixels(px);
        return px;
    };
    engine_.stepFrame(seconds(1.0 / 60));
    drawOn(ahead);
    ahead.renderer().ahead().settle();
    EXPECT_EQ(ahead.renderer().ahead().held(), 1u);

    for (int i = 0; i < 30; ++i) engine_.stepFrame(seconds(1.0 / 60));
    ASSERT_EQ(s->file(), "face_b.png");
    // The same frame on a renderer that decodes face_b as it first draws it; then its file goes,
    // so only a picture decoded before can draw it.
    sdl::OffscreenTarget fresh(static_cast<int>(kWidth), static_cast<int>(kHeight),
                               sdl::OffscreenTarget::kWindowFormat);
    ASSERT_TRUE(fresh.ok());
    const std::vector<std::uint32_t> expected = drawOn(fresh);
    std::filesystem::remove(assets_.path() / "face_b.png");
    EXPECT_EQ(drawOn(ahead), expected);
    // Taken for this frame; the one after it shows face_a, which is there already.
    EXPECT_EQ(ahead.renderer().ahead().held(), 0u);
}

}  // namespace

// The window's frame draws the overlay's list (which names no upcoming picture) after the
// game's: whole or in changed areas, the game's upcoming picture is still decoded ahead.
TEST_F(PicturesAheadTest, TheOverlayDrawnAfterTheGameKeepsItsUpcomingPicturesAsked) {
    auto* s = layer()->addChild(Sprite::create("face_a.png"));
    s->setPosition({100, 75});
    s->runAction(repeatForever(animate(makeAnimation({"face_a.png", "face_b.png"}, 0.5))));
    engine_.stepFrame(seconds(1.0 / 60));
    const DrawList list = drawList();
    ASSERT_FALSE(list.upcoming.empty());
    DrawList overlay;
    overlay.view = list.view;
    const SDL_Rect areas[] = {{80, 50, 40, 40}};
    struct Case {
        const char* what;
        std::function<void(sdl::SdlRenderer&)> draw;
    } cases[] = {
        {"whole",
         [&](sdl::SdlRenderer& r) {
             r.drawWhole(list, overlay, {0, 0, 0, 255});
         }},
        {"in areas",
         [&](sdl::SdlRenderer& r) {
             r.drawAreas(list, overlay, {0, 0, 0, 255}, areas);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sdl::OffscreenTarget target(static_cast<int>(kWidth), static_cast<int>(kHeight),
                                    sdl::OffscreenTarget::kWindowFormat);
        ASSERT_TRUE(target.ok());
        c.draw(target.renderer());
        target.renderer().endFrame();
        target.renderer().ahead().settle();
        EXPECT_EQ(target.renderer().ahead().held(), 1u);
    }
}
