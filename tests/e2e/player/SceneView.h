// What the player can see of the running scene, parsed from the runner's dump: every node's
// name, kind, picture or text, position, visibility and opacity.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RunnerClient.h"

namespace player {

// A spot on the screen, in view coordinates.
struct Point {
    float x = 0, y = 0;
};

struct SeenNode {
    std::string name, kind, what;  // what: picture file or text
    float x = 0, y = 0;
    bool visible = false;
    int opacity = 0, z = 0;
};

class SceneView {
  public:
    static SceneView parse(const std::vector<std::string>& dumpLines);

    const SeenNode* find(const std::string& name) const;
    std::vector<const SeenNode*> all(const std::string& name) const;
    const SeenNode* byPicture(const std::string& kind, const std::string& what) const;
    bool shows(const std::string& name) const {
        const SeenNode* n = find(name);
        return n && n->visible;
    }
    // Where the node stands; throws when there is nothing by that name to touch.
    Point centre(const std::string& name) const;
    const std::vector<SeenNode>& nodes() const { return nodes_; }

  private:
    std::vector<SeenNode> nodes_;
};

// The scene as it is now.
SceneView look(RunnerClient& runner);

// The number in a numbered picture name: "ice-cream_2_3-ipad.png" with prefix "ice-cream_2_"
// gives 3.
std::optional<int> pictureNumber(const std::string& what, const std::string& prefix);

}  // namespace player
