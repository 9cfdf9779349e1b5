// Points and pixels: the window, layout, boxes and touches stay in points at every content
// scale; the scale picks the picture set (same names, twice the pixels in "2x/") and travels
// with the draw list so a backend draws at the density.
#include <gtest/gtest.h>

#include "../TestSupport.h"
#include "engine/base/Assets.h"
#include "engine/base/DrawList.h"
#include "engine/core/Label.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"

using namespace engine;
using enginetest::writePicture;

namespace {

class ContentScaleTest : public enginetest::EngineTest {
  protected:
    ContentScaleTest() {
        writePicture(assetDir_ / kPictureSet2x, "box_40x20.png", 80, 40);
        writePicture(assetDir_ / kPictureSet2x, "box_10x10.png", 20, 20);
        writePicture(assetDir_ / kPictureSet2x, "odd.png", 21, 20);
        writePicture(assetDir_, "odd.png", 10, 10);
        writePicture(assetDir_, "only_1x.png", 6, 6);
    }
};

TEST_F(ContentScaleTest, ScaleClampsToOneOrTwoAndReachesTheDrawList) {
    struct Case {
        int asked, got;
    } cases[] = {{1, 1}, {2, 2}, {3, 2}, {0, 1}, {-4, 1}};
    runScene();
    for (const Case& c : cases) {
        eng().setContentScale(c.asked);
        EXPECT_EQ(eng().contentScale(), c.got) << c.asked;
        EXPECT_EQ(eng().textures().contentScale(), c.got) << c.asked;
        DrawList list;
        director().buildDrawList(list);
        EXPECT_EQ(list.scale, c.got) << c.asked;
        EXPECT_EQ(list.view, (Size{1024, 768})) << "the view stays in points";
    }
}

TEST_F(ContentScaleTest, HostTakesTheBackendsScale) {
    MemorySettingsStore store;
    HeadlessBackend dense({1024, 768}, {12, 0, 0}, 2);
    Host host(dense, store);
    EXPECT_EQ(host.engine().contentScale(), 2);
    EXPECT_EQ(host.engine().director().winSize(), (Size{1024, 768}));
}

TEST_F(ContentScaleTest, PicturesKeepTheirSizeInPointsInEitherSet) {
    Layer* layer = runScene();
    auto boxAt = [&](int scale) {
        eng().textures().removeAllTextures();
        eng().setContentScale(scale);
        Sprite* s = layer->addChild(Sprite::create("box_40x20.png"));
        s->setPosition({100, 50});
        s->setScale(1.5f);
        const Texture& t = *s->texture();
        EXPECT_EQ(t.scale, scale);
        EXPECT_EQ(t.pixelWidth, 40 * scale);
        EXPECT_EQ(t.pixelHeight, 20 * scale);
        EXPECT_EQ(t.path.find("2x/") != std::string::npos, scale == 2) << t.path;
        Rect box = s->boundingBox();
        s->removeFromParent();
        return box;
    };
    const Rect one = boxAt(1), two = boxAt(2);
    EXPECT_EQ(one.origin, two.origin);
    EXPECT_EQ(one.size, two.size);
    EXPECT_EQ(one.size, (Size{60, 30}));
}

TEST_F(ContentScaleTest, TouchesAndButtonsStayInPoints) {
    eng().setContentScale(2);
    Layer* layer = runScene();
    int pressed = 0;
    auto menu = Menu::create();
    ImageButton* b = menu->addChild(
        ImageButton::create("box_40x20.png", "box_40x20.png", [&](ImageButton*) { ++pressed; }));
    b->setPosition({500, 300});
    layer->addChild(std::move(menu));
    // The button covers 480..520 x 290..310 in points, whatever the pixels.
    touch(TouchPhase::Began, 519, 309);
    touch(TouchPhase::Ended, 519, 309);
    touch(TouchPhase::Began, 530, 300);
    touch(TouchPhase::Ended, 530, 300);
    EXPECT_EQ(pressed, 1);
}

TEST_F(ContentScaleTest, SwitchingSetsMovesLivePicturesAndDropsTheirPixels) {
    Layer* layer = runScene();
    Sprite* s = layer->addChild(Sprite::create("box_10x10.png"));
    Sprite* lone = layer->addChild(Sprite::create("only_1x.png"));
    s->texture()->backendData = std::make_shared<int>(7);
    eng().setContentScale(2);
    EXPECT_EQ(s->texture()->pixelWidth, 20);
    EXPECT_EQ(s->texture()->scale, 2);
    EXPECT_EQ(s->texture()->backendData, nullptr) << "the 1x pixels are not kept";
    EXPECT_EQ(s->contentSize(), (Size{10, 10}));
    // A picture without a 2x file keeps the one it has.
    EXPECT_EQ(lone->texture()->scale, 1);
    EXPECT_EQ(lone->texture()->pixelWidth, 6);
    eng().setContentScale(1);
    EXPECT_EQ(s->texture()->pixelWidth, 10);
    EXPECT_EQ(s->texture()->path.find("2x/"), std::string::npos);
}

TEST_F(ContentScaleTest, BrokenTwoTimesPicturesAreErrorsNamingTheirFile) {
    eng().setContentScale(2);
    struct Case {
        const char* name;
        const char* why;
    } cases[] = {{"odd.png", "cannot be shown at 2 pixels per point"},
                 {"only_1x.png", "missing picture"}};
    for (const Case& c : cases) {
        try {
            eng().textures().addImage(c.name);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("2x/") + c.name), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
}

// The page fetches some pictures after the scene that shows them is set up: promised with their
// size, they are laid out at once and move between sets as any other; a picture nobody promised
// is still an error.
TEST_F(ContentScaleTest, PicturesOnTheirWayAreLaidOutAtTheirPromisedSize) {
    struct Forget {
        ~Forget() { assets::clearExpectedPictures(); }
    } forget;
    assets::expectPicture("coming.png", {40, 20});
    assets::expectPicture("2x/coming.png", {80, 40});
    assets::expectPicture("2x/coming_odd.png", {81, 40});
    assets::expectPicture("coming_odd.png", {40, 20});
    Layer* layer = runScene();
    Sprite* s = layer->addChild(Sprite::create("coming.png"));
    EXPECT_EQ(s->contentSize(), (Size{40, 20}));
    EXPECT_EQ(s->texture()->path, (assetDir_ / "coming.png").string());
    EXPECT_FALSE(std::filesystem::exists(s->texture()->path));
    eng().setContentScale(2);
    EXPECT_EQ(s->texture()->pixelWidth, 80);
    EXPECT_EQ(s->contentSize(), (Size{40, 20}));
    EXPECT_NE(s->texture()->path.find("2x/coming.png"), std::string::npos);

    struct Case {
        const char* name;
        const char* why;
    } cases[] = {{"coming_odd.png", "cannot be shown at 2 pixels per point"},
                 {"never_promised.png", "missing picture"}};
    for (const Case& c : cases) {
        try {
            eng().textures().addImage(c.name);
            ADD_FAILURE() << c.name << " loaded";
        } catch (const AssetError& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
}

TEST_F(ContentScaleTest, TextKeepsItsSizeInPoints) {
    Layer* layer = runScene();
    std::string font = std::string(GELARION_ASSET_DIR) + "/fonts/LobsterTwo-Bold.otf";
    if (!std::filesystem::exists(font)) GTEST_SKIP() << "no built font";
    std::filesystem::create_directories(assetDir_ / "fonts");
    std::filesystem::copy_file(font, assetDir_ / "fonts/LobsterTwo-Bold.otf");
    Label* l = layer->addChild(Label::create("12:34", "fonts/LobsterTwo-Bold.otf", 30));
    const Size one = l->contentSize();
    eng().setContentScale(2);
    l->setString("12:35");
    l->setString("12:34");
    EXPECT_EQ(l->contentSize(), one);
    DrawList list;
    director().buildDrawList(list);
    ASSERT_EQ(list.texts.size(), 1u);
    EXPECT_EQ(list.texts[0].size, 30) << "points per em; the backend multiplies by list.scale";
    EXPECT_EQ(list.scale, 2);
}

}  // namespace

// The 2x pictures come in once a design pixel covers more than 1.25 screen pixels, whether the
// window is larger than the design or its screen denser.
TEST(PictureSetTest, TwoXOnceADesignPixelCoversMoreThanAQuarterMore) {
    struct Case {
        Size window;
        float pixelsPerPoint;
        int set;
    } cases[] = {
        {{1024, 768}, 1, 1},        // the design size
        {{1024, 768}, 1.25f, 1},    // exactly 1.25: still sharp enough
        {{1024, 768}, 1.5625f, 2},  // a 1600x1200 window
        {{1024, 768}, 2, 2},        // a high-density display
        {{1920, 1080}, 1, 2},       // a desktop browser: 1.41 by its height
        {{1136, 640}, 1, 1},        // a phone in points: smaller than the design
        {{1136, 640}, 2, 2},        // the same at two pixels per point
        {{512, 384}, 2, 1},         // half the design at 2: 1 pixel per design pixel
        {{2048, 768}, 1, 1},        // wide but not tall: the layout keeps the smaller factor
    };
    for (const Case& c : cases)
        EXPECT_EQ(pictureSetFor(c.window, c.pixelsPerPoint), c.set)
            << c.window.width << "x" << c.window.height << " at " << c.pixelsPerPoint;
}
