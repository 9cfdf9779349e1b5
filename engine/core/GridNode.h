// A node whose children are drawn through a distorted grid, and the 3D-waves effect that
// distorts it over time.
#pragma once

#include <memory>

#include "engine/core/Action.h"
#include "engine/core/DrawContext.h"
#include "engine/core/Node.h"

namespace engine {

class GridNode : public Node {
  public:
    static std::unique_ptr<GridNode> create();
    // Null while no effect has run on the node: children then draw undistorted.
    const WaveField* waveField() const override { return active_ ? &field_ : nullptr; }
    WaveField& field() { return field_; }
    void setActive(bool on) { active_ = on; }

    std::string_view kindName() const override { return "grid"; }

  private:
    GridNode() = default;
    WaveField field_;
    bool active_ = false;
};

// Runs on a GridNode: `waves` sine waves of `amplitude` across a grid of gx by gy cells over
// the duration.
class Waves3D : public IntervalAction {
  public:
    Waves3D(Ticks d, int gx, int gy, int waves, float amplitude)
        : IntervalAction(d), gx_(gx), gy_(gy), waves_(waves), amplitude_(amplitude) {}

  protected:
    void onStart() override;
    void update(float t) override;

  private:
    int gx_, gy_, waves_;
    float amplitude_;
    // The target as a grid, found once a run rather than every frame.
    GridNode* grid_ = nullptr;
};

std::unique_ptr<Action> waves3D(double s, int gx, int gy, int waves, float amplitude);

}  // namespace engine
