// What the day's coin collections should have paid, worked out from the times the player saw
// them happen: the whole seconds between collections (the first from the scene's set-up).
#pragma once

#include <cmath>
#include <vector>

namespace player {

class RewardLedger {
  public:
    explicit RewardLedger(double setUpTime) : last_(whole(setUpTime)) {}

    void collected(double time) {
        long now = whole(time);
        long gap = now - last_;
        last_ = now;
        gaps_.push_back(gap);
        if (gap <= 10) {
            score_ += 50, coins_ += 45;
        } else if (gap <= 20) {
            score_ += 25, coins_ += 20;
        } else {
            score_ += 10, coins_ += 5;
        }
    }
    int score() const { return score_; }
    int coins() const { return coins_; }
    const std::vector<long>& gaps() const { return gaps_; }

  private:
    static long whole(double t) { return static_cast<long>(std::floor(t + 1e-9)); }
    long last_;
    int score_ = 0, coins_ = 0;
    std::vector<long> gaps_;
};

}  // namespace player
