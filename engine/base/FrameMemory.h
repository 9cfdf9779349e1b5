// What the last drawn frame showed, kept to tell whether a new draw list shows anything else
// (and where). A frame whose list equals the last one changed nothing visible, whatever ran
// in it, so a backend whose picture stays on screen need not draw or present it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/DrawList.h"

namespace engine {

struct FrameChange {
    static constexpr std::size_t kMaxAreas = 8;
    bool changed = false;
    // Where the pictures differ, in drawing coordinates (origin bottom-left), padded for
    // filtering; the whole view when the view or its density changed or nothing was
    // remembered.
    Rect area;
    // The same as a few rectangles: separate changes apart, those close together merged where
    // one rectangle costs little more than two. Together they cover `area`'s changes.
    std::array<Rect, kMaxAreas> areas{};
    std::size_t areaCount = 0;
    // Adds a changed rectangle, merging where that is cheaper.
    void add(const Rect& r);
};

class FrameMemory {
  public:
    // Compares `list` with the remembered one, then remembers `list`.
    FrameChange update(const DrawList& list);
    // The next update reports the whole view as changed (the picture on screen was lost).
    void forget() { known_ = false; }

  private:
    struct Command {
        DrawCommand::Kind kind;
        Blend blend;
        const Texture* texture;  // compared, never followed: it may be gone
        std::uint64_t textureId;
        std::uint32_t first, count;  // into vertices_ or texts_
    };
    // A text item without its views into the label, which may be gone by the next frame; key
    // and revision stand for text, font and size.
    struct Text {
        std::uint64_t key, revision;
        float size;
        Color3 color;
        std::uint8_t opacity;
        Affine transform;
        Size box;
    };
    static Text textOf(const TextItem& t);
    // Whether `a` and `c` are the same number of triangles of one texture and blend, which can
    // be compared triangle by triangle.
    static bool comparableTriangles(const Command& a, const DrawList& list, const DrawCommand& c);
    bool same(const Command& a, const DrawList& list, const DrawCommand& b) const;
    Rect boundsOld(const Command& c) const;
    static Rect boundsNew(const DrawList& list, const DrawCommand& c);
    void remember(const DrawList& list);

    bool known_ = false;
    Size view_;
    int scale_ = 1;
    std::vector<Command> commands_;
    std::vector<DrawVertex> vertices_;
    std::vector<Text> texts_;
};

}  // namespace engine
