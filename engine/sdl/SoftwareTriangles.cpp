// Textured triangles drawn straight into a target's pixels, nearest texel at each pixel centre:
// one at a time, a mesh's gathered over its box, and a grid's cells walked a pixel row at a
// time. All three give the same pixels.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/sdl/SoftwarePixels.h"
#include "engine/sdl/SoftwarePixelsShared.h"

#if defined(GELARION_AVX2)
#include <immintrin.h>
#endif

namespace engine::sdl::pixels {

using detail::clipped;
using detail::combine;
using detail::rowOf;

namespace {

// One edge of a triangle, from its upper end p to its lower end q: where it crosses the row
// whose centre is at `y`. Both triangles beside an edge make it from the same points in the same
// order, so they agree on every row.
struct Edge {
    float x, y, slope;
    float at(float row) const { return x + (row - y) * slope; }
};
Edge edgeOf(const Corner& p, const Corner& q) {
    return {p.x, p.y, q.y == p.y ? 0.0f : (q.x - p.x) / (q.y - p.y)};
}

// The first pixel whose centre lies at or past `edge`, kept within [lo, hi]. (Without SSE4.1
// std::ceil is a call, and this runs twice a row of every triangle.)
int firstCentre(float edge, int lo, int hi) {
    const float at = edge - 0.5f;
    if (!(at > static_cast<float>(lo))) return lo;
    if (!(at < static_cast<float>(hi))) return hi;
    const int whole = static_cast<int>(at);  // towards zero: up for negatives, down for the rest
    return static_cast<float>(whole) < at ? whole + 1 : whole;
}

// Texel coordinates, and steps of them per pixel, in 32.32 fixed point. Ones far past any
// picture are as good as its edge, and are kept where a row of steps cannot overflow.
std::int64_t fixed(double t, double limit = 1 << 24) {
    return static_cast<std::int64_t>(std::clamp(t, -limit, limit) * 4294967296.0);
}
std::int64_t fixedStep(double t) {
    return fixed(t, 1 << 12);
}

bool above(const Corner& a, const Corner& b) {
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

}  // namespace

namespace {

// The texels under `n` pixel centres along a row, from (u, v) in steps of (du, dv), 32.32
// fixed point, held at the picture's edges.
struct RowTexels {
    const Source* source;
    std::int64_t u, v, du, dv;
    void operator()(std::uint32_t* out, std::size_t n) const {
        const std::uint32_t* const pixels = source->pixels;
        const std::int64_t pitch = source->pitch;
        const std::int64_t lastX = source->width - 1, lastY = source->height - 1;
        const auto last = static_cast<std::int64_t>(n) - 1;
        const std::int64_t uEnd = u + du * last, vEnd = v + dv * last;
        const auto inside = [](std::int64_t a, std::int64_t b, std::int64_t hi) {
            return (a >> 32) >= 0 && (a >> 32) <= hi && (b >> 32) >= 0 && (b >> 32) <= hi;
        };
        std::int64_t uu = u, vv = v;
        // Both ends on the picture: so is all between (the steps are even), and no clamping.
        // Most of a mesh is so; only its rim reaches past the edge.
        if (inside(uu, uEnd, lastX) && inside(vv, vEnd, lastY)) {
            // Within one texel row, as most rows of a picture laid about straight are.
            if ((vv >> 32) == (vEnd >> 32)) {
                const std::uint32_t* const texels = pixels + (vv >> 32) * pitch;
                for (std::size_t i = 0; i < n; ++i, uu += du) out[i] = texels[uu >> 32];
                return;
            }
            for (std::size_t i = 0; i < n; ++i, uu += du, vv += dv)
                out[i] = pixels[(vv >> 32) * pitch + (uu >> 32)];
            return;
        }
        for (std::size_t i = 0; i < n; ++i, uu += du, vv += dv) {
            const std::int64_t tx = std::clamp<std::int64_t>(uu >> 32, 0, lastX);
            const std::int64_t ty = std::clamp<std::int64_t>(vv >> 32, 0, lastY);
            out[i] = pixels[ty * pitch + tx];
        }
    }
};

// A triangle made ready to walk: its corners from the top down, which corner each was, the
// texel planes and the rows it covers.
struct Prepared {
    Corner p[3];
    int which[3];
    std::int64_t u0, v0, du, dv, duRow, dvRow;
    int top, bottom;
};

// False when the triangle covers nothing in `box` (or is not made of numbers).
bool prepare(const Box& box, const Corner* corners, const Source& source, Prepared& t) {
    if (source.width <= 0 || source.height <= 0) return false;
    const auto [minX, maxX] = std::minmax({corners[0].x, corners[1].x, corners[2].x});
    const auto [minY, maxY] = std::minmax({corners[0].y, corners[1].y, corners[2].y});
    // Wholly beside the box (or not a number): nothing to do. Most of a mesh cut into pieces is.
    if (!(maxX > static_cast<float>(box.x0) - 1 && minX < static_cast<float>(box.x1) + 1 &&
          maxY > static_cast<float>(box.y0) - 1 && minY < static_cast<float>(box.y1) + 1))
        return false;
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) ||
        !std::isfinite(maxY))
        return false;
    Corner* const p = t.p;
    int* const which = t.which;
    for (int i = 0; i < 3; ++i) p[i] = corners[i], which[i] = i;
    const auto order = [&](int a, int b) {
        if (above(p[b], p[a])) std::swap(p[a], p[b]), std::swap(which[a], which[b]);
    };
    order(0, 1);
    order(1, 2);
    order(0, 1);
    // The texture coordinates as planes over the target: u = u0 + du/dx (x - x0) + du/dy (y - y0).
    const double ax = p[1].x - p[0].x, ay = p[1].y - p[0].y;
    const double bx = p[2].x - p[0].x, by = p[2].y - p[0].y;
    const double det = ax * by - ay * bx;
    if (det == 0) return false;
    const double dudx = ((p[1].u - p[0].u) * by - (p[2].u - p[0].u) * ay) / det;
    const double dudy = ((p[2].u - p[0].u) * ax - (p[1].u - p[0].u) * bx) / det;
    const double dvdx = ((p[1].v - p[0].v) * by - (p[2].v - p[0].v) * ay) / det;
    const double dvdy = ((p[2].v - p[0].v) * ax - (p[1].v - p[0].v) * bx) / det;
    // Texture coordinates that are not numbers make the planes so too.
    if (!std::isfinite(dudx + dudy + dvdx + dvdy + p[0].u + p[0].v)) return false;
    // In 32.32 fixed point: at the centre of pixel (x, y), u = u0 + x du + y duRow, likewise v;
    // the shift rounds down, as floor would. Kept where no sum can overflow.
    t.du = fixedStep(dudx), t.dv = fixedStep(dvdx);
    t.duRow = fixedStep(dudy), t.dvRow = fixedStep(dvdy);
    const double cx = 0.5 - p[0].x, cy = 0.5 - p[0].y;
    t.u0 = fixed(p[0].u + dudx * cx + dudy * cy, 1 << 26);
    t.v0 = fixed(p[0].v + dvdx * cx + dvdy * cy, 1 << 26);
    t.top = firstCentre(p[0].y, box.y0, box.y1);
    t.bottom = firstCentre(p[2].y, box.y0, box.y1);
    return true;
}

// Walks the rows of a triangle within `box`: for each, `row(y, x0, n, texels)` where
// texels(out, n) writes the texels under the row's pixel centres. Rows and columns are half-open
// at the lower and right edges.
template <class Row>
void scanTriangle(const Box& box, const Corner* corners, const Source& source, Row&& row) {
    Prepared t;
    if (!prepare(box, corners, source, t)) return;
    const Corner* p = t.p;
    const Edge longEdge = edgeOf(p[0], p[2]), upper = edgeOf(p[0], p[1]),
               lower = edgeOf(p[1], p[2]);
    for (int y = t.top; y < t.bottom; ++y) {
        const float centre = static_cast<float>(y) + 0.5f;
        const float longX = longEdge.at(centre);
        const float shortX = centre < p[1].y ? upper.at(centre) : lower.at(centre);
        const int x0 = firstCentre(std::min(longX, shortX), box.x0, box.x1);
        const int x1 = firstCentre(std::max(longX, shortX), box.x0, box.x1);
        if (x1 <= x0) continue;
        const RowTexels texels{&source, t.u0 + t.du * x0 + t.duRow * y,
                               t.v0 + t.dv * x0 + t.dvRow * y, t.du, t.dv};
        row(y, x0, static_cast<std::size_t>(x1 - x0), texels);
    }
}

}  // namespace

