/*
 * Turns a scene into text with one recursive walk that hands nodes to a callback, so a caller can
 * reuse the dump's order for its own work. The dump's callback appends a line per node, hidden
 * ones included, with the position taken through world space into the scene's own.
 */
#include "engine/core/SceneDump.h"

#include <cstdio>

namespace engine {

namespace {

void walk(const Node& scene, const Node& n, const std::function<void(const Node&)>& visit) {
    const ChildList kids = n.children();
    auto it = kids.begin();
    // Stops at the first child whose z is not negative, so it relies on children sorted by z: with
    // -1, 0, 2 the first comes before the node, the others after it.
    for (; it != kids.end() && (*it)->localZOrder() < 0; ++it) walk(scene, **it, visit);
    if (&n != &scene) visit(n);
    for (; it != kids.end(); ++it) walk(scene, **it, visit);
}

}  // namespace

void forEachInDrawingOrder(const Node& scene, const std::function<void(const Node&)>& visit) {
    walk(scene, scene, visit);
}

Vec2 scenePosition(const Node& scene, const Node& n) {
    // A node's position is in its parent's space; with no parent it is taken as a world position.
    Vec2 at = n.parent() ? n.parent()->convertToWorldSpace(n.position()) : n.position();
    return scene.convertToNodeSpace(at);
}

std::string dumpScene(const Node& scene) {
    std::string out;
    forEachInDrawingOrder(scene, [&](const Node& n) {
        Vec2 at = scenePosition(scene, n);
        char buf[96];
        // Only the numbers go through the fixed buffer; names and texts vary in length and are
        // appended directly.
        std::snprintf(buf, sizeof buf, "\" %.2f %.2f %d %d %d\n", at.x, at.y, n.isVisible() ? 1 : 0,
                      n.opacity(), n.localZOrder());
        out += "node ";
        out += n.name().empty() ? "-" : n.name();
        out += ' ';
        out += n.kindName();
        out += " \"";
        out += n.describe();
        out += buf;
    });
    return out;
}

}  // namespace engine
