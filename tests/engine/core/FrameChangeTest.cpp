// Change tracking: a frame that changes nothing visible is reported unchanged (and its timers
// still run); every kind of visible change is reported, with an area that covers it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "../TestSupport.h"
#include "engine/core/Actions.h"
#include "engine/core/Label.h"
#include "engine/core/NodeRef.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Sprite.h"

using namespace engine;

namespace {

class RecordingBackend : public HeadlessBackend {
  public:
    using HeadlessBackend::HeadlessBackend;
    bool drawsFrames() const override { return true; }
    void presentChange(const DrawList&, const FrameChange& c) override {
        ++frames;
        if (c.changed) ++changed;
    }
    int frames = 0, changed = 0;
};

bool covers(const Rect& area, const Rect& r) {
    return area.minX() <= r.minX() && area.minY() <= r.minY() && area.maxX() >= r.maxX() &&
           area.maxY() >= r.maxY();
}

class FrameChangeTest : public enginetest::EngineTest {
  protected:
    FrameChangeTest() {
        std::filesystem::create_directories(assetDir_ / "fonts");
        std::filesystem::copy_file("/usr/share/fonts/opentype/lobstertwo/LobsterTwo-Bold.otf",
                                   assetDir_ / "fonts/LobsterTwo-Bold.otf");
        std::filesystem::copy_file(std::string(GELARION_TEST_DATA) + "/particles/gravity.plist",
                                   assetDir_ / "burst.plist");
        enginetest::writePicture(assetDir_, "spark.png", 16, 16);
        host_ = std::make_unique<Host>(backend_, store_);
        driver_ = std::make_unique<FrameDriver>(*host_);
        auto scene = std::make_unique<Scene>();
        layer_ = scene->addChild(std::make_unique<Layer>());
        sprite_ = layer_->addChild(Sprite::create("box_40x20.png"));
        sprite_->setPosition({100, 100});
        hidden_ = layer_->addChild(Sprite::create("box_10x10.png"));
        hidden_->setPosition({600, 600});
        hidden_->setVisible(false);
        label_ = layer_->addChild(Label::create("Hello", "fonts/LobsterTwo-Bold.otf", 25));
        label_->setPosition({500, 300});
        layer_->schedule("tick", Ticks{0}, [this](float) { ++ticks_; });
        host_->engine().director().runWithScene(std::move(scene));
    }

    // One frame; what the host reported for it.
    FrameChange step() {
        driver_->frames(1);
        return host_->lastChange();
    }