void fillTriangle(const Target& target, const Corner* corners, const Source& source, Tint tint,
                  Mode mode, std::vector<std::uint32_t>& scratch) {
    const bool plain = mode == Mode::Blend && tint.none();
    const Box box{target.x0, target.y0, target.x1, target.y1};
    scanTriangle(box, corners, source, [&](int y, int x0, std::size_t n, const RowTexels& texels) {
        std::uint32_t* row = rowOf(target, y) + x0;
        if (n < 8) {
            // A mesh's pieces are small: a few pixels a row, each done where it is.
            std::uint32_t few[8];
            texels(few, n);
            if (plain)
                for (std::size_t i = 0; i < n; ++i)
                    row[i] = combine(row[i], few[i], {}, Mode::Blend);
            else
                for (std::size_t i = 0; i < n; ++i) row[i] = combine(row[i], few[i], tint, mode);
            return;
        }
        scratch.resize(n);
        texels(scratch.data(), n);
        blendRow(row, scratch.data(), n, tint, mode);
    });
}

bool MeshBuffer::begin(const Target& target, Box box, Tint tint, Mode mode) {
    flush();
    box = clipped(target, box);
    const auto w = static_cast<std::size_t>(std::max(0, box.x1 - box.x0));
    const auto h = static_cast<std::size_t>(std::max(0, box.y1 - box.y0));
    if (mode == Mode::Replace || w == 0 || h == 0 || w * h > kMaxPixels) return false;
    target_ = target;
    box_ = box;
    tint_ = tint;
    mode_ = mode;
    width_ = w;
    // Kept clear between meshes: only what a mesh touched is cleared after it.
    if (texels_.size() < w * h) {
        texels_.assign(w * h, 0);
        covered_.assign(w * h, 0);
    }
    rows_.assign(h, {box.x1, box.x0});
    active_ = true;
    return true;
}

