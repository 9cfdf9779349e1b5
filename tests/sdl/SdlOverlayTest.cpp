// The desktop overlays: the message dialog queues messages and takes every touch while shown,
// the banner sits along the bottom edge, the card closes on a tap or when its time is up.
#include <gtest/gtest.h>

#include "SdlTestSupport.h"
#include "engine/base/Assets.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SdlOffscreen.h"
#include "engine/sdl/SdlOverlay.h"

using namespace engine;

namespace {

constexpr Size kView{400, 300};

// The centre of a drawing-space rectangle, in view coordinates (origin top-left).
Vec2 viewCentre(Rect r) {
    // Drawing space has its origin at the bottom, so y is flipped: a rectangle from y = 0 to 30
    // has its centre at 15, which is 285 in a view 300 high.
    return {r.minX() + r.size.width / 2, kView.height - (r.minY() + r.size.height / 2)};
}

// Drives the overlay, the router and the engine together without a window. Touches go through the
// router first, and those that reach the scene's listener are recorded in `began` and `ended`,
// which is how the tests tell who took a touch. Member order matters: `overlay_` is built from
// `messages_` and from a font path looked up after `assets_` exists.
class SdlOverlayTest : public ::testing::Test {
  protected:
    SdlOverlayTest() : engine_(kView) {
        auto scene = std::make_unique<Scene>();
        auto listener = std::make_shared<TouchListener>();
        listener->onTouchesBegan = [this](const Touches& t) { began.push_back(t.at(0).location); };
        listener->onTouchesEnded = [this](const Touches& t) { ended.push_back(t.at(0).location); };
        // The listener is tied to the scene by raw pointer, so this has to come before the move
        // below, which leaves `scene` null.
        engine_.director().addTouchListener(scene.get(), listener);
        engine_.director().runWithScene(std::move(scene));
    }

    // A press and release at `p` (view coordinates), routed as the backend routes them, with a
    // frame after each so the director delivers what it got.
    void tap(Vec2 p) {
        route(TouchPhase::Began, p);
        engine_.stepFrame(seconds(1.0 / 60));
        route(TouchPhase::Ended, p);
        engine_.stepFrame(seconds(1.0 / 60));
    }
    // As the backend does: the game gets what the overlay does not take.
    void route(TouchPhase phase, Vec2 p) {
        // An empty result means the overlay kept the touch. Otherwise it is only queued here, and
        // the listener hears of it in the next stepFrame.
        if (auto game = router_.route({phase, p}, kView, overlay_))
            engine_.director().queueTouch(game->phase, game->view);
    }
    void show(const std::string& text, const std::string& title) { messages_.show(text, title); }

