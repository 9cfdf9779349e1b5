// Action timing and end states.
#include <gtest/gtest.h>

#include "../TestSupport.h"
#include "engine/core/Actions.h"
#include "engine/core/Sprite.h"

using namespace engine;

namespace {

class ActionTest : public enginetest::EngineTest {};

// The timeline is 1 s of delay plus ten moves of 0.5 s, 6 s in all, which at 60 frames a second
// puts the call on frame 360.
TEST_F(ActionTest, SequenceOfShortMovesCallsItsFunctionOnThePredictedFrame) {
    Layer* layer = runScene();
    auto* n = layer->addChild(std::make_unique<Node>());
    n->setPosition({380, 385});
    std::vector<std::unique_ptr<Action>> steps;
    steps.push_back(delay(1.0));
    // Even steps go up to 405 and odd ones back to 385, so the tenth move ends where the node
    // started, as the last check expects.
    for (int i = 0; i < 10; ++i) steps.push_back(moveTo(0.5, {380, i % 2 == 0 ? 405.f : 385.f}));
    std::int64_t calledAt = -1;
    steps.push_back(callFunc([&] { calledAt = eng().frame(); }));
    n->runAction(sequence(std::move(steps)));
    // The 40 frames beyond 360 let a late call be recorded with its real frame instead of leaving
    // -1.
    frames(400);
    EXPECT_EQ(calledAt, 360);  // exactly 6 s
    EXPECT_EQ(n->position(), (Vec2{380, 385}));
}

TEST_F(ActionTest, SequenceHandsTheTimeAFinishedStepLeftToTheNext) {
    // Steps that end between frames: the time past a step's end belongs to the next step, so the
    // whole timeline lasts the sum of its steps, not a whole frame more per step.
    struct Case {
        double step;
        int count;
        // Count x step x 60: 100 steps of 0.11 s are 11 s, or 660 frames, where rounding each step
        // up to 7 whole frames would give 700.
        std::int64_t endFrame;
    } cases[] = {
        {0.125, 8, 60},    // 7.5 frames a step
        {0.11, 100, 660},  // 6.6 frames a step, a long timeline
        {0.004, 50, 12},   // several steps inside one frame
    };
    Layer* layer = runScene();
    // Sized before the callbacks are made, since each writes to its own index; -1 stands for a
    // callback that did not run.
    std::vector<std::int64_t> endedAt(std::size(cases), -1);
    std::vector<Node*> nodes;
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        auto* n = layer->addChild(std::make_unique<Node>());
        std::vector<std::unique_ptr<Action>> steps;
        steps.reserve(static_cast<std::size_t>(cases[c].count) + 1);
        for (int i = 0; i < cases[c].count; ++i)
            steps.push_back(moveTo(cases[c].step, {static_cast<float>(i + 1), 0}));
        // The index is captured by value because the loop variable has moved on by the time the
        // callback runs, frames later.
        steps.push_back(callFunc([&, c] { endedAt[c] = eng().frame(); }));
        n->runAction(sequence(std::move(steps)));
        nodes.push_back(n);
    }
    // Outlasts the longest case, 660 frames, and would still catch the 700 of a timeline rounded
    // up at each step.
    frames(720);
    for (std::size_t c = 0; c < std::size(cases); ++c) {
        EXPECT_EQ(endedAt[c], cases[c].endFrame) << cases[c].count << " x " << cases[c].step;
        EXPECT_EQ(nodes[c]->position().x, static_cast<float>(cases[c].count));
    }
}

TEST_F(ActionTest, IntervalActionsEndExactlyOnTheirTargets) {
    Layer* layer = runScene();
    auto* n = layer->addChild(std::make_unique<Node>());
    n->setPosition({10, 20});
    // The target is the starting point, so only the height changes. Five jumps in 5 s take 1 s
    // each, and the check after a quarter second falls inside the first.
    n->runAction(jumpTo(5.0, {10, 20}, 10, 5));
    auto* m = layer->addChild(std::make_unique<Node>());
    m->runAction(spawn(scaleTo(0.5, 0), rotateBy(0.5, 360)));
    auto* f = layer->addChild(std::make_unique<Node>());
    f->setOpacity(0);
    f->runAction(fadeTo(1.0, 255));

    frames(15);  // a quarter second: mid-jump, half scaled
    EXPECT_GT(n->position().y, 20);
    EXPECT_NEAR(m->scaleX(), 0.5f, 1e-5);
    // Makes 315 frames, or 5.25 s, just past the 5 s jump, which is the longest action here.
    frames(300);
    EXPECT_EQ(n->position(), (Vec2{10, 20}));
    EXPECT_EQ(m->scaleX(), 0);
    // The full turn stays 360 and is not wrapped round to 0.
    EXPECT_EQ(m->rotation(), 360);
    EXPECT_EQ(f->opacity(), 255);
    // Finished actions must also leave the manager, not just stop changing their nodes.
    EXPECT_EQ(eng().actions().size(), 0u);
}