bool MeshBuffer::add(const Corner* corners, const Source& source) {
    if (!active_) return false;
    scanTriangle(box_, corners, source, [&](int y, int x0, std::size_t n, const RowTexels& texels) {
        const auto r = static_cast<std::size_t>(y - box_.y0);
        const std::size_t at = r * width_ + static_cast<std::size_t>(x0 - box_.x0);
        // Pieces that overlap: what is gathered lands first, then this one over it. Each pixel
        // still takes its blends in the same order as when checked one by one.
        std::uint8_t* const covered = covered_.data() + at;
        if (std::memchr(covered, 1, n) != nullptr) blendGathered();
        texels(texels_.data() + at, n);
        std::memset(covered, 1, n);
        std::pair<int, int>& span = rows_[r];
        span.first = std::min(span.first, x0);
        span.second = std::max(span.second, x0 + static_cast<int>(n));
    });
    return true;
}

void MeshBuffer::blendGathered() {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        auto& [x0, x1] = rows_[r];
        if (x1 <= x0) continue;
        const std::size_t at = r * width_ + static_cast<std::size_t>(x0 - box_.x0);
        const auto n = static_cast<std::size_t>(x1 - x0);
        blendRow(rowOf(target_, box_.y0 + static_cast<int>(r)) + x0, texels_.data() + at, n, tint_,
                 mode_);
        std::fill_n(texels_.begin() + static_cast<std::ptrdiff_t>(at), n, 0u);
        std::fill_n(covered_.begin() + static_cast<std::ptrdiff_t>(at), n, std::uint8_t{0});
        x0 = box_.x1, x1 = box_.x0;
    }
}

void MeshBuffer::flush() {
    if (!active_) return;
    blendGathered();
    active_ = false;
}

