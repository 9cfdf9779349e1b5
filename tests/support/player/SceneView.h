// What the player can see of the running scene, parsed from the runner's dump lines (the game
// in this process gives the same lines): every node's name, kind, picture or text, position,
// visibility and opacity.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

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
    // A view that asks for the nodes of a name when they are first looked for, in dump order
    // (an empty name asks for every node): the game in this process, where a whole dump at
    // every look would cost more than the frames played.
    using Source = std::function<std::vector<SeenNode>(const std::string& name)>;
    static SceneView onDemand(Source source);

    const SeenNode* find(const std::string& name) const;
    std::vector<const SeenNode*> all(const std::string& name) const;
    const SeenNode* byPicture(const std::string& kind, const std::string& what) const;
    bool shows(const std::string& name) const {
        const SeenNode* n = find(name);
        return n && n->visible;
    }
    // Where the node stands; throws when there is nothing by that name to touch.
    Point centre(const std::string& name) const;

  private:
    // The nodes of that name ("" for all), asked of the source once.
    const std::vector<SeenNode>& named(const std::string& name) const;

    std::vector<SeenNode> nodes_;
    Source source_;
    mutable std::map<std::string, std::vector<SeenNode>> asked_;
};

// The number in a numbered picture name: "ice-cream_2_3-ipad.png" with prefix "ice-cream_2_"
// gives 3.
std::optional<int> pictureNumber(const std::string& what, const std::string& prefix);

}  // namespace player
