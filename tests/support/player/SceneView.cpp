// Reads the runner's "node" dump lines into the nodes a player could look at.
#include "SceneView.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace player {

// Turns dump text into node records and answers lookups by name or picture. A view either holds
// nodes parsed up front or keeps a source to ask; each lookup goes through named(), which hides
// the difference, and then filters in stored order. Pointers handed out point into the view, so
// they last no longer than it does.
SceneView SceneView::parse(const std::vector<std::string>& lines) {
    SceneView v;
    for (const std::string& line : lines) {
        if (line.rfind("node ", 0) != 0) continue;
        // The first and last quote bound the text, so quotes inside it survive; a line with fewer
        // than two is skipped.
        std::size_t q1 = line.find('"'), q2 = line.rfind('"');
        if (q1 == std::string::npos || q2 == q1) continue;
        SeenNode n;
        std::istringstream head(line.substr(5, q1 - 5));
        head >> n.name >> n.kind;
        n.what = line.substr(q1 + 1, q2 - q1 - 1);
        std::istringstream tail(line.substr(q2 + 1));
        int visible = 0;
        tail >> n.x >> n.y >> visible >> n.opacity >> n.z;
        n.visible = visible != 0;
        v.nodes_.push_back(n);
    }
    return v;
}

SceneView SceneView::onDemand(Source source) {
    SceneView v;
    v.source_ = std::move(source);
    return v;
}

const std::vector<SeenNode>& SceneView::named(const std::string& name) const {
    if (!source_) return nodes_;
    auto it = asked_.find(name);
    // An empty answer is stored too, so the source is not asked again. A map insert leaves older
    // entries in place, which keeps pointers from earlier lookups good.
    if (it == asked_.end()) it = asked_.emplace(name, source_(name)).first;
    return it->second;
}

const SeenNode* SceneView::find(const std::string& name) const {
    for (const SeenNode& n : named(name))
        if (n.name == name) return &n;
    return nullptr;
}

std::vector<const SeenNode*> SceneView::all(const std::string& name) const {
    std::vector<const SeenNode*> out;
    for (const SeenNode& n : named(name))
        if (n.name == name) out.push_back(&n);
    return out;
}

const SeenNode* SceneView::byPicture(const std::string& kind, const std::string& what) const {
    for (const SeenNode& n : named(""))
        if (n.kind == kind && n.what == what) return &n;
    return nullptr;
}

Point SceneView::centre(const std::string& name) const {
    const SeenNode* n = find(name);
    if (!n) throw std::runtime_error("nothing named " + name + " on the screen");
    return {n->x, n->y};
}

std::optional<int> pictureNumber(const std::string& what, const std::string& prefix) {
    if (what.rfind(prefix, 0) != 0) return std::nullopt;
    const char* start = what.c_str() + prefix.size();
    char* end = nullptr;
    // strtol stops at the first non-digit and takes a sign: with prefix "cup", "cup-3.png" gives
    // -3.
    long n = std::strtol(start, &end, 10);
    if (end == start) return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace player
