// Geometry, drawing order and ownership of nodes.
#include <gtest/gtest.h>

#include <functional>

#include "../TestSupport.h"
#include "engine/base/DrawList.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"

using namespace engine;

namespace {

// Builds small node trees in a running scene and checks what follows from them: boxes, the order
// of children, the pictures in the draw list, and which button a touch reaches. Several tests
// change the tree in the middle of a walk or an exit, where order matters most. Removal has two
// steps, with references reading null at once and memory going at the end of the frame, so some
// tests step a frame after removing nodes. The last ones cover the errors for pictures that cannot
// be loaded.
class NodeTest : public enginetest::EngineTest {};

TEST_F(NodeTest, BoundingBoxFollowsAnchorScaleAndRotation) {
    Layer* layer = runScene();
    auto* s = layer->addChild(Sprite::create("box_40x20.png"));
    s->setPosition({100, 50});
    // The position places the anchor, by default the centre: a 40 x 20 picture at (100, 50) spans
    // x 80 to 120 and y 40 to 60.
    Rect r = s->boundingBox();
    EXPECT_EQ(r.minX(), 80);
    EXPECT_EQ(r.maxY(), 60);

    // Each axis scales about the anchor: half the width is now 10 and half the height 20, which
    // gives x 90 to 110 and y 30 to 70.
    s->setScale(0.5f, 2.0f);
    r = s->boundingBox();
    EXPECT_FLOAT_EQ(r.minX(), 90);
    EXPECT_FLOAT_EQ(r.maxX(), 110);
    EXPECT_FLOAT_EQ(r.minY(), 30);
    EXPECT_FLOAT_EQ(r.maxY(), 70);

    // Back to scale 1 on both axes, so that the quarter turn alone accounts for the swapped sides.
    // They are compared with a tolerance because the sine and cosine of 90 degrees are not exact
    // in floating point.
    s->setScale(1);
    s->setRotation(90);
    r = s->boundingBox();
    EXPECT_NEAR(r.size.width, 20, 1e-4);
    EXPECT_NEAR(r.size.height, 40, 1e-4);

    s->setRotation(0);
    // With the anchor in the lower left corner, the box starts at the position itself.
    s->setAnchorPoint({0, 0});
    EXPECT_EQ(s->boundingBox().origin, (Vec2{100, 50}));
}

TEST_F(NodeTest, ContainsOnTheEdgeAndTouchingBoxesOverlap) {
    Rect a{{0, 0}, {10, 10}};
    struct Case {
        Vec2 p;
        bool inside;
    } points[] = {{{0, 0}, true},
                  {{10, 10}, true},
                  {{10, 5}, true},
                  {{10.01f, 5}, false},
                  {{5, -0.01f}, false}};
    // All four edges belong to the rectangle, the far ones too: x = 10 is inside and 10.01 is not.
    for (const auto& c : points) EXPECT_EQ(a.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;

    EXPECT_TRUE(a.intersectsRect({{10, 0}, {5, 5}}));   // shares an edge
    EXPECT_TRUE(a.intersectsRect({{10, 10}, {1, 1}}));  // shares a corner
    EXPECT_FALSE(a.intersectsRect({{10.5f, 0}, {5, 5}}));
}

TEST_F(NodeTest, HiddenNodesKeepTheirBox) {
    Layer* layer = runScene();
    auto* s = layer->addChild(Sprite::create("box_10x10.png"));
    s->setPosition({50, 50});
    s->setVisible(false);
    // Hiding a node affects its drawing, not its geometry. The box spans 45 to 55 on both axes, so
    // the point lies inside it.
    EXPECT_TRUE(s->boundingBox().containsPoint({54, 46}));
}

TEST_F(NodeTest, EqualZOrdersDrawInInsertionOrderAndReorderingMovesLast) {
    Layer* layer = runScene();
    // Spells out the children in the order a walk yields them, which is also their drawing order.
    auto names = [&] {
        std::string s;
        for (const auto& c : layer->children()) s += c->name();
        return s;
    };
    for (const char* n : {"a", "b", "c"}) layer->addChild(std::make_unique<Node>())->setName(n);
    // Added last but with a lower z-order, so it comes before the three at 0.
    layer->addChild(std::make_unique<Node>(), -1)->setName("z");
    EXPECT_EQ(names(), "zabc");
    layer->childByName("a")->setLocalZOrder(10);
    EXPECT_EQ(names(), "zbca");
    // Joins "a" at 10 and goes behind it, although "b" was added later than "a" and would follow
    // it by insertion order as well; the next step tells the two rules apart from a plain re-sort.
    layer->childByName("b")->setLocalZOrder(10);
    EXPECT_EQ(names(), "zcab");
    // If setting the same value counted as a raise, "a" would move behind "b" and the names would
    // read "zcba".
    layer->childByName("a")->setLocalZOrder(10);  // unchanged z: stays where it is
    EXPECT_EQ(names(), "zcab");
}

TEST_F(NodeTest, NodesRaisedToOneZOrderDrawAndTakeTouchesInTheOrderTheyWereRaised) {
    // A cone raised for dragging after a coin was raised to the same z-order must cover the
    // coin and take the touch, whichever of the two was added first.
    Layer* layer = runScene();
    auto* menu = layer->addChild(Menu::create());
    std::string pressed;
    auto button = [&](const char* picture) {
        // The callback runs after this helper has returned, so it copies the pointer to the
        // picture's name; only the result string, which outlives the menu's use of it, is captured
        // by reference.
        auto* b = menu->addChild(ImageButton::create(
            picture, picture, [&pressed, picture](ImageButton*) { pressed = picture; }));
        b->setPosition({100, 100});
        return b;
    };
    ImageButton* first = button("frame_a.png");
    ImageButton* second = button("frame_b.png");
    // Stays at z-order 0, so it is drawn first although it was added last.
    button("frame_c.png");
    // Raised in the reverse of the order they were added, so insertion order and raising order
    // give different answers: the first button must end on top.
    second->setLocalZOrder(1);
    first->setLocalZOrder(1);

    DrawList list;
    director().buildDrawList(list);
    std::vector<std::string> drawn;
    // Commands without a texture are left out; only the pictures' order matters here.
    for (const DrawCommand& c : list.commands)
        if (c.texture) drawn.push_back(c.texture->name);
    EXPECT_EQ(drawn, (std::vector<std::string>{"frame_c.png", "frame_b.png", "frame_a.png"}));

    // All three buttons lie at the same point, so the drawing order alone decides which one gets
    // the press.
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Ended, 100, 100);
    EXPECT_EQ(pressed, "frame_a.png");  // the topmost picture
}

TEST_F(NodeTest, AWalkOverTheChildrenSeesTheOnesItBeganWithWhateverItsBodyChanges) {
    // A loop over the children whose body reorders, adds or removes children (as a touch
    // handler or a timer may) visits each child it began with once, in that order, skipping
    // one released meanwhile; the next walk sees the changes.
    struct Case {
        // The body runs once for each visited child. The string "visited" holds the names seen by
        // the walk it disturbs, "after" those seen by a second walk.
        const char* what;
        std::function<void(Layer&, Node& visited)> body;
        std::string visited, after;
    } cases[] = {
        {"raise the visited child, then look a child up",
         [](Layer& l, Node& n) {
             // Acts on one child only, so the tree changes once, at a known point of the walk.
             if (n.name() != "a") return;
             n.setLocalZOrder(5);
             l.childByName("c");
         },
         "abcd", "bcda"},
        {"add children below all, then look one up",
         [](Layer& l, Node& n) {
             if (n.name() != "b") return;
             // The new children sort ahead of the one being visited and far outnumber the first
             // four. A walk by position in the live list would find an "n" at its next step
             // instead of "c".
             for (int i = 0; i < 64; ++i) l.addChild(std::make_unique<Node>(), -1)->setName("n");
             l.childByName("d");
         },
         "abcd", std::string(64, 'n') + "abcd"},
        {"remove the next child",
         [](Layer& l, Node& n) {
             // The walk has not reached "c" yet, so it must notice the removal and go on to "d".
             if (n.name() == "b") l.childByName("c")->removeFromParent();
         },
         "abd", "abd"},
    };
    for (const Case& c : cases) {
        Layer* layer = runScene();
        for (const char* n : {"a", "b", "c", "d"})
            layer->addChild(std::make_unique<Node>())->setName(n);
        std::string visited, after;
        for (const auto& child : layer->children()) {
            // The name is taken before the body runs, so the record shows the child as the walk
            // delivered it.
            visited += child->name();
            c.body(*layer, *child);
        }
        for (const auto& child : layer->children()) after += child->name();
        EXPECT_EQ(visited, c.visited) << c.what;
        EXPECT_EQ(after, c.after) << c.what;
    }
}

TEST_F(NodeTest, AChildLeavingTheSceneGraphMayRemoveItsSiblings) {
    // onLeave must be set before the node leaves the scene, since calling an empty std::function
    // throws.
    struct Leaver : Node {
        std::function<void()> onLeave;
        void onExit() override { onLeave(); }
    };
    Layer* layer = runScene();
    std::string exits;
    std::vector<NodeRef<Node>> kids;
    for (const char* n : {"a", "b", "c"}) {
        auto* k = layer->addChild(std::make_unique<Leaver>());
        k->setName(n);
        // Copies the pointer, because the loop variable is gone by the time the node leaves.
        k->onLeave = [&exits, k] { exits += k->name(); };
        kids.emplace_back(k);
    }
    // Replaces the first child's callback, so that its sibling "b" is removed while the layer is
    // still telling its children that they leave.
    static_cast<Leaver*>(kids[0].get())->onLeave = [&] {
        exits += "a";
        kids[1]->removeFromParent();
    };
    // "a" is told first and removes "b", which is told within that call; the layer then goes on to
    // "c" and must neither tell "b" again nor touch it.
    layer->removeFromParent();
    EXPECT_EQ(exits, "abc");  // each told once, b by its removal
    for (const auto& k : kids) EXPECT_FALSE(k);
    // Steps past the end of the frame, when the memory of the removed nodes goes.
    frames(1);
}

TEST_F(NodeTest, ReferencesReadNullOnceTheNodeIsRemoved) {
    Layer* layer = runScene();
    NodeRef<Sprite> s = layer->addChild(Sprite::create("box_10x10.png"));
    NodeRef<Node> child = s->addChild(std::make_unique<Node>());
    ASSERT_TRUE(s && child);
    // Only the parent is removed, yet the reference to its child must read null too.
    s->removeFromParent();
    EXPECT_FALSE(s);
    EXPECT_FALSE(child);
    frames(1);  // memory goes at the end of the frame; the sanitizer build checks it
    EXPECT_FALSE(s);
}

TEST_F(NodeTest, MissingPictureIsAnErrorNamingTheFile) {
    runScene();
    try {
        Sprite::create("no_such_picture.png");
        // Reached only if create returns. An exception of another type passes the handler below
        // and fails the test as well.
        FAIL() << "expected an error";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("no_such_picture.png"), std::string::npos);
    }
}

// A picture is decoded whole; a header asking for more than 4096 on a side is refused by name
// before any decoder allocates for it. The limit itself still loads.
TEST_F(NodeTest, PictureLargerThanTheLimitIsAnErrorNamingTheFile) {
    runScene();
    // The first two are one pixel too long on one side and one pixel on the other, so it is the
    // side that is limited, not the area: 4096 x 4096 has far more pixels and loads.
    struct Case {
        const char* name;
        int width, height;
        bool loads;
    } cases[] = {{"wide.png", 4097, 1, false},
                 {"tall.png", 1, 4097, false},
                 {"largest.png", 4096, 4096, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enginetest::writePicture(assetDir_, c.name, c.width, c.height);
        // Both outcomes go through one try block, and each path checks the flag, so a wrong
        // picture loading and a right one being refused both fail.
        try {
            auto sprite = Sprite::create(c.name);
            EXPECT_TRUE(c.loads);
            EXPECT_EQ(sprite->texture()->width, c.width);
        } catch (const AssetError& e) {
            EXPECT_FALSE(c.loads);
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("more than 4096 on a side"), std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
