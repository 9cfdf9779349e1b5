// Rectangle recognition: the two triangles share a diagonal, the corners make a right-angled
// parallelogram, and the texture runs along its edges.
#include "engine/sdl/SdlQuad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::sdl {

namespace {

constexpr float kSpotPixels = 1e-2f;   // two vertices this close are one corner
constexpr float kSlackTexels = 1e-3f;  // texture coordinates this close are equal
constexpr float kRightAngleCos = 1e-4f;
constexpr double kSnapDegrees = 1e-3;  // quarter turns stay exact quarter turns

struct V2 {
    float x = 0, y = 0;
};
V2 operator+(V2 a, V2 b) {
    return {a.x + b.x, a.y + b.y};
}
V2 operator-(V2 a, V2 b) {
    return {a.x - b.x, a.y - b.y};
}
V2 operator*(V2 a, float k) {
    return {a.x * k, a.y * k};
}
float dot(V2 a, V2 b) {
    return a.x * b.x + a.y * b.y;
}
float cross(V2 a, V2 b) {
    return a.x * b.y - a.y * b.x;
}
float length(V2 a) {
    return std::hypot(a.x, a.y);
}

bool sameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

std::optional<RectCopy> rectCopyOf(const SDL_Vertex* v, int textureWidth, int textureHeight) {
    if (textureWidth <= 0 || textureHeight <= 0) return std::nullopt;
    for (int i = 1; i < 6; ++i)
        if (!sameColor(v[i].color, v[0].color)) return std::nullopt;
    auto pos = [&](int i) { return V2{v[i].position.x, v[i].position.y}; };
    auto tex = [&](int i) {
        return V2{v[i].tex_coord.x * static_cast<float>(textureWidth),
                  v[i].tex_coord.y * static_cast<float>(textureHeight)};
    };
    // Squared, which spares a square root for each of the nine pairs looked at.
    auto same = [&](int i, int j) {
        const V2 dp = pos(i) - pos(j), dt = tex(i) - tex(j);
        return dot(dp, dp) <= kSpotPixels * kSpotPixels &&
               dot(dt, dt) <= kSlackTexels * kSlackTexels;
    };

    // Exactly two corners of the first triangle come again in the second: the diagonal.
    int diagonal[2] = {-1, -1}, shared = 0;
    bool usedFirst[3] = {}, usedSecond[3] = {};
    for (int a = 0; a < 3; ++a)
        for (int b = 3; b < 6; ++b)
            if (!usedSecond[b - 3] && same(a, b)) {
                if (shared == 2) return std::nullopt;
                diagonal[shared++] = a;
                usedFirst[a] = usedSecond[b - 3] = true;
                break;
            }
    if (shared != 2) return std::nullopt;
    const int c = !usedFirst[0] ? 0 : !usedFirst[1] ? 1 : 2;
    const int d = !usedSecond[0] ? 3 : !usedSecond[1] ? 4 : 5;
    const int p = diagonal[0], q = diagonal[1];

    // The far corner completes a parallelogram, in place and on the picture alike, with a
    // right angle at the near one.
    const V2 e1 = pos(p) - pos(c), e2 = pos(q) - pos(c);
    const float l1 = length(e1), l2 = length(e2);
    if (l1 <= kSpotPixels || l2 <= kSpotPixels) return std::nullopt;
    if (length(pos(d) - (pos(p) + pos(q) - pos(c))) > kSpotPixels) return std::nullopt;
    if (std::abs(dot(e1, e2)) > kRightAngleCos * l1 * l2) return std::nullopt;
    const V2 t1 = tex(p) - tex(c), t2 = tex(q) - tex(c);
    if (length(tex(d) - (tex(p) + tex(q) - tex(c))) > kSlackTexels) return std::nullopt;

    // The picture's rows run along one edge and its columns along the other.
    V2 rows, columns;
    float du = 0, dv = 0;
    if (std::abs(t1.y) <= kSlackTexels && std::abs(t2.x) <= kSlackTexels) {
        rows = e1, columns = e2, du = t1.x, dv = t2.y;
    } else if (std::abs(t1.x) <= kSlackTexels && std::abs(t2.y) <= kSlackTexels) {
        rows = e2, columns = e1, du = t2.x, dv = t1.y;
    } else {
        return std::nullopt;
    }
    if (std::abs(du) <= kSlackTexels || std::abs(dv) <= kSlackTexels) return std::nullopt;

    // Unit directions in which u and v grow; a left-handed pair is a mirror image.
    const float width = length(rows), height = length(columns);
    const V2 alongU = rows * ((du > 0 ? 1.0f : -1.0f) / width);
    const V2 alongV = columns * ((dv > 0 ? 1.0f : -1.0f) / height);
    RectCopy out;
    out.mirrored = cross(alongU, alongV) < 0;
    // A horizontal flip runs u leftwards before the turn, so the turn carries +x onto -alongU.
    const V2 turnedX = out.mirrored ? alongU * -1.0f : alongU;
    double angle = std::atan2(static_cast<double>(turnedX.y), static_cast<double>(turnedX.x)) *
                   180.0 / std::numbers::pi;
    const double quarter = std::round(angle / 90.0) * 90.0;
    if (std::abs(angle - quarter) < kSnapDegrees) angle = quarter;
    if (angle < 0) angle += 360.0;
    if (angle >= 360.0) angle -= 360.0;
    out.angle = angle;

    const V2 corner = tex(c);
    out.src = {std::min(corner.x, corner.x + du), std::min(corner.y, corner.y + dv), std::abs(du),
               std::abs(dv)};
    const V2 mid = (pos(p) + pos(q)) * 0.5f;
    out.centre = {mid.x, mid.y};
    out.width = width;
    out.height = height;
    out.color = v[0].color;
    return out;
}

}  // namespace engine::sdl
