// Lists are compared command by command: the common run at the start and at the end is
// unchanged, and what lies between (changed, added or removed commands) is where the picture
// differs, in the old frame and the new one alike.
#include "engine/base/FrameMemory.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace engine {

namespace {

// Linear filtering and whole-pixel rounding reach a little past the vertices.
constexpr float kPadPixels = 2;

bool sameVertex(const DrawVertex& a, const DrawVertex& b) {
    return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.color == b.color;
}

struct Bounds {
    float x0 = std::numeric_limits<float>::max(), y0 = x0;
    float x1 = std::numeric_limits<float>::lowest(), y1 = x1;
    void add(float x, float y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y);
        x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
    void add(const Rect& r) {
        if (r.size.width <= 0 && r.size.height <= 0) return;
        add(r.minX(), r.minY());
        add(r.maxX(), r.maxY());
    }
    Rect rect(float pad) const {
        if (x1 < x0) return {};
        return {{x0 - pad, y0 - pad}, {x1 - x0 + 2 * pad, y1 - y0 + 2 * pad}};
    }
};

Rect verticesBounds(const DrawVertex* v, std::uint32_t n) {
    Bounds b;
    for (std::uint32_t i = 0; i < n; ++i) b.add(v[i].x, v[i].y);
    return b.rect(kPadPixels);
}

// The text box's corners, with a box height of slack around it: glyphs may overhang the box.
Rect textBounds(const Affine& t, Size box) {
    Bounds b;
    const float m = box.height;
    for (Vec2 p : {Vec2{-m, -m}, Vec2{box.width + m, -m}, Vec2{-m, box.height + m},
                   Vec2{box.width + m, box.height + m}}) {
        const Vec2 q = t.apply(p);
        b.add(q.x, q.y);
    }
    return b.rect(kPadPixels);
}

float areaOf(const Rect& r) {
    return r.size.width * r.size.height;
}

Rect unite(const Rect& a, const Rect& b) {
    Bounds u;
    u.add(a);
    u.add(b);
    return u.rect(0);
}

// Drawing one more rectangle costs about as much as this many square points of pixels (a
// clip, a pass over the list, one more piece to show).
constexpr float kAreaOverhead = 48 * 48;

// Where a run of vertices lies, unpadded; empty when none is a number.
Bounds boundsOf(const DrawVertex* v, std::uint32_t n) {
    Bounds b;
    for (std::uint32_t i = 0; i < n; ++i) b.add(v[i].x, v[i].y);
    return b;
}

// A padded box's area, from its unpadded bounds.
float paddedArea(const Bounds& b) {
    return (b.x1 - b.x0 + 2 * kPadPixels) * (b.y1 - b.y0 + 2 * kPadPixels);
}

// Whether six vertices can be one picture on an unturned rectangle: two places across and two
// down. A mesh's cells hardly ever are, and a pixel grid has no spot for them.
bool unturnedRectangle(const DrawVertex* six) {
    const auto twoPlaces = [&](float DrawVertex::*along) {
        const float first = six[0].*along;
        float second = first;
        for (int i = 1; i < 6; ++i) {
            const float at = six[i].*along;
            if (at == first || at == second) continue;
            if (second != first) return false;
            second = at;
        }
        return true;
    };
    return twoPlaces(&DrawVertex::x) && twoPlaces(&DrawVertex::y);
}

// Triangles joined into one command (particles, pictures sharing a texture, a mesh) that kept
// their number: only the pictures that moved or changed count, where they were and where they
// are. A picture on a rectangle is two triangles; anything else goes triangle by triangle.
// Returns whether any of them changed.
template <typename SamePicture>
bool changedTriangles(const DrawVertex* was, const DrawVertex* now, std::uint32_t count,
                      FrameChange& out, Bounds& all, const SamePicture& samePicture) {
    const std::uint32_t step = count % 6 == 0 ? 6 : 3;
    bool changed = false;
    // Pieces next to each other (a mesh's cells) are joined here, as add() would join them, so
    // that a mesh moving all over is a few adds rather than one for each of its cells. Kept
    // unpadded, padded when handed on.
    Bounds run;
    for (std::uint32_t t = 0; t + step <= count; t += step) {
        if (std::equal(was + t, was + t + step, now + t, sameVertex)) continue;
        if (step == 6 && samePicture(was + t, now + t)) continue;
        changed = true;
        for (const DrawVertex* v : {was + t, now + t}) {
            const Bounds piece = boundsOf(v, step);
            if (piece.x1 < piece.x0) continue;
            all.add(piece.x0 - kPadPixels, piece.y0 - kPadPixels);
            all.add(piece.x1 + kPadPixels, piece.y1 + kPadPixels);
            if (run.x0 <= run.x1) {
                Bounds u = run;
                u.add(piece.x0, piece.y0);
                u.add(piece.x1, piece.y1);
                if (paddedArea(u) <= paddedArea(run) + paddedArea(piece) + kAreaOverhead) {
                    run = u;
                    continue;
                }
                out.add(run.rect(kPadPixels));
            }
            run = piece;
        }
    }
    if (run.x0 <= run.x1) out.add(run.rect(kPadPixels));
    return changed;
}

}  // namespace