TEST_F(ActionTest, JumpToAnotherPointEndsThere) {
    Layer* layer = runScene();
    auto* n = layer->addChild(std::make_unique<Node>());
    n->runAction(jumpTo(3.0, {100, -50}, 15, 3));
    frames(180);
    EXPECT_EQ(n->position(), (Vec2{100, -50}));
}

TEST_F(ActionTest, RemoveSelfEndsTheSequenceAndReleasesTheNode) {
    Layer* layer = runScene();
    // The reference turns false once the node is gone, where a plain pointer would dangle and
    // could not be tested.
    NodeRef<Node> n = layer->addChild(std::make_unique<Node>());
    bool after = false;
    n->runAction(sequence(delay(1.0), removeSelf(), callFunc([&] { after = true; })));
    // One frame short of the 1 s delay. The 60th frame ends the delay and removes the node at
    // once, with no further frame needed.
    frames(59);
    EXPECT_TRUE(n);
    frames(1);
    EXPECT_FALSE(n);
    EXPECT_FALSE(after);
    EXPECT_TRUE(layer->children().empty());
}

TEST_F(ActionTest, RepeatForeverAnimationCyclesFramesAtTheirDelay) {
    Layer* layer = runScene();
    auto* s = layer->addChild(Sprite::create("frame_a.png"));
    eng().animations().add(makeAnimation({"frame_a.png", "frame_b.png", "frame_c.png"}, 0.8),
                           "blink");
    s->runAction(repeatForever(animate(eng().animations().get("blink"))));
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i) {
        // 0.8 s is 48 frames, so the samples fall on frames 1, 49, 97 and so on, each one frame
        // after a picture change. Six samples cover two full rounds.
        frames(i == 0 ? 1 : 48);
        shown.push_back(s->file());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"frame_a.png", "frame_b.png", "frame_c.png",
                                               "frame_a.png", "frame_b.png", "frame_c.png"}));
}

// The frame an animation shows next is named in the draw list while the sprite is drawn, so a
// backend can decode it before it shows; after the last frame of a repeat comes the first.
TEST_F(ActionTest, AnimatedSpriteNamesItsNextFrameInTheDrawList) {
    Layer* layer = runScene();
    auto* s = layer->addChild(Sprite::create("frame_a.png"));
    s->runAction(
        repeatForever(animate(makeAnimation({"frame_a.png", "frame_b.png", "frame_c.png"}, 0.8))));
    // Builds a fresh list on each call, so names from an earlier call cannot pile up in the
    // result.
    auto upcoming = [&] {
        DrawList list;
        director().buildDrawList(list);
        std::vector<std::string> names;
        for (const Texture* t : list.upcoming) names.push_back(t->name);
        return names;
    };
    std::vector<std::pair<std::string, std::vector<std::string>>> seen;
    // The fourth pass is there for the wrap: the third picture must name the first, and the first
    // must then show again.
    for (int i = 0; i < 4; ++i) {
        frames(i == 0 ? 1 : 48);
        seen.emplace_back(s->file(), upcoming());
    }
    using Names = std::vector<std::string>;
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, Names>>{{"frame_a.png", {"frame_b.png"}},
                                                                {"frame_b.png", {"frame_c.png"}},
                                                                {"frame_c.png", {"frame_a.png"}},
                                                                {"frame_a.png", {"frame_b.png"}}}));
    // Hidden, it is not drawn and names nothing; a picture set by hand clears the hint.
    s->setVisible(false);
    EXPECT_TRUE(upcoming().empty());
    // Shown again before the last check, so that the empty result comes from the cleared hint and
    // not from the sprite being hidden.
    s->setVisible(true);
    s->stopAllActions();
    s->setTexture("frame_c.png");
    EXPECT_TRUE(upcoming().empty());
}

TEST_F(ActionTest, ActionsStartedDuringAFrameCountFromTheNext) {
    Layer* layer = runScene();
    auto* n = layer->addChild(std::make_unique<Node>());
    frames(10);
    // The ten frames already run must not count towards the move: 30 frames later it is half way,
    // at 30 of 60, and after 60 it is at its target.
    n->runAction(moveTo(1.0, {60, 0}));
    frames(30);
    EXPECT_NEAR(n->position().x, 30, 1e-3);
    frames(30);
    EXPECT_EQ(n->position().x, 60);
}

}  // namespace
