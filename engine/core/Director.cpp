#include "engine/core/Director.h"

#include "engine/base/Trace.h"
#include "engine/core/Actions.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneRenderer.h"
#include "engine/core/TouchArea.h"

namespace engine {

namespace {

Node* rootOf(Node* n) {
    while (n && n->parent()) n = n->parent();
    return n;
}

// The enabled button of an enabled, visible menu under the point, topmost first.
ImageButton* menuButtonAt(Node& n, Vec2 world, Menu** menuOut) {
    if (!n.isVisible()) return nullptr;
    const ChildList kids = n.children();
    for (Node* kid : kids.topmostFirst())
        if (ImageButton* b = menuButtonAt(*kid, world, menuOut)) return b;
    if (auto* m = dynamic_cast<Menu*>(&n); m && m->isEnabled()) {
        if (ImageButton* b = m->buttonAt(world)) {
            *menuOut = m;
            return b;
        }
    }
    return nullptr;
}

// With the touch assist, when no box holds the point: the live button nearest to it whose touch
// area holds it, over every enabled, visible menu of the scene.
void nearestMenuButton(Node& n, Vec2 world, Menu** menuOut, ImageButton** best,
                       float* bestDistance) {
    if (!n.isVisible()) return;
    const ChildList kids = n.children();
    for (Node* kid : kids.topmostFirst())
        nearestMenuButton(*kid, world, menuOut, best, bestDistance);
    auto* m = dynamic_cast<Menu*>(&n);
    if (!m || !m->isEnabled()) return;
    if (ImageButton* b = m->buttonAt(world, true)) {
        const float d = distanceToBox(m->worldBox(*b), world);
        if (!*best || d < *bestDistance) {
            *best = b;
            *bestDistance = d;
            *menuOut = m;
        }
    }
}

// The nearest of the scene's own touch targets whose touch area holds the point (0 inside a box).
void nearestSceneTarget(const Node& n, Vec2 world, bool* found, float* bestDistance) {
    const ChildList kids = n.children();
    for (Node* kid : kids.topmostFirst()) {
        if (kid->isTouchTarget()) {
            const Rect box = n.nodeToWorldTransform().applyToRect(kid->boundingBox());
            if (touchArea(box).containsPoint(world)) {
                const float d = distanceToBox(box, world);
                if (!*found || d < *bestDistance) *found = true, *bestDistance = d;
            }
        }
        nearestSceneTarget(*kid, world, found, bestDistance);
    }
}

ImageButton* menuButtonFor(Node& scene, Vec2 world, bool assist, Menu** menuOut) {
    if (ImageButton* b = menuButtonAt(scene, world, menuOut)) return b;
    if (!assist) return nullptr;
    ImageButton* best = nullptr;
    float bestDistance = 0;
    nearestMenuButton(scene, world, menuOut, &best, &bestDistance);
    if (!best) return nullptr;
    // A touch the scene's own target is as near (or inside) stays the scene's.
    bool target = false;
    float targetDistance = 0;
    nearestSceneTarget(scene, world, &target, &targetDistance);
    return target && targetDistance <= bestDistance ? nullptr : best;
}

}  // namespace

Director::~Director() = default;

void Director::setView(std::unique_ptr<View> v) {
    view_ = std::move(v);
    if (view_) winSize_ = view_->frameSize();
}

std::unique_ptr<View> Director::createWindowView(const std::string& title) {
    if (viewFactory_) return viewFactory_(title);
    return std::make_unique<FixedView>(winSize_, title);
}

void Director::setRunning(std::unique_ptr<Scene> scene) {
    if (running_) release(std::move(running_));
    running_ = std::move(scene);
    if (running_) trace("scene", running_->title());
}

void Director::release(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    scene->releaseAsRoot();
    Engine::current().retire(std::move(scene));
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    setRunning(std::move(scene));
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
    if (pending_.scene) release(std::move(pending_.scene));
    pending_ = {std::move(scene), false, 0};
}

void Director::replaceSceneMoveInFromBottom(std::unique_ptr<Scene> scene, double secs) {
    if (pending_.scene) release(std::move(pending_.scene));
    pending_ = {std::move(scene), true, secs};
}

void Director::applyPendingScene() {
    if (transitionDone_) {
        transitionDone_ = false;
        setRunning(std::move(incoming_));
    }
    if (!pending_.scene) return;
    Pending p = std::move(pending_);
    pending_ = {};
    // A new change during a transition ends the transition first.
    if (incoming_) release(std::move(incoming_));
    trackedMenu_.reset();
    trackedButton_.reset();
    if (!p.transition) {
        setRunning(std::move(p.scene));
        return;
    }
    incoming_ = std::move(p.scene);
    trace("transition", incoming_->title());
    incoming_->setPosition({0, -winSize_.height});
    incoming_->runAction(
        sequence(moveTo(p.seconds, {0, 0}), callFunc([this] { transitionDone_ = true; })));
    if (!running_) setRunning(std::move(incoming_));
}

void Director::buildDrawList(DrawList& out) const {
    out.clear();
    out.view = winSize_;
    out.scale = contentScale_;
    DrawContext ctx{out};
    if (running_) renderScene(*running_, ctx);
    if (incoming_) renderScene(*incoming_, ctx);
}

void Director::queueTouch(TouchPhase phase, Vec2 viewPoint, int id) {
    // In the background the frame loop is stopped: a touch then would act, stale, one frame
    // after the game comes back, so it is dropped.
    if (!animating_) return;
    queue_.push_back({phase, viewPoint, id});
}

void Director::addTouchListener(Node* owner, std::shared_ptr<TouchListener> listener) {
    listeners_.push_back({owner->life(), std::move(listener)});
}

void Director::deliverInput() {
    while (!queue_.empty()) {
        QueuedTouch t = queue_.front();
        queue_.pop_front();
        dispatch(t);
        if (t.phase != TouchPhase::Moved) break;
    }
}

void Director::dispatch(const QueuedTouch& q) {
    Vec2 gl{q.view.x, winSize_.height - q.view.y};
    if (q.phase == TouchPhase::Began) {
        current_ = {q.id, gl, gl, gl};
    } else {
        current_.previousLocation = current_.location;
        current_.location = gl;
        current_.id = q.id;
    }
    // No touch reaches either scene while one slides in.
    if (inTransition() || !running_) {
        trackedMenu_.reset();
        trackedButton_.reset();
        return;
    }

    if (q.phase == TouchPhase::Began) {
        Menu* menu = nullptr;
        if (ImageButton* b = menuButtonFor(*running_, gl, Engine::current().touchAssist(), &menu)) {
            trackedMenu_ = menu;
            trackedButton_ = b;
            trackedId_ = q.id;
            b->setPressed(true);
            return;
        }
        trackedId_ = -1;
    } else if (trackedId_ == q.id && trackedMenu_) {
        ImageButton* under = trackedMenu_->buttonAt(gl, Engine::current().touchAssist());
        if (trackedButton_ && trackedButton_.get() != under) trackedButton_->setPressed(false);
        trackedButton_ = under;
        if (under) under->setPressed(true);
        if (q.phase == TouchPhase::Ended) {
            // A menu disabled or hidden while the finger was down ignores the release too.
            bool live = trackedMenu_->isEnabled() && trackedMenu_->isVisible();
            trackedMenu_.reset();
            trackedId_ = -1;
            if (ImageButton* b = trackedButton_.get()) {
                trackedButton_.reset();
                b->setPressed(false);
                if (live) b->activate();
            }
        }
        return;
    } else if (trackedId_ == q.id) {
        // The menu went away mid-touch; the touch stays the menu's.
        if (q.phase == TouchPhase::Ended) trackedId_ = -1;
        return;
    }
    deliverToListeners(q.phase, current_);
}

void Director::deliverToListeners(TouchPhase phase, const Touch& touch) {
    delivery_.clear();
    std::erase_if(listeners_, [](const ListenerEntry& e) { return !e.owner->node; });
    for (const ListenerEntry& e : listeners_) {
        if (rootOf(e.owner->node) != running_.get()) continue;
        delivery_.push_back(e.listener);
    }
    eventTouches_.assign(1, touch);
    const Touches& touches = eventTouches_;
    for (const auto& l : delivery_) {
        // Checked per listener: a handler may switch another listener off.
        if (!l->isEnabled()) continue;
        const auto& fn = phase == TouchPhase::Began   ? l->onTouchesBegan
                         : phase == TouchPhase::Moved ? l->onTouchesMoved
                                                      : l->onTouchesEnded;
        if (fn) fn(touches);
    }
}

}  // namespace engine