    sdltest::AssetDir assets_;
    Engine engine_;
    sdl::SdlMessageBox messages_;
    sdl::OffscreenTarget target_{static_cast<int>(kView.width), static_cast<int>(kView.height)};
    // The overlay measures text through the offscreen target's own renderer, so line wrapping is
    // worked out with the same text code that later draws it. The lambda captures `this` and reads
    // `target_` when called.
    sdl::Overlay overlay_{messages_, assets::path(sdltest::kFont),
                          [this](const std::string& font, float size, const std::string& text) {
                              return target_.renderer().text().measure(font, size, text);
                          }};
    sdl::TouchRouter router_;
    std::vector<Vec2> began, ended;
};

TEST_F(SdlOverlayTest, MessagesQueueAndOnlyOkClosesThem) {
    show("Your first customer is waiting.", "Welcome");
    show("Second", "Next");
    // An assertion rather than an expectation, because the next line dereferences the front
    // message.
    ASSERT_EQ(messages_.pending(), 2u);
    EXPECT_EQ(messages_.front()->title, "Welcome");

    tap({20, 20});                                // outside the dialog
    tap(viewCentre(overlay_.dialogRect(kView)));  // on the panel, not the button
    EXPECT_EQ(messages_.pending(), 2u);
    EXPECT_TRUE(began.empty()) << "a touch reached the game under the dialog";
    EXPECT_TRUE(ended.empty());

    // One tap on OK removes only the front message; the second moves up and needs its own tap.
    tap(viewCentre(overlay_.okButtonRect(kView)));
    ASSERT_EQ(messages_.pending(), 1u);
    EXPECT_EQ(messages_.front()->title, "Next");
    tap(viewCentre(overlay_.okButtonRect(kView)));
    EXPECT_EQ(messages_.pending(), 0u);

    tap({20, 20});
    ASSERT_EQ(began.size(), 1u);  // the game has its touches back, in drawing coordinates
    // The tap was at y = 20 from the top, so the game sees 300 - 20 = 280 from the bottom.
    EXPECT_EQ(began[0], (Vec2{20, kView.height - 20}));
}

// The press lands on OK but the release does not, so the message stays. No frames are stepped,
// since only the message queue is checked.
TEST_F(SdlOverlayTest, PressThatLeavesOkDoesNotClose) {
    show("text", "title");
    Rect ok = overlay_.okButtonRect(kView);
    route(TouchPhase::Began, viewCentre(ok));
    route(TouchPhase::Moved, {5, 5});
    route(TouchPhase::Ended, {5, 5});
    EXPECT_EQ(messages_.pending(), 1u);
}

// The game already has the press when the dialog opens. If the dialog took the release, the game
// would be left with a touch that never ends.
TEST_F(SdlOverlayTest, TouchInProgressWhenADialogOpensStillEndsInTheGame) {
    route(TouchPhase::Began, {50, 50});
    engine_.stepFrame(seconds(1.0 / 60));
    show("Time is up", "Day over");
    route(TouchPhase::Ended, {60, 60});
    engine_.stepFrame(seconds(1.0 / 60));
    EXPECT_EQ(began.size(), 1u);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(messages_.pending(), 1u);
}

TEST_F(SdlOverlayTest, DialogIsDrawnOverTheSceneWithWrappedText) {
    show("A long message that cannot possibly fit on a single line of this small dialog panel.",
         "Notice");
    DrawList list;
    overlay_.build(list, kView);
    ASSERT_GE(list.texts.size(), 4u);  // title, at least two lines, OK
    Rect panel = overlay_.dialogRect(kView);
    for (const TextItem& t : list.texts) {
        // The text's box starts at its own origin; the item's transform brings it into drawing
        // space, where the panel's rectangle already is, so the edges can be compared.
        Rect box = t.transform.applyToRect({{0, 0}, t.box});
        EXPECT_GE(box.minX(), panel.minX()) << t.text;
        EXPECT_LE(box.maxX(), panel.maxX()) << t.text;
        EXPECT_GE(box.minY(), panel.minY()) << t.text;
        EXPECT_LE(box.maxY(), panel.maxY()) << t.text;
    }
    EXPECT_EQ(list.texts.front().text, "Notice");
    EXPECT_EQ(list.texts.back().text, "OK");

    // A white ground gives the backdrop check a known result: 115 of 255 means that about 45% of
    // the white shows through.
    target_.renderer().clear({255, 255, 255, 255});
    target_.renderer().draw(list);
    std::vector<std::uint32_t> px;
    target_.readPixels(px);
    // Pixels are stored row by row from the top, so view point (5, 5) is index 5 * 400 + 5 = 2005.
    // Red is in the highest byte, then green and blue; the lowest byte is ignored and alpha is set
    // to 255.
    auto at = [&](Vec2 view) {
        std::uint32_t p =
            px[static_cast<std::size_t>(view.y) * static_cast<std::size_t>(kView.width) +
               static_cast<std::size_t>(view.x)];
        return Color4{static_cast<std::uint8_t>(p >> 24), static_cast<std::uint8_t>(p >> 16),
                      static_cast<std::uint8_t>(p >> 8), 255};
    };
    EXPECT_TRUE(sdltest::near(at({5, 5}), {115, 115, 115, 255}));  // white under the backdrop
    Rect ok = overlay_.okButtonRect(kView);
    // The sample point lies 4 units in from the button's left and bottom edges, with y flipped to
    // view coordinates.
    EXPECT_TRUE(
        sdltest::near(at({ok.minX() + 4, kView.height - ok.minY() - 4}), {215, 85, 105, 255}));
}

TEST_F(SdlOverlayTest, BannerAlongTheBottomTakesItsOwnTouches) {
    overlay_.showBanner(true);
    Rect banner = overlay_.bannerRect(kView);
    EXPECT_EQ(banner.minY(), 0);
    EXPECT_EQ(banner.size.width, kView.width);
    // For this view the banner must stay under 300 / 8 = 37.5 high.
    EXPECT_LT(banner.size.height, kView.height / 8);
    DrawList list;
    overlay_.build(list, kView);
    ASSERT_EQ(list.texts.size(), 1u);
    EXPECT_EQ(list.texts[0].text, "Advertisement");

    tap(viewCentre(banner));
    EXPECT_TRUE(began.empty());
    // Well above the banner, so this tap goes through to the game while the banner is still
    // showing.
    tap({200, 100});
    EXPECT_EQ(began.size(), 1u);

    overlay_.showBanner(false);
    // The list still holds the banner from the first build, so the check below also relies on
    // build() emptying the list before it fills it.
    overlay_.build(list, kView);
    EXPECT_TRUE(list.commands.empty());
    // The same spot that the banner took before now reaches the game, which brings the count to 2.
    tap(viewCentre(banner));
    EXPECT_EQ(began.size(), 2u);
}

// The card's time is moved on by advance() here, not by the frames that tap() steps. After 1.5 of
// 2.0 seconds it is still up; another 0.6 makes 2.1 and closes it.
TEST_F(SdlOverlayTest, CardClosesWhenTappedOrWhenItsTimeIsUp) {
    overlay_.showCard("Interstitial", 2.0);
    ASSERT_TRUE(overlay_.cardShown());
    overlay_.advance(1.5);
    EXPECT_TRUE(overlay_.cardShown());
    tap({5, 5});  // elsewhere: the game's
    EXPECT_EQ(began.size(), 1u);
    EXPECT_TRUE(overlay_.cardShown());
    overlay_.advance(0.6);
    EXPECT_FALSE(overlay_.cardShown());

    // No time is advanced for this second card, so only the tap can close it. The count stays at 1
    // because the card keeps that tap from the game.
    overlay_.showCard("Rewarded video", 5.0);
    tap(viewCentre(overlay_.cardRect(kView)));
    EXPECT_FALSE(overlay_.cardShown());
    EXPECT_EQ(began.size(), 1u);
}

}  // namespace
