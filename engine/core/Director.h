// The director: the window and its view, the running scene and scene changes (applied at the
// frame boundary, optionally with the move-in-from-bottom transition), the frame loop switch,
// and touch dispatch (menus first, then the scene's listeners).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/NodeRef.h"
#include "engine/core/Touch.h"

namespace engine {

struct DrawList;

// The window the game draws into.
class View {
  public:
    virtual ~View() = default;
    virtual Size frameSize() const = 0;
    virtual std::string title() const = 0;
};

// A view of a fixed size and title: headless windows, pages, and the default.
class FixedView : public View {
  public:
    FixedView(Size s, std::string t) : size_(s), title_(std::move(t)) {}
    Size frameSize() const override { return size_; }
    std::string title() const override { return title_; }

  private:
    Size size_;
    std::string title_;
};

struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Director {
  public:
    explicit Director(Size window) : winSize_(window) {}
    ~Director();

    // The game's window in points: scenes, layout, hit tests and touches all use it.
    Size winSize() const { return winSize_; }
    // Pixels per point of the drawing (1 or 2); set through Engine::setContentScale.
    int contentScale() const { return contentScale_; }
    void setContentScale(int s) { contentScale_ = s; }
    View* view() const { return view_.get(); }
    void setView(std::unique_ptr<View> v);
    using ViewFactory = std::function<std::unique_ptr<View>(const std::string& title)>;
    void setViewFactory(ViewFactory f) { viewFactory_ = std::move(f); }
    // A window view from the backend's factory (a plain view of the window size without one).
    std::unique_ptr<View> createWindowView(const std::string& title);

    // Runs the first scene at once. Traced as "scene TITLE".
    void runWithScene(std::unique_ptr<Scene> scene);
    // Replaces the running scene at the next frame boundary; the outgoing scene is released.
    void replaceScene(std::unique_ptr<Scene> scene);
    // The same, with the incoming scene sliding up from below the screen over `secs`.
    // Traced as "transition TITLE" when it starts and "scene TITLE" when it ends.
    void replaceSceneMoveInFromBottom(std::unique_ptr<Scene> scene, double secs);
    Scene* runningScene() const { return running_.get(); }
    bool inTransition() const { return incoming_ != nullptr; }
    // Nothing waits for the next frame here: no touch queued, no scene change pending or under
    // way.
    bool isSettled() const { return queue_.empty() && !pending_.scene && !incoming_; }

    void setAnimationInterval(double secs) { animationInterval_ = secs; }
    double animationInterval() const { return animationInterval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool displayStats() const { return displayStats_; }
    void setContextAttributes(ContextAttributes a) { contextAttributes_ = a; }
    ContextAttributes contextAttributes() const { return contextAttributes_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // Input, in view coordinates (origin top-left). Delivered at the next frame: moves as they
    // come, but at most one press or release per frame, so quick taps are never lost. Touches
    // while the frame loop is stopped (the app in the background) are dropped.
    void queueTouch(TouchPhase phase, Vec2 viewPoint, int id = 0);
    void addTouchListener(Node* owner, std::shared_ptr<TouchListener> listener);

    // Frame parts, called by the engine in this order.
    void deliverInput();
    void applyPendingScene();
    void buildDrawList(DrawList& out) const;

  private:
    struct Pending {
        std::unique_ptr<Scene> scene;
        bool transition = false;
        double seconds = 0;
    };
    struct QueuedTouch {
        TouchPhase phase;
        Vec2 view;
        int id;
    };
    struct ListenerEntry {
        std::shared_ptr<NodeLife> owner;
        std::shared_ptr<TouchListener> listener;  // kept while its owner lives
    };
    void dispatch(const QueuedTouch& t);
    void deliverToListeners(TouchPhase phase, const Touch& touch);
    void release(std::unique_ptr<Scene> scene);
    void setRunning(std::unique_ptr<Scene> scene);

    Size winSize_;
    int contentScale_ = 1;
    std::unique_ptr<View> view_;
    ViewFactory viewFactory_;
    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> incoming_;
    Pending pending_;
    bool transitionDone_ = false;
    double animationInterval_ = 1.0 / 60;
    bool displayStats_ = true;
    bool animating_ = true;
    ContextAttributes contextAttributes_;

    std::deque<QueuedTouch> queue_;
    std::vector<ListenerEntry> listeners_;
    std::vector<std::shared_ptr<TouchListener>> delivery_;  // reused per event
    Touches eventTouches_;                                  // reused per event
    Touch current_;
    NodeRef<Menu> trackedMenu_;
    NodeRef<ImageButton> trackedButton_;
    int trackedId_ = -1;
};

}  // namespace engine
