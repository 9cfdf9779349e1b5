// What the last drawn frame showed, kept to tell whether a new draw list shows anything else
// (and where). A frame whose list equals the last one changed nothing visible, whatever ran
// in it, so a backend whose picture stays on screen need not draw or present it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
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

// Where a backend that rounds pictures to whole pixels puts a picture laid on a rectangle. Two
// such pictures that land on the same pixels, the same way round, with the same texture
// coordinates and colours, show exactly the same: a picture moving or growing by less than a
// pixel changes nothing on such a backend.
struct PixelSpot {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the output pixels it covers, half-open
    bool mirrored = false;
    bool operator==(const PixelSpot&) const = default;
};
class PixelGrid {
  public:
    virtual ~PixelGrid() = default;
    // Where the six vertices (two triangles of `texture`, drawing coordinates of `list`) land
    // when they are one picture on an unturned rectangle and it draws them as such; empty when
    // they are not, or it cannot tell: they are then compared as they stand. Only asked for
    // six vertices that take two places across and two down.
    virtual std::optional<PixelSpot> spot(const DrawList& list, const Texture& texture,
                                          const DrawVertex* six) const = 0;
    // Changes whenever the same vertices may land on other pixels (another output size or
    // scale): spots found before it changed are asked again.
    virtual std::uint64_t layout() const { return 0; }
};

class FrameMemory {
  public:
    // Compares `list` with the remembered one, then remembers `list`.
    FrameChange update(const DrawList& list);
    // The next update reports the whole view as changed (the picture on screen was lost).
    void forget() { known_ = false; }
    // How the frames are shown: with a grid, pictures that land on the same pixels are the
    // same; without one (the default), only equal vertices are. Not owned; null for none.
    void setPixelGrid(const PixelGrid* grid) { grid_ = grid; }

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
    bool same(const Command& a, const DrawList& list, const DrawCommand& b);
    // Whether six vertices of `texture` from the remembered frame (`was`) and from `list`
    // (`now`) that differ show the same on the grid.
    bool samePicture(const DrawList& list, const Texture* texture, const DrawVertex* was,
                     const DrawVertex* now);
    Rect boundsOld(const Command& c) const;
    static Rect boundsNew(const DrawList& list, const DrawCommand& c);
    void remember(const DrawList& list);

    bool known_ = false;
    const PixelGrid* grid_ = nullptr;
    Size view_;
    int scale_ = 1;
    std::vector<Command> commands_;
    std::vector<DrawVertex> vertices_;
    std::vector<Text> texts_;
    // Spots the grid gave for pictures of the remembered frame (by their first vertex), and
    // those it gives for the frame being compared, which become them: a picture that changes
    // in two frames running is looked up once a frame, not twice. Only while the grid and its
    // layout stay the same.
    struct Spot {
        std::uint32_t first;
        PixelSpot spot;
    };
    std::vector<Spot> spots_, nextSpots_;
    const PixelGrid* spotsGrid_ = nullptr;
    std::uint64_t spotsLayout_ = 0;
};

}  // namespace engine
