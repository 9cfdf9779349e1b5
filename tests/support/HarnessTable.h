// The player's table on the game in this process: the nodes the runner's dump would list,
// read when they are looked for; touches and waits as the runner's commands make them; when
// each trace line was last seen.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "Table.h"

namespace harness {

// The nodes of that name ("" for all) of the scene, in the order and with the numbers the
// runner's dump lists them.
std::vector<player::SeenNode> seenNodes(const engine::Scene& scene, const std::string& name);

class HarnessTable : public player::Table {
  public:
    explicit HarnessTable(GameHarness& game);
    ~HarnessTable() override;
    HarnessTable(const HarnessTable&) = delete;
    HarnessTable& operator=(const HarnessTable&) = delete;

    player::SceneView look() override;
    void down(player::Point at) override;
    void move(player::Point at) override;
    void up(player::Point at) override;
    void tap(player::Point at) override;
    void wait(double seconds) override;
    double now() const override { return game_.now(); }
    std::optional<double> lastTraced(const std::string& kind,
                                     const std::string& text) const override;

  private:
    GameHarness& game_;
    int listener_;
    std::uint64_t moves_ = 0;  // touches and waits so far: a view is good until the next one
    std::map<std::string, double, std::less<>> lastTraced_;  // "KIND TEXT" -> virtual seconds
    std::string line_;                                       // the line being noted
};

}  // namespace harness
