// A finger that misses: every touch of the player lands off where it aims, by a random offset
// of up to a given distance in any direction. One offset per gesture (the down and the moves
// and up that follow it), as a finger that lands beside a spot drags from there.
#pragma once

#include <random>

#include "Table.h"

namespace player {

class OffTargetTable : public Table {
  public:
    OffTargetTable(Table& inner, float maxPoints, std::uint32_t seed)
        : inner_(inner), maxPoints_(maxPoints), random_(seed) {}

    SceneView look() override { return inner_.look(); }
    void down(Point at) override;
    void move(Point at) override { inner_.move(off(at)); }
    void up(Point at) override { inner_.up(off(at)); }
    void tap(Point at) override;
    void wait(double seconds) override { inner_.wait(seconds); }
    double now() const override { return inner_.now(); }
    std::optional<double> lastTraced(const std::string& kind,
                                     const std::string& text) const override {
        return inner_.lastTraced(kind, text);
    }
    // The largest offset given so far, in points, and the gestures (downs and taps) made.
    float largestOffset() const { return largest_; }
    int gestures() const { return gestures_; }

  private:
    void aim();
    Point off(Point at) const { return {at.x + dx_, at.y + dy_}; }

    Table& inner_;
    float maxPoints_;
    std::mt19937 random_;
    float dx_ = 0, dy_ = 0;
    float largest_ = 0;
    int gestures_ = 0;
};

}  // namespace player