void FrameChange::add(const Rect& r) {
    if (r.size.width <= 0 || r.size.height <= 0) return;
    Rect next = r;
    // Merging may make a rectangle that is worth merging with another: go round again.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < areaCount; ++i) {
            const Rect u = unite(areas[i], next);
            if (areaOf(u) <= areaOf(areas[i]) + areaOf(next) + kAreaOverhead) {
                next = u;
                areas[i] = areas[--areaCount];
                merged = true;
                break;
            }
        }
    }
    if (areaCount == kMaxAreas) {
        // Full: into the one it grows least.
        std::size_t best = 0;
        float growth = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < areaCount; ++i) {
            const float g = areaOf(unite(areas[i], next)) - areaOf(areas[i]);
            if (g < growth) growth = g, best = i;
        }
        next = unite(areas[best], next);
        areas[best] = areas[--areaCount];
        add(next);
        return;
    }
    areas[areaCount++] = next;
}

FrameMemory::Text FrameMemory::textOf(const TextItem& t) {
    return {t.key, t.revision, t.size, t.color, t.opacity, t.transform, t.box};
}

bool FrameMemory::same(const Command& a, const DrawList& list, const DrawCommand& b) {
    const std::uint64_t bId = b.texture ? b.texture->id : 0;
    if (a.kind != b.kind || a.blend != b.blend || a.texture != b.texture || a.textureId != bId)
        return false;
    if (a.kind == DrawCommand::Kind::Text) {
        if (b.first >= list.texts.size()) return false;
        const Text& x = texts_[a.first];
        const Text y = textOf(list.texts[b.first]);
        return x.key == y.key && x.revision == y.revision && x.size == y.size &&
               x.color == y.color && x.opacity == y.opacity && x.box == y.box &&
               x.transform.a == y.transform.a && x.transform.b == y.transform.b &&
               x.transform.c == y.transform.c && x.transform.d == y.transform.d &&
               x.transform.tx == y.transform.tx && x.transform.ty == y.transform.ty;
    }
    if (a.count != b.count || std::size_t{b.first} + b.count > list.vertices.size()) return false;
    const DrawVertex* was = vertices_.data() + a.first;
    const DrawVertex* now = list.vertices.data() + b.first;
    if (std::equal(was, was + a.count, now, sameVertex)) return true;
    if (!grid_ || !b.texture || a.count % 6 != 0) return false;
    for (std::uint32_t t = 0; t < a.count; t += 6)
        if (!std::equal(was + t, was + t + 6, now + t, sameVertex) &&
            !samePicture(list, b.texture, was + t, now + t))
            return false;
    return true;
}

bool FrameMemory::samePicture(const DrawList& list, const Texture* texture, const DrawVertex* was,
                              const DrawVertex* now) {
    if (!grid_ || !texture) return false;
    // The grid has no spot for anything else.
    if (!unturnedRectangle(was) || !unturnedRectangle(now)) return false;
    for (int i = 0; i < 6; ++i)
        if (was[i].u != now[i].u || was[i].v != now[i].v || !(was[i].color == now[i].color))
            return false;
    // The remembered vertices were made for the same view and scale, or nothing compares; the
    // same texture stands under them (the caller checked), so last frame's spot holds.
    std::optional<PixelSpot> before;
    const auto wasFirst = static_cast<std::uint32_t>(was - vertices_.data());
    const auto known =
        std::lower_bound(spots_.begin(), spots_.end(), wasFirst,
                         [](const Spot& s, std::uint32_t first) { return s.first < first; });
    if (known != spots_.end() && known->first == wasFirst)
        before = known->spot;
    else
        before = grid_->spot(list, *texture, was);
    if (!before) return false;
    const std::optional<PixelSpot> after = grid_->spot(list, *texture, now);
    // Empty spots are not kept: a picture not yet drawn may have one next frame.
    if (after)
        nextSpots_.push_back({static_cast<std::uint32_t>(now - list.vertices.data()), *after});
    return before == after;
}

