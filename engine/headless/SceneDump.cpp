/*
 * Writes a scene as text in a single recursive pass that appends to one shared string, a line for
 * each node below the scene.
 */
#include "engine/headless/SceneDump.h"

#include <cstdio>

namespace engine {

namespace {

void dumpNode(const Node& scene, const Node& n, std::string& out) {
    const ChildList kids = n.children();
    auto it = kids.begin();
    // Relies on children sorted by z: the loop ends at the first one not negative, and the second
    // loop goes on from there.
    for (; it != kids.end() && (*it)->localZOrder() < 0; ++it) dumpNode(scene, **it, out);
    if (&n != &scene) {
        // The position is in the parent's space, so it goes up to world space and then down into
        // the scene's.
        Vec2 at = n.parent() ? n.parent()->convertToWorldSpace(n.position()) : n.position();
        at = scene.convertToNodeSpace(at);
        std::string what = n.describe();
        char buf[96];
        // Begins with the quote that closes the description; only numbers pass through the fixed
        // buffer.
        std::snprintf(buf, sizeof buf, "\" %.2f %.2f %d %d %d\n", at.x, at.y, n.isVisible() ? 1 : 0,
                      n.opacity(), n.localZOrder());
        out += "node ";
        out += n.name().empty() ? "-" : n.name();
        out += ' ';
        out += n.kindName();
        out += " \"";
        out += what;
        out += buf;
    }
    for (; it != kids.end(); ++it) dumpNode(scene, **it, out);
}

}  // namespace

std::string dumpScene(const Node& scene) {
    std::string out;
    dumpNode(scene, scene, out);
    return out;
}

}  // namespace engine
