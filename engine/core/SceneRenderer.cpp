/*
 * Draws a node tree by recursion, passing the world transform and opacity down as arguments. The
 * wave field instead travels in the shared context, so each visit has to put back the one it
 * found.
 */
#include "engine/core/SceneRenderer.h"

namespace engine {

namespace {

void walk(const Node& n, const Affine& parentWorld, std::uint8_t parentOpacity, bool cascade,
          DrawContext& ctx) {
    if (!n.isVisible()) return;
    Affine world = parentWorld * n.nodeToParentTransform();
    // The flag is the parent's choice, not the node's: with it, 128 under 128 gives 64; without it
    // the node's own value stands.
    std::uint8_t opacity =
        cascade ? static_cast<std::uint8_t>(n.opacity() * parentOpacity / 255) : n.opacity();

    const WaveField* saved = ctx.waves;
    if (const WaveField* w = n.waveField()) ctx.waves = w;

    const ChildList kids = n.children();
    auto it = kids.begin();
    for (; it != kids.end() && (*it)->localZOrder() < 0; ++it)
        walk(**it, world, opacity, n.cascadesOpacity(), ctx);
    // Zero opacity skips only the node's own drawing, since children that take no opacity from it
    // may still show.
    if (opacity > 0) n.draw(ctx, world, opacity);
    for (; it != kids.end(); ++it) walk(**it, world, opacity, n.cascadesOpacity(), ctx);

    // Without this, the siblings drawn next would get this subtree's waves.
    ctx.waves = saved;
}

}  // namespace

void renderScene(const Node& root, DrawContext& ctx) {
    walk(root, Affine{}, 255, false, ctx);
}

}  // namespace engine
