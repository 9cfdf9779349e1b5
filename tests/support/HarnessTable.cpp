/*
 * Drives the game in this process through the player's table interface. Touches and waits go
 * straight to the harness and advance a counter, and a look remembers that counter, so its view
 * can be read only until the next action. Trace lines arrive by a separate path: a listener
 * registered for the table's lifetime notes when each distinct line was last heard, and lookups
 * read those notes.
 */
#include "HarnessTable.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/SceneDump.h"

namespace harness {

HarnessTable::HarnessTable(GameHarness& game)
    : game_(game),
      listener_(game.addTraceListener(
          [this](std::int64_t us, std::string_view kind, std::string_view text) {
              // Built in a buffer that keeps its capacity: a line seen before allocates nothing.
              line_.assign(kind).append(" ").append(text);
              // Trace times come in microseconds: 1500000 is kept as 1.5.
              const double at = static_cast<double>(us) / 1e6;
              if (auto it = lastTraced_.find(std::string_view(line_)); it != lastTraced_.end())
                  it->second = at;
              else
                  lastTraced_.emplace(line_, at);
          })) {}

HarnessTable::~HarnessTable() {
    game_.removeTraceListener(listener_);
}

std::vector<player::SeenNode> seenNodes(const engine::Scene& scene, const std::string& name) {
    std::vector<player::SeenNode> out;
    engine::forEachInDrawingOrder(scene, [&](const engine::Node& n) {
        if (!name.empty() && n.name() != name) return;
        // After the rounding below, 10.001 and 10.004 both read 10.0, so the exact comparisons in
        // tapWhenStill and handOver take such a shift as standing still.
        engine::Vec2 at = engine::scenePosition(scene, n);
        // Two decimals, as the dump prints them.
        out.push_back({n.name().empty() ? "-" : n.name(), std::string(n.kindName()), n.describe(),
                       std::round(at.x * 100) / 100, std::round(at.y * 100) / 100, n.isVisible(),
                       n.opacity(), n.localZOrder()});
    });
    return out;
}

player::SceneView HarnessTable::look() {
    engine::NodeRef<engine::Scene> scene = game_.eng().director().runningScene();
    // Nodes are gathered only when the view is asked for a name. The callback holds this table's
    // pointer, so a view must not outlive the table.
    return player::SceneView::onDemand([this, scene, taken = moves_](const std::string& name) {
        // A view read after the game moved on would mix two moments.
        if (moves_ != taken) throw std::logic_error("a look is read after the game moved on");
        if (!scene) return std::vector<player::SeenNode>{};
        return seenNodes(*scene, name);
    });
}

void HarnessTable::down(player::Point at) {
    ++moves_;
    game_.down({at.x, at.y});
}
void HarnessTable::move(player::Point at) {
    ++moves_;
    game_.move({at.x, at.y});
}
void HarnessTable::up(player::Point at) {
    ++moves_;
    game_.up({at.x, at.y});
}
void HarnessTable::tap(player::Point at) {
    // As the runner's tap: down, a frame, up, a frame.
    ++moves_;
    game_.tap({at.x, at.y});
}
void HarnessTable::wait(double seconds) {
    ++moves_;
    game_.seconds(seconds);
}

std::optional<double> HarnessTable::lastTraced(const std::string& kind,
                                               const std::string& text) const {
    // The key must be joined just as the listener joins it, e.g. "effect Earn Coin.mp3"; a line
    // not heard since the table was built gives nullopt.
    auto it = lastTraced_.find(kind + " " + text);
    if (it == lastTraced_.end()) return std::nullopt;
    return it->second;
}

}  // namespace harness
