// Drawing straight into the 32-bit pixels of a software target (XRGB8888, as a window on a
// 24-bit display): pictures in ARGB8888 with straight alpha copied, blended or added, one colour
// filled, textured triangles filled, four pixels at a time where the processor allows. The sums
// are those of SDL's own software blits (each product of two bytes divided by 255, rounded
// down), so a frame looks the same whichever draws it. Knows nothing of SDL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::sdl::pixels {

// How a source pixel lands on the target.
enum class Mode {
    Replace,  // its colour, alpha ignored
    Blend,    // over what is there, by its alpha
    Add,      // added, by its alpha, saturating
};

// Colour and alpha modulation, each channel scaled by value / 255; 255 all over is none.
struct Tint {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool none() const { return (r & g & b & a) == 255; }
};

// One target pixel row: `n` source pixels combined into `dst`.
void blendRow(std::uint32_t* dst, const std::uint32_t* src, std::size_t n, Tint tint, Mode mode);
// One colour (straight alpha `colour.a`) combined into `n` pixels of `dst`.
void fillRow(std::uint32_t* dst, std::size_t n, Tint colour, Mode mode);

// A target's pixels (`pitch` in pixels) and the box [x0, x1) x [y0, y1) that may be drawn.
struct Target {
    std::uint32_t* pixels = nullptr;
    int pitch = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// A picture's pixels, `pitch` in pixels.
struct Source {
    const std::uint32_t* pixels = nullptr;
    int pitch = 0;
    int width = 0, height = 0;
};
// Box corners in target pixels, half-open.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The source's texels from (sx, sy) laid one to one on `to`, its rows read right to left when
// `mirrored`; what falls outside the target's box is left out. `scratch` is reused.
void copyRect(const Target& target, Box to, const Source& source, int sx, int sy, bool mirrored,
              Tint tint, Mode mode, std::vector<std::uint32_t>& scratch);
void fillRect(const Target& target, Box to, Tint colour, Mode mode);

// An opaque picture's pixels at 3 bytes each (B, G, R: the 4-byte pixels without their alpha),
// `pitch` in bytes.
struct PackedSource {
    const std::uint8_t* bytes = nullptr;
    std::size_t pitch = 0;
    int width = 0, height = 0;
};
// `n` 3-byte pixels as 4-byte ones, alpha 255.
void unpackRow(std::uint32_t* dst, const std::uint8_t* src, std::size_t n);
// The same over what is there: each pixel's colour replaced, its alpha byte kept.
void unpackRowOver(std::uint32_t* dst, const std::uint8_t* src, std::size_t n);
// copyRect from a picture held at 3 bytes a pixel: the same pixels as from its 4-byte rows.
void copyPackedRect(const Target& target, Box to, const PackedSource& source, int sx, int sy,
                    bool mirrored, Tint tint, Mode mode, std::vector<std::uint32_t>& scratch);

// Scratch space for a stretched copy, reused from copy to copy.
struct StretchScratch {
    std::vector<std::uint32_t> row;
    std::vector<std::int32_t> column;  // per target column: first texel, and its weight
    std::vector<std::uint8_t> weight;
    std::vector<std::uint32_t> pairs;  // per target column: its weights, the second's above
    std::vector<std::uint16_t> mixed;  // a row's texels mixed down, 16 bits a channel
    // Eight target columns: their first texel (from the row's first), and for each pixel and
    // channel, where its two texels' channel is and their weights.
    struct Block {
        std::uint16_t pick[64];
        std::uint16_t weights[64];
        int first;
    };
    std::vector<Block> blocks;
};
// The source's part (sx, sy, sw, sh), at least 2 x 2, stretched linearly over all of `to` as
// SDL's software renderer stretches (16.16 steps from the first pixel's centre, 7-bit weights,
// the edge texels held past the edges), mirrored when asked; only what falls in the target's
// box is drawn, each pixel as it would be were the copy whole.
void stretchRect(const Target& target, Box to, const Source& source, Box part, bool mirrored,
                 Tint tint, Mode mode, StretchScratch& scratch);

// A triangle's corner: position in target pixels, texture coordinate in texels.
struct Corner {
    float x = 0, y = 0, u = 0, v = 0;
};
// Fills the pixels whose centres the triangle covers, each with the texel under its centre
// (the nearest). Rows and columns are half-open at the lower and right edges, and an edge is
// worked out the same way for both triangles beside it, so a mesh covers each pixel once.
void fillTriangle(const Target& target, const Corner* corners, const Source& source, Tint tint,
                  Mode mode, std::vector<std::uint32_t>& scratch);

// The triangles of one mesh (a picture under a wave), gathered before they are blended: each
// covered pixel takes its texel here, then whole rows go onto the target at once, as long rows
// blend far faster than a mesh's few pixels a row. A pixel that a later triangle covers again
// is blended first, so overlapping pieces still land one over the other. Not for Replace.
class MeshBuffer {
  public:
    // Pixels a mesh may cover, at most: 2 MB of texels.
    static constexpr std::size_t kMaxPixels = std::size_t{512} * 1024;

