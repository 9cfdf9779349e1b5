/*
 * Starts and drives a wave distortion on a grid node: onStart copies the effect's settings into
 * the node's field and switches it on, and update then moves only the field's time.
 */
#include "engine/core/GridNode.h"

#include "engine/core/Director.h"
#include "engine/core/Engine.h"

namespace engine {

std::unique_ptr<GridNode> GridNode::create() {
    return std::unique_ptr<GridNode>(new GridNode());
}

void Waves3D::onStart() {
    IntervalAction::onStart();
    // Null for a target of another type; update then does nothing.
    grid_ = dynamic_cast<GridNode*>(target_);
    if (GridNode* g = grid_) {
        WaveField& f = g->field();
        f.gridX = gx_;
        f.gridY = gy_;
        f.waves = waves_;
        f.amplitude = amplitude_;
        f.view = Engine::current().director().winSize();
        g->setActive(true);
    }
}

void Waves3D::update(float t) {
    if (grid_) grid_->field().time = t;
}

std::unique_ptr<Action> waves3D(double s, int gx, int gy, int waves, float amplitude) {
    return std::make_unique<Waves3D>(seconds(s), gx, gy, waves, amplitude);
}

}  // namespace engine