namespace {

// A cell made as a grid's: its second triangle starts at the first one's a and shares its c.
bool madeAsGrid(const Corner* c) {
    return c[3].x == c[0].x && c[3].y == c[0].y && c[4].x == c[2].x && c[4].y == c[2].y;
}
// Cell `next` goes on from `cell`: its a and d are the other's b and c.
bool goesOn(const Corner* cell, const Corner* next) {
    return next[0].x == cell[1].x && next[0].y == cell[1].y && next[5].x == cell[2].x &&
           next[5].y == cell[2].y;
}
// Far enough inside what a float holds that no edge of them is worked out to a non-number.
bool bounded(const Corner& c) {
    return std::fabs(c.x) <= 1e30f && std::fabs(c.y) <= 1e30f;
}

// The corners of a strip are named by their place: a cell k's a and b are 2k and 2k + 2 (the
// strip's first side), its d and c 2k + 1 and 2k + 3. Edges: the crossing ones from 2k to 2k + 1
// first, then each cell's diagonal, then the pieces of the two sides.
int edgeBetween(int p, int q, int cells) {
    const int kp = p >> 1, kq = q >> 1;
    if ((p & 1) == (q & 1)) return (2 + (p & 1)) * cells + 1 + std::min(kp, kq);
    const int first = (p & 1) ? kq : kp, second = (p & 1) ? kp : kq;
    return first == second ? first : cells + 1 + first;
}

// Twice a triangle's area in pixels, (a, b, c) turning either way.
float twiceArea(const Corner& a, const Corner& b, const Corner& c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// A cell takes only texels within a texel of its corners'. Not for slivers, whose steep
// gradients could carry a rounding error further.
bool clearCell(const Corner* cell, const ClearTexels& clear) {
    if (!(twiceArea(cell[0], cell[1], cell[2]) >= 2.0f) ||
        !(twiceArea(cell[3], cell[4], cell[5]) >= 2.0f))
        return false;
    float u0 = cell[0].u, u1 = u0, v0 = cell[0].v, v1 = v0;
    for (int k = 1; k < 6; ++k) {
        u0 = std::min(u0, cell[k].u), u1 = std::max(u1, cell[k].u);
        v0 = std::min(v0, cell[k].v), v1 = std::max(v1, cell[k].v);
    }
    const float limit = 1e6f;
    if (!(u0 >= -limit && u1 <= limit && v0 >= -limit && v1 <= limit)) return false;
    const auto at = [](float t) { return static_cast<int>(std::floor(t)); };
    return clear.clear({at(u0) - 1, at(v0) - 1, at(u1) + 2, at(v1) + 2});
}

// A mesh's picture up to this size is fetched ahead whole (the sound button: 32 KiB at 1x).
constexpr std::size_t kPrefetchBytes = std::size_t{256} << 10;

// Pieces of a mesh's row are a few pixels long: those of a triangle wholly on the picture are
// fetched eight at a time, with no count to branch on, the extra ones landing past the piece
// where the next piece (or nothing) goes.
constexpr int kPieceStep = 8;

// The texels under a piece of a row, `n` pixels from x0, as RowTexels would fetch them.
[[gnu::always_inline]] inline void piece(const Source& source, const CellScratch::Triangle& t,
                                         int x0, int y, std::uint32_t* out, int n) {
    const std::int64_t u = t.u + t.du * x0 + t.duRow * y, v = t.v + t.dv * x0 + t.dvRow * y;
    if (!t.inside) {
        RowTexels{&source, u, v, t.du, t.dv}(out, static_cast<std::size_t>(n));
        return;
    }
    const std::int64_t pitch = source.pitch, du = t.du, dv = t.dv;
    std::int64_t uu = u;
    if ((v >> 32) == ((v + dv * (n - 1)) >> 32)) {
        const std::uint32_t* const texels = source.pixels + (v >> 32) * pitch;
        for (int i = 0; i < n; i += kPieceStep)
            for (int k = 0; k < kPieceStep; ++k, uu += du) out[i + k] = texels[uu >> 32];
        return;
    }
    std::int64_t vv = v;
    for (int i = 0; i < n; i += kPieceStep)
        for (int k = 0; k < kPieceStep; ++k, uu += du, vv += dv)
            out[i + k] = source.pixels[(vv >> 32) * pitch + (uu >> 32)];
}

// Whether every texel the triangle's pixels take is on the picture, and those of the pixels
// fetched past a piece's end too. The planes are exact sums, so over a box of pixels they are at
// their extremes in its corners; the box is taken wider than the corners' (and the triangle
// small) so that no rounding of an edge leaves it.
bool onPicture(const Prepared& p, const Source& source) {
    const auto [minX, maxX] = std::minmax({p.p[0].x, p.p[1].x, p.p[2].x});
    if (!(maxX - minX < 4096 && p.p[2].y - p.p[0].y < 4096)) return false;
    const int x0 = firstCentre(minX, -(1 << 28), 1 << 28) - 2;
    const int x1 = firstCentre(maxX, -(1 << 28), 1 << 28) + 2 + kPieceStep;
    const int y0 = p.top, y1 = std::max(p.top, p.bottom - 1);
    for (const int x : {x0, x1})
        for (const int y : {y0, y1}) {
            const std::int64_t u = (p.u0 + p.du * x + p.duRow * y) >> 32;
            const std::int64_t v = (p.v0 + p.dv * x + p.dvRow * y) >> 32;
            if (u < 0 || u >= source.width || v < 0 || v >= source.height) return false;
        }
    return true;
}

#if defined(GELARION_AVX2)
// Where `n` edges (their x, then their y, then their slopes, `n` each) cross the row whose
// centre is at `centre`: the first pixel whose centre is at or past each, kept within [lo, hi],
// with the sums and the rounding of Edge::at and firstCentre. No edge is a non-number here.
__attribute__((target("avx2"))) void edgesAvx2(const float* lanes, std::size_t n, float centre,
                                               int lo, int hi, int* out) {
    const __m256 c = _mm256_set1_ps(centre), half = _mm256_set1_ps(0.5f);
    const __m256 low = _mm256_set1_ps(static_cast<float>(lo));
    const __m256 high = _mm256_set1_ps(static_cast<float>(hi));
    for (std::size_t i = 0; i < n; i += 8) {
        const __m256 x = _mm256_loadu_ps(lanes + i), y = _mm256_loadu_ps(lanes + n + i);
        const __m256 slope = _mm256_loadu_ps(lanes + 2 * n + i);
        const __m256 at =
            _mm256_sub_ps(_mm256_add_ps(x, _mm256_mul_ps(_mm256_sub_ps(c, y), slope)), half);
        const __m256 up = _mm256_round_ps(at, _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC);
        const __m256 kept = _mm256_min_ps(_mm256_max_ps(up, low), high);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_cvttps_epi32(kept));
    }
}
#endif

// One strip of cells that go on from each other, each made as a grid's. False (nothing drawn)
// when an edge would be worked out to something that is not a number.
bool stripOfCells(const Target& target, const Corner* corners, int cells, const Source& source,
                  Tint tint, Mode mode, CellScratch& s) {
    const Box box{target.x0, target.y0, target.x1, target.y1};
    const std::size_t nEdges = 4 * static_cast<std::size_t>(cells) + 1;
    s.edges.assign(
        nEdges, {0, 0, 0, std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), false});
    s.at.resize(nEdges);
    s.triangles.clear();
    // Left to right along a row: each cell's second triangle (on its a-d side) before its
    // first, the cells in turn, or backwards when the strip runs right to left.
    const bool rightwards = corners[6 * (cells - 1) + 1].x >= corners[0].x;
    int first = box.y1, last = box.y0;
    for (int i = 0; i < 2 * cells; ++i) {
        const int cell = rightwards ? i / 2 : cells - 1 - i / 2;
        const int k = 2 * cell + ((i % 2 == 0) == rightwards ? 1 : 0);
        Prepared p;
        if (!prepare(box, corners + std::ptrdiff_t{3} * k, source, p)) continue;
        // (a, b, c) or (a, c, d), by place.
        const int places[2][3] = {{2 * cell, 2 * cell + 2, 2 * cell + 3},
                                  {2 * cell, 2 * cell + 3, 2 * cell + 1}};
        const int* place = places[k % 2];
        const int top = place[p.which[0]], middle = place[p.which[1]], bottom = place[p.which[2]];
        int split = firstCentre(p.p[1].y, p.top, p.bottom);
        while (split > p.top && !(static_cast<float>(split - 1) + 0.5f < p.p[1].y)) --split;
        while (split < p.bottom && static_cast<float>(split) + 0.5f < p.p[1].y) ++split;
        const auto use = [&](int from, int to, const Corner& a, const Corner& b, int id) {
            CellScratch::EdgeRows& e = s.edges[static_cast<std::size_t>(id)];
            if (from < to) e.from = std::min(e.from, from), e.to = std::max(e.to, to);
            if (e.known) return true;  // the triangle beside it made it from the same corners
            const Edge edge = edgeOf(a, b);
            e.x = edge.x, e.y = edge.y, e.slope = edge.slope, e.known = true;
            return std::isfinite(edge.slope) && bounded(a) && bounded(b);
        };
        const CellScratch::Triangle t{p.u0,
                                      p.v0,
                                      p.du,
                                      p.dv,
                                      p.duRow,
                                      p.dvRow,
                                      p.top,
                                      p.bottom,
                                      split,
                                      edgeBetween(top, bottom, cells),
                                      edgeBetween(top, middle, cells),
                                      edgeBetween(middle, bottom, cells),
                                      k,
                                      onPicture(p, source)};
        if (!use(p.top, p.bottom, p.p[0], p.p[2], t.longEdge) ||
            !use(p.top, split, p.p[0], p.p[1], t.upper) ||
            !use(split, p.bottom, p.p[1], p.p[2], t.lower))
            return false;
        s.triangles.push_back(t);
        first = std::min(first, p.top);
        last = std::max(last, p.bottom);
    }
    s.row.resize(static_cast<std::size_t>(box.x1 - box.x0) + kPieceStep);
    std::uint32_t* const texels = s.row.data() - box.x0;
    const auto span = [&](const CellScratch::Triangle& t, int y) {
        const int a = s.at[static_cast<std::size_t>(t.longEdge)];
        const int b = s.at[static_cast<std::size_t>(y < t.split ? t.upper : t.lower)];
        return std::pair{std::min(a, b), std::max(a, b)};
    };
    [[maybe_unused]] const bool avx2 = detail::hasAvx2();
#if defined(GELARION_AVX2)
    if (avx2) {
        // Eight edges a step, every row, each as firstCentre would make it.
        const std::size_t padded = (nEdges + 7) / 8 * 8;
        s.lanes.assign(3 * padded, 0.0f);
        s.at.resize(padded);
        for (std::size_t e = 0; e < nEdges; ++e) {
            s.lanes[e] = s.edges[e].x;
            s.lanes[padded + e] = s.edges[e].y;
            s.lanes[2 * padded + e] = s.edges[e].slope;
        }
    }
#endif
    for (int y = first; y < last; ++y) {
        const float centre = static_cast<float>(y) + 0.5f;
#if defined(GELARION_AVX2)
        if (avx2)
            edgesAvx2(s.lanes.data(), s.at.size(), centre, box.x0, box.x1, s.at.data());
        else
#endif
            for (std::size_t e = 0; e < nEdges; ++e) {
                const CellScratch::EdgeRows& edge = s.edges[e];
                if (y >= edge.from && y < edge.to)
                    s.at[e] =
                        firstCentre(Edge{edge.x, edge.y, edge.slope}.at(centre), box.x0, box.x1);
            }
        std::uint32_t* const out = rowOf(target, y);
        // Left to right, the pieces side by side make runs; while none overlaps the one before,
        // they cover each pixel once and may land in any order.
        s.runs.clear();
        bool apart = true;
        int end = std::numeric_limits<int>::min();
        for (const CellScratch::Triangle& t : s.triangles) {
            if (y < t.top || y >= t.bottom) continue;
            const auto [x0, x1] = span(t, y);
            if (x1 <= x0) continue;
            if (x0 < end) {
                apart = false;
                break;
            }
            piece(source, t, x0, y, texels + x0, x1 - x0);
            if (x0 == end)
                s.runs.back().second = x1;
            else
                s.runs.emplace_back(x0, x1);
            end = x1;
        }
        if (apart) {
            for (const auto& [x0, x1] : s.runs)
                blendRow(out + x0, texels + x0, static_cast<std::size_t>(x1 - x0), tint, mode);
            continue;
        }
        // Pieces over each other (the grid folded): one by one in the triangles' order.
        s.order.clear();
        for (std::size_t i = 0; i < s.triangles.size(); ++i) s.order.push_back(static_cast<int>(i));
        std::sort(s.order.begin(), s.order.end(), [&](int l, int r) {
            return s.triangles[static_cast<std::size_t>(l)].triangle <
                   s.triangles[static_cast<std::size_t>(r)].triangle;
        });
        for (const int i : s.order) {
            const CellScratch::Triangle& t = s.triangles[static_cast<std::size_t>(i)];
            if (y < t.top || y >= t.bottom) continue;
            const auto [x0, x1] = span(t, y);
            if (x1 <= x0) continue;
            piece(source, t, x0, y, texels + x0, x1 - x0);
            blendRow(out + x0, texels + x0, static_cast<std::size_t>(x1 - x0), tint, mode);
        }
    }
    return true;
}

}  // namespace