    RecordingBackend backend_{{1024, 768}};
    std::unique_ptr<Host> host_;
    std::unique_ptr<FrameDriver> driver_;
    Layer* layer_ = nullptr;
    NodeRef<Sprite> sprite_;
    Sprite* hidden_ = nullptr;
    Label* label_ = nullptr;
    int ticks_ = 0;
};

TEST_F(FrameChangeTest, AStillSceneChangesOnlyInItsFirstFrameWhileItsTimersRun) {
    FrameChange first = step();
    EXPECT_TRUE(first.changed);
    EXPECT_TRUE(covers(first.area, {{0, 0}, {1024, 768}}));
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(step().changed) << "frame " << i;
    EXPECT_EQ(ticks_, 31);
    EXPECT_EQ(backend_.frames, 31);  // still handed over: the backend decides what to skip
    EXPECT_EQ(backend_.changed, 1);
}

TEST_F(FrameChangeTest, WhatShowsNothingNewIsNoChange) {
    step();
    const std::function<void()> cases[] = {
        [&] {
            sprite_->setPosition({100, 100});
        },
        [&] {
            hidden_->setPosition({10, 10});
        },
        [&] { hidden_->setOpacity(10); },
        [&] { label_->setString("Hello"); },
        [&] { sprite_->runAction(delay(5)); },
        [&] { layer_->scheduleOnce("later", Ticks{1'000'000}, [] {}); },
        [&] {
            host_->engine().director().queueTouch(TouchPhase::Began, {900, 50});
        },
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        cases[i]();
        EXPECT_FALSE(step().changed) << "case " << i;
    }
}

TEST_F(FrameChangeTest, EachKindOfVisibleChangeIsReportedWhereItHappens) {
    const Rect spriteBox{{80, 90}, {40, 20}};
    struct Case {
        const char* what;
        std::function<void()> change;
        Rect where;  // must lie inside the reported area
    };
    const Case cases[] = {
        {"moved",
         [&] {
             sprite_->setPosition({300, 100});
         },
         {{80, 90}, {240, 20}}},
        {"scaled", [&] { sprite_->setScale(2); }, {{60, 80}, {80, 40}}},
        {"rotated", [&] { sprite_->setRotation(30); }, spriteBox},
        {"faded", [&] { sprite_->setOpacity(100); }, spriteBox},
        {"hidden", [&] { sprite_->setVisible(false); }, spriteBox},
        {"shown", [&] { hidden_->setVisible(true); }, {{595, 595}, {10, 10}}},
        {"new picture", [&] { sprite_->setTexture("box_10x10.png"); }, spriteBox},
        {"removed", [&] { sprite_->removeFromParent(); }, spriteBox},
        {"added",
         [&] {
             layer_->addChild(Sprite::create("box_10x10.png"))->setPosition({700, 50});
         },
         {{695, 45}, {10, 10}}},
        {"reordered", [&] { sprite_->setLocalZOrder(-1); }, spriteBox},
        {"new text", [&] { label_->setString("Hello there"); }, {{500, 300}, {0, 0}}},
        {"new colour",
         [&] {
             label_->setColor({255, 0, 0});
         },
         {{500, 300}, {0, 0}}},
        {"action running",
         [&] {
             sprite_->runAction(moveTo(1.0, {900, 100}));
         },
         spriteBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same still picture.
        if (sprite_) sprite_->removeFromParent();
        sprite_ = layer_->addChild(Sprite::create("box_40x20.png"));
        sprite_->setPosition({100, 100});
        step();
        step();
        ASSERT_FALSE(step().changed);
        c.change();
        FrameChange f = step();
        EXPECT_TRUE(f.changed);
        EXPECT_TRUE(covers(f.area, c.where));
        EXPECT_FALSE(covers(f.area, {{0, 0}, {1024, 768}})) << "not the whole view";
        if (sprite_) sprite_->stopAllActions();
        hidden_->setVisible(false);
        label_->setString("Hello");
        label_->setColor({255, 255, 255});
    }
}

// Changes in separate places are separate rectangles, each covering its own and not the space
// between; changes close together are one; the areas always cover what changed.
TEST_F(FrameChangeTest, SeparateChangesAreSeparateAreasCloseOnesMerge) {
    Sprite* far = layer_->addChild(Sprite::create("box_10x10.png"));
    far->setPosition({900, 700});
    Sprite* near = layer_->addChild(Sprite::create("box_10x10.png"));
    near->setPosition({130, 100});
    step();
    ASSERT_FALSE(step().changed);
    auto coveredByOne = [](const FrameChange& f, const Rect& r) {
        for (std::size_t i = 0; i < f.areaCount; ++i)
            if (covers(f.areas[i], r)) return true;
        return false;
    };

    sprite_->setOpacity(100);
    far->setOpacity(100);
    FrameChange apart = step();
    ASSERT_TRUE(apart.changed);
    EXPECT_EQ(apart.areaCount, 2u);
    EXPECT_TRUE(coveredByOne(apart, {{80, 90}, {40, 20}}));
    EXPECT_TRUE(coveredByOne(apart, {{895, 695}, {10, 10}}));
    EXPECT_FALSE(coveredByOne(apart, {{80, 90}, {825, 615}})) << "the space between stays out";
    EXPECT_TRUE(covers(apart.area, {{80, 90}, {825, 615}}));

    sprite_->setOpacity(255);
    near->setOpacity(100);  // beside the sprite: one rectangle for both
    FrameChange close = step();
    EXPECT_EQ(close.areaCount, 1u);
    EXPECT_TRUE(coveredByOne(close, {{80, 90}, {55, 20}}));

    // A command added or removed shifts the rest: still covered, by one or a few areas.
    far->setOpacity(255);
    near->removeFromParent();
    FrameChange removed = step();
    EXPECT_GE(removed.areaCount, 1u);
    EXPECT_TRUE(coveredByOne(removed, {{895, 695}, {10, 10}}));
    EXPECT_TRUE(coveredByOne(removed, {{125, 95}, {10, 10}}));
}

TEST_F(FrameChangeTest, LiveParticlesAndASceneChangeAreChanges) {
    step();
    auto* p = layer_->addChild(ParticleSystem::create("burst.plist"), 300);
    p->setPosition({512, 384});
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(step().changed) << "frame " << i;

    // A new pixel density redraws everything.
    step();
    host_->engine().setContentScale(2);
    FrameChange denser = step();
    EXPECT_TRUE(denser.changed);
    EXPECT_TRUE(covers(denser.area, {{0, 0}, {1024, 768}}));
    host_->engine().setContentScale(1);
    step();

    auto next = std::make_unique<Scene>();
    next->addChild(Sprite::create("box_10x10.png"))->setPosition({100, 100});
    host_->engine().director().replaceScene(std::move(next));
    step();
    for (int i = 0; i < 3 && !host_->lastChange().changed; ++i) step();
    EXPECT_TRUE(host_->lastChange().changed);
    EXPECT_FALSE(step().changed);
}

// A backend that lays pictures on whole points, as a software renderer rounds them to pixels:
// the spot is the box of the six corners, each edge rounded to the nearest point.
class RoundingGrid : public PixelGrid {
  public:
    std::optional<PixelSpot> spot(const DrawList&, const Texture&,
                                  const DrawVertex* six) const override {
        ++asked;
        float x0 = six[0].x, x1 = x0, y0 = six[0].y, y1 = y0;
        for (int i = 1; i < 6; ++i) {
            x0 = std::min(x0, six[i].x), x1 = std::max(x1, six[i].x);
            y0 = std::min(y0, six[i].y), y1 = std::max(y1, six[i].y);
        }
        if (turnedAway) return std::nullopt;
        const auto at = [this](float v) { return static_cast<int>(std::lround(v * scale)); };
        // Mirrored: the picture's left edge on the right.
        const auto left =
            std::min_element(six, six + 6, [](auto& p, auto& q) { return p.u < q.u; });
        const auto right =
            std::max_element(six, six + 6, [](auto& p, auto& q) { return p.u < q.u; });
        return PixelSpot{at(x0), at(y0), at(x1), at(y1), left->x > right->x};
    }
    std::uint64_t layout() const override { return layoutValue; }
    mutable int asked = 0;
    bool turnedAway = false;
    float scale = 1;  // pixels per point
    std::uint64_t layoutValue = 0;
};

class GridBackend : public RecordingBackend {
  public:
    using RecordingBackend::RecordingBackend;
    const PixelGrid* pixelGrid() const override { return useGrid ? &grid : nullptr; }
    RoundingGrid grid;
    bool useGrid = true;
};

class PixelGridTest : public enginetest::EngineTest {
  protected:
    PixelGridTest() {
        host_ = std::make_unique<Host>(backend_, store_);
        driver_ = std::make_unique<FrameDriver>(*host_);
        auto scene = std::make_unique<Scene>();
        layer_ = scene->addChild(std::make_unique<Layer>());
        // Two pictures of one file: one command of twelve vertices.
        a_ = layer_->addChild(Sprite::create("box_40x20.png"));
        a_->setPosition({100, 100});
        b_ = layer_->addChild(Sprite::create("box_40x20.png"));
        b_->setPosition({600, 500});
        host_->engine().director().runWithScene(std::move(scene));
        step();
    }
    FrameChange step() {
        driver_->frames(1);
        return host_->lastChange();
    }

    GridBackend backend_{{1024, 768}};
    std::unique_ptr<Host> host_;
    std::unique_ptr<FrameDriver> driver_;
    Layer* layer_ = nullptr;
    Sprite* a_ = nullptr;
    Sprite* b_ = nullptr;
};

TEST_F(PixelGridTest, PicturesLandingOnTheSamePixelsAreUnchanged) {
    ASSERT_EQ(host_->drawList().commands.size(), 1u) << "the two pictures share a command";
    struct Case {
        const char* what;
        std::function<void(Sprite&)> change;
        bool changed;
    } cases[] = {
        {"moved by a third of a point",
         [](Sprite& s) {
             s.setPosition(s.position() + Vec2{0.3f, 0});
         },
         false},
        {"grown by less than a point", [](Sprite& s) { s.setScale(1.01f); }, false},
        {"moved by a whole point",
         [](Sprite& s) {
             s.setPosition(s.position() + Vec2{1, 0});
         },
         true},
        {"faded", [](Sprite& s) { s.setOpacity(200); }, true},
        {"mirrored in place", [](Sprite& s) { s.setScale(-1, 1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 was = a_->position();
        c.change(*a_);
        const FrameChange change = step();
        EXPECT_EQ(change.changed, c.changed);
        if (c.changed) {
            // Only where the picture that changed stands, not the other one of its command.
            for (std::size_t i = 0; i < change.areaCount; ++i)
                EXPECT_LT(change.areas[i].maxX(), 300) << "area " << i;
        }
        // Back as it was, on a fresh frame.
        a_->setPosition(was);
        a_->setScale(1);
        a_->setOpacity(255);
        step();
        step();
    }
}

TEST_F(PixelGridTest, WithoutASpotOrAGridVerticesAreComparedAsTheyStand) {
    a_->setPosition({100.3f, 100});
    backend_.grid.turnedAway = true;  // no spot for either frame
    EXPECT_TRUE(step().changed);
    backend_.grid.turnedAway = false;
    backend_.useGrid = false;
    a_->setPosition({100.1f, 100});
    EXPECT_TRUE(step().changed);
    backend_.useGrid = true;
    const int asked = backend_.grid.asked;
    step();  // nothing moved: the grid is not asked at all
    EXPECT_EQ(backend_.grid.asked, asked);
}

// A picture's spot is asked for where it was and where it is, once each, and only for pictures
// on unturned rectangles: a turned one, or a mesh's cell, has none. Where it was is not asked
// again when it was found last frame, unless the grid's layout changed since.
TEST_F(PixelGridTest, TheGridIsAskedOnlyForUnturnedPicturesOnceEachWay) {
    struct Frame {
        const char* what;
        std::function<void()> change;
        int asked;
        bool changed;
    } frames[] = {
        {"one moved by a tenth of a point, the other by a whole point",
         [&] {
             a_->setPosition({100.1f, 100});
             b_->setPosition({601, 500});
         },
         4, true},
        {"back where they were",
         [&] {
             a_->setPosition({100, 100});
             b_->setPosition({600, 500});
         },
         2, true},  // where they were: their spots from the frame before
        {"still", [] {}, 0, false},
        {"both moved by a tenth",
         [&] {
             a_->setPosition({100.1f, 100});
             b_->setPosition({600.1f, 500});
         },
         4, false},
        {"both moved by another tenth",
         [&] {
             a_->setPosition({100.2f, 100});
             b_->setPosition({600.2f, 500});
         },
         2, false},
        // Twice the pixels per point, and a picture half the size at half the place: at the old
        // layout's pixels, but it moved at the new one.
        {"the layout changed",
         [&] {
             backend_.grid.scale = 2;
             backend_.grid.layoutValue = 1;
             a_->setPosition({50.1f, 50});
             a_->setScale(0.5f);
         },
         2, true},
        {"one turned", [&] { a_->setRotation(30); }, 0, true},
        {"turned a little further", [&] { a_->setRotation(30.5f); }, 0, true},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.what);
        const int before = backend_.grid.asked;
        f.change();
        EXPECT_EQ(step().changed, f.changed);
        EXPECT_EQ(backend_.grid.asked - before, f.asked);
    }
}

// A mesh of 10 x 10 cells of 30 points (one command), and the same with some cells moved:
// every cell that moved is covered where it was and where it is, with the margin that filtering
// reaches, by one area; cells far apart are separate areas.
TEST(FrameMemoryTest, AMeshsMovedCellsAreCoveredWhereTheyWereAndWhereTheyAre) {
    Texture t{"m.png", "m.png", 300, 300, 300, 300, 1, 1, nullptr};
    constexpr int kCells = 10;
    constexpr float kCell = 30, kAt = 100;
    using Shift = std::function<Vec2(int i, int j)>;
    auto mesh = [&](const Shift& shift) {
        DrawList l;
        l.view = {1024, 768};
        for (int j = 0; j < kCells; ++j)
            for (int i = 0; i < kCells; ++i) {
                const Vec2 d = shift(i, j);
                const float x0 = kAt + i * kCell + d.x, y0 = kAt + j * kCell + d.y;
                const float x1 = x0 + kCell, y1 = y0 + kCell;
                const float u0 = i / 10.0f, v0 = j / 10.0f, u1 = u0 + 0.1f, v1 = v0 + 0.1f;
                DrawVertex v[6] = {{x0, y0, u0, v1, {}}, {x1, y0, u1, v1, {}},
                                   {x1, y1, u1, v0, {}}, {x0, y0, u0, v1, {}},
                                   {x1, y1, u1, v0, {}}, {x0, y1, u0, v0, {}}};
                l.addTriangles(&t, Blend::Alpha, v, 6);
            }
        return l;
    };
    const Shift still = [](int, int) { return Vec2{}; };
    auto cellBox = [&](int i, int j, Vec2 d) {
        // One point of margin past the cell: filtering reaches that far.
        return Rect{{kAt + i * kCell + d.x - 1, kAt + j * kCell + d.y - 1}, {kCell + 2, kCell + 2}};
    };
    struct Case {
        const char* what;
        Shift shift;
        std::size_t areas;  // 0: unchanged
    } cases[] = {
        {"nothing moved", still, 0},
        {"every cell waved",
         [](int i, int j) {
             return Vec2{0.5f * (i % 3), 0.25f * (j % 4)};
         },
         1},
        {"two far corners moved",
         [](int i, int j) {
             return (i == 0 && j == 0) || (i == 9 && j == 9) ? Vec2{3, -2} : Vec2{};
         },
         2},
        {"a row of cells moved",
         [](int, int j) {
             return j == 4 ? Vec2{0, 1.5f} : Vec2{};
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameMemory memory;
        memory.update(mesh(still));
        const FrameChange change = memory.update(mesh(c.shift));
        EXPECT_EQ(change.changed, c.areas > 0);
        EXPECT_EQ(change.areaCount, c.areas);
        for (int j = 0; j < kCells; ++j)
            for (int i = 0; i < kCells; ++i) {
                const Vec2 d = c.shift(i, j);
                if (d.x == 0 && d.y == 0) continue;
                for (const Rect& box : {cellBox(i, j, {}), cellBox(i, j, d)}) {
                    bool covered = false;
                    for (std::size_t k = 0; k < change.areaCount; ++k)
                        covered = covered || covers(change.areas[k], box);
                    EXPECT_TRUE(covered) << "cell " << i << ", " << j;
                    EXPECT_TRUE(covers(change.area, box)) << "cell " << i << ", " << j;
                }
            }
        // What stayed and lies apart from every change is left out.
        if (c.areas == 2) {
            for (std::size_t k = 0; k < change.areaCount; ++k)
                EXPECT_FALSE(covers(change.areas[k], cellBox(5, 5, {}))) << "area " << k;
        }
    }
}

// The same texture object, another picture under it (an id is never reused): a change, even
// with every vertex where it was.
TEST(FrameMemoryTest, ATextureWithAnotherIdIsAChangeEvenWhereTheVerticesAreTheSame) {
    Texture t{"a.png", "a.png", 10, 10, 10, 10, 1, 1, nullptr};
    auto list = [&] {
        DrawList l;
        l.view = {100, 100};
        DrawVertex v[6] = {{0, 0, 0, 1, {}}, {10, 0, 1, 1, {}},  {10, 10, 1, 0, {}},
                           {0, 0, 0, 1, {}}, {10, 10, 1, 0, {}}, {0, 10, 0, 0, {}}};
        l.addTriangles(&t, Blend::Alpha, v, 6);
        return l;
    };
    FrameMemory memory;
    RoundingGrid grid;
    memory.setPixelGrid(&grid);
    memory.update(list());
    EXPECT_FALSE(memory.update(list()).changed);
    t.id = 2;
    const FrameChange change = memory.update(list());
    EXPECT_TRUE(change.changed);
    EXPECT_EQ(change.areaCount, 1u);
}

}  // namespace