    // Gathers triangles within `box` (target pixels) to be combined with `tint` and `mode`;
    // false when it cannot (too big, Replace), and nothing is gathered. Blends what was.
    bool begin(const Target& target, Box box, Tint tint, Mode mode);
    bool active() const { return active_; }
    Tint tint() const { return tint_; }
    // As fillTriangle, once flushed; false when nothing is being gathered.
    bool add(const Corner* corners, const Source& source);
    // Blends what was gathered; adds are refused until the next begin.
    void flush();

  private:
    void blendGathered();

    Target target_;
    Box box_;
    Tint tint_;
    Mode mode_ = Mode::Blend;
    std::size_t width_ = 0;
    bool active_ = false;
    std::vector<std::uint32_t> texels_;
    std::vector<std::uint8_t> covered_;
    std::vector<std::pair<int, int>> rows_;  // per row of the box: the columns touched
};

// Scratch space for fillCells, reused from mesh to mesh.
struct CellScratch {
    struct Triangle {
        std::int64_t u, v, du, dv, duRow, dvRow;  // texels at pixel centres, as fillTriangle's
        int top, bottom, split;                   // rows; below `split` the upper edge bounds it
        int longEdge, upper, lower;               // into `edges`
        int triangle;                             // its place in the strip's drawing order
        bool inside;                              // every texel it takes is on the picture
    };
    struct EdgeRows {
        float x, y, slope;
        int from, to;  // the rows a triangle asks it for
        bool known;
    };
    std::vector<Triangle> triangles;  // left to right
    std::vector<EdgeRows> edges;
    std::vector<int> at;  // per edge, on the row: the first pixel whose centre is at or past it
    std::vector<float> lanes;  // the edges' x, y and slopes, eight at a time
    std::vector<std::pair<int, int>> runs;
    std::vector<int> order;
    std::vector<std::uint32_t> row;
};

// Where a picture's clear texels (alpha 0) are, for drawing past them: worked out once from
// its texels, which must not change after.
class ClearTexels {
  public:
    explicit ClearTexels(const Source& source);
    // Every texel of columns [x0, x1) of rows [y0, y1) is clear; false where any is off the
    // picture.
    bool clear(Box texels) const;
    // Made from these very texels (a picture's traits copied to another keep the first's).
    bool madeFrom(const Source& source) const {
        return source.pixels == pixels_ && source.pitch == pitch_ && source.width == width_ &&
               source.height == height_;
    }

  private:
    const std::uint32_t* pixels_ = nullptr;
    int pitch_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<std::uint16_t> counts_;  // per row, width + 1: how many of its first x are clear
};

// A grid's cells, six corners each as a grid is drawn: triangles (a, b, c) and (a, c, d). Gives
// exactly the pixels of fillTriangle on each triangle in turn, but where a cell's b and c are
// the next cell's a and d, walks the row of cells a pixel row at a time: each edge is worked out
// once a row for the triangles on both sides, and the pieces of a row blend as one run. A row
// whose pieces overlap (the grid folded over itself) takes them one by one, in order; cells that
// are not so made are drawn as their two triangles.
// Blending or adding, cells whose texels are all clear change nothing and are left out, when
// `clear` (the source's) is given: returns how many.
std::size_t fillCells(const Target& target, const Corner* corners, std::size_t cells,
                      const Source& source, Tint tint, Mode mode, CellScratch& scratch,
                      const ClearTexels* clear = nullptr);

}  // namespace engine::sdl::pixels