ClearTexels::ClearTexels(const Source& source)
    : pixels_(source.pixels), pitch_(source.pitch), width_(source.width), height_(source.height) {
    if (!source.pixels || source.width <= 0 || source.height <= 0 ||
        source.width >= std::numeric_limits<std::uint16_t>::max() || source.pitch < source.width)
        return;
    const auto across = static_cast<std::size_t>(width_) + 1;
    counts_.assign(across * static_cast<std::size_t>(height_), 0);
    for (int y = 0; y < height_; ++y) {
        const std::uint32_t* row = source.pixels + static_cast<std::ptrdiff_t>(y) * source.pitch;
        std::uint16_t* count = counts_.data() + static_cast<std::size_t>(y) * across;
        for (int x = 0; x < width_; ++x)
            count[x + 1] = static_cast<std::uint16_t>(count[x] + (row[x] < 0x01000000u ? 1 : 0));
    }
}

bool ClearTexels::clear(Box texels) const {
    if (counts_.empty() || texels.x0 < 0 || texels.y0 < 0 || texels.x1 > width_ ||
        texels.y1 > height_ || texels.x1 <= texels.x0 || texels.y1 <= texels.y0)
        return false;
    const auto across = static_cast<std::size_t>(width_) + 1;
    const int want = texels.x1 - texels.x0;
    for (int y = texels.y0; y < texels.y1; ++y) {
        const std::uint16_t* count = counts_.data() + static_cast<std::size_t>(y) * across;
        if (count[texels.x1] - count[texels.x0] != want) return false;
    }
    return true;
}