Rect FrameMemory::boundsOld(const Command& c) const {
    if (c.kind == DrawCommand::Kind::Text)
        return textBounds(texts_[c.first].transform, texts_[c.first].box);
    return verticesBounds(vertices_.data() + c.first, c.count);
}

Rect FrameMemory::boundsNew(const DrawList& list, const DrawCommand& c) {
    if (c.kind == DrawCommand::Kind::Text)
        return c.first < list.texts.size()
                   ? textBounds(list.texts[c.first].transform, list.texts[c.first].box)
                   : Rect{};
    if (std::size_t{c.first} + c.count > list.vertices.size()) return {};
    return verticesBounds(list.vertices.data() + c.first, c.count);
}

bool FrameMemory::comparableTriangles(const Command& a, const DrawList& list,
                                      const DrawCommand& c) {
    return a.kind == DrawCommand::Kind::Triangles && c.kind == DrawCommand::Kind::Triangles &&
           a.texture == c.texture && a.textureId == (c.texture ? c.texture->id : 0) &&
           a.blend == c.blend && a.count == c.count &&
           std::size_t{c.first} + c.count <= list.vertices.size();
}

FrameChange FrameMemory::update(const DrawList& list) {
    FrameChange out;
    nextSpots_.clear();
    const std::uint64_t layout = grid_ ? grid_->layout() : 0;
    if (grid_ != spotsGrid_ || layout != spotsLayout_) spots_.clear();
    if (!known_ || !(view_ == list.view) || scale_ != list.scale) {
        out.changed = true;
        out.area = {{0, 0}, list.view};
        out.add(out.area);
    } else {
        const std::size_t oldN = commands_.size(), newN = list.commands.size();
        Bounds b;
        auto changedOld = [&](std::size_t i) {
            const Rect r = boundsOld(commands_[i]);
            b.add(r);
            out.add(r);
        };
        auto changedNew = [&](std::size_t i) {
            const Rect r = boundsNew(list, list.commands[i]);
            b.add(r);
            out.add(r);
        };
        if (oldN == newN) {
            // The same commands in the same places but for some: where those stand, before and
            // after, is all that can differ.
            for (std::size_t i = 0; i < newN; ++i) {
                const Command& was = commands_[i];
                const DrawCommand& now = list.commands[i];
                // Compared picture by picture in one pass: what changed is found as it is told.
                if (comparableTriangles(was, list, now)) {
                    if (changedTriangles(vertices_.data() + was.first,
                                         list.vertices.data() + now.first, now.count, out, b,
                                         [&](const DrawVertex* before, const DrawVertex* after) {
                                             return samePicture(list, now.texture, before, after);
                                         }))
                        out.changed = true;
                    continue;
                }
                if (same(was, list, now)) continue;
                out.changed = true;
                changedOld(i);
                changedNew(i);
            }
        } else {
            std::size_t head = 0;
            while (head < oldN && head < newN && same(commands_[head], list, list.commands[head]))
                ++head;
            std::size_t tail = 0;
            while (tail < oldN - head && tail < newN - head &&
                   same(commands_[oldN - 1 - tail], list, list.commands[newN - 1 - tail]))
                ++tail;
            for (std::size_t i = head; i < oldN - tail; ++i) changedOld(i);
            for (std::size_t i = head; i < newN - tail; ++i) changedNew(i);
            out.changed = true;
        }
        if (out.changed) out.area = b.rect(0);
        if (!out.changed) out.areaCount = 0;
    }
    remember(list);
    // Found in the order compared, which runs backwards at the end of a list that changed
    // length.
    std::sort(nextSpots_.begin(), nextSpots_.end(),
              [](const Spot& a, const Spot& b) { return a.first < b.first; });
    spots_.swap(nextSpots_);
    spotsGrid_ = grid_;
    spotsLayout_ = layout;
    return out;
}

void FrameMemory::remember(const DrawList& list) {
    known_ = true;
    view_ = list.view;
    scale_ = list.scale;
    commands_.clear();
    texts_.clear();
    vertices_.assign(list.vertices.begin(), list.vertices.end());
    for (const DrawCommand& c : list.commands) {
        Command k{c.kind, c.blend, c.texture, c.texture ? c.texture->id : 0, c.first, c.count};
        if (c.kind == DrawCommand::Kind::Text) {
            if (c.first >= list.texts.size()) continue;
            k.first = static_cast<std::uint32_t>(texts_.size());
            texts_.push_back(textOf(list.texts[c.first]));
        } else if (std::size_t{c.first} + c.count > list.vertices.size()) {
            continue;
        }
        commands_.push_back(k);
    }
}

}  // namespace engine