std::size_t fillCells(const Target& target, const Corner* corners, std::size_t cells,
                      const Source& source, Tint tint, Mode mode, CellScratch& scratch,
                      const ClearTexels* clear) {
    std::vector<std::uint32_t>& spare = scratch.row;
    const auto oneByOne = [&](const Corner* from, std::size_t n) {
        for (std::size_t k = 0; k < 2 * n; ++k)
            fillTriangle(target, from + 3 * k, source, tint, mode, spare);
    };
    if (target.x1 <= target.x0 || target.y1 <= target.y0) return 0;
    // A clear texel blended or added leaves the pixel as it was, whatever the tint.
    const bool skipping = clear && mode != Mode::Replace;
    const auto seen = [&](const Corner* cell) { return !(skipping && clearCell(cell, *clear)); };
    std::size_t left = 0;
    // A frame later the picture is out of the caches again; asked for all at once, it comes in
    // at the memory's pace rather than a miss at a time as the rows reach for it.
    const std::size_t bytes = 4 * static_cast<std::size_t>(std::max(0, source.pitch)) *
                              static_cast<std::size_t>(std::max(0, source.height));
    if (bytes <= kPrefetchBytes) {
        const auto* const from = reinterpret_cast<const char*>(source.pixels);
        for (std::size_t i = 0; i < bytes; i += 64) __builtin_prefetch(from + i);
    }
    std::size_t k = 0;
    while (k < cells) {
        const Corner* cell = corners + 6 * k;
        if (!seen(cell)) {
            ++left;
            ++k;
            continue;
        }
        if (!madeAsGrid(cell)) {
            oneByOne(cell, 1);
            ++k;
            continue;
        }
        std::size_t n = 1;
        while (k + n < cells && madeAsGrid(cell + 6 * n) &&
               goesOn(cell + 6 * (n - 1), cell + 6 * n) && seen(cell + 6 * n))
            ++n;
        if (!stripOfCells(target, cell, static_cast<int>(n), source, tint, mode, scratch))
            oneByOne(cell, n);
        k += n;
    }
    return left;
}

}  // namespace engine::sdl::pixels
