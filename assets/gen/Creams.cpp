// Creams family: the empty cone, three lower creams, three upper creams, the cream tubs and
// the candy sticks. Cone and creams share one 34 x 84 canvas so they stack into one cone;
// lower creams differ in colour and shape (smooth scoop, swirl, ridged scoop), upper creams too
// (cherry dollop, sprinkles, whipped peak).
#include <cmath>

#include "assets/gen/Canvas.h"
#include "assets/gen/Draw.h"
#include "assets/gen/Families.h"
#include "assets/gen/Figures.h"

namespace gen {

namespace {

// Layer heights inside the cone canvas (y up, 0 at the canvas centre).
constexpr double kTipY = -40;
constexpr double kRimY = 4;       // top of the wafer rim
constexpr double kScoopBase = 2;  // where the lower cream sits
constexpr double kHalfWidth = 15;

struct CreamColours {
    Rgba body, shade, dots;
};

CreamColours lowerColours(int kind) {
    switch (kind) {
        case 1:
            return {pal::kStrawberry, rgb(0xe0648f), rgb(0xfff0f5)};
        case 2:
            return {pal::kMint, rgb(0x52b894), pal::kDarkChoc};
        default:
            return {pal::kChocolate, rgb(0x6b3f2e), rgb(0xc4875e)};
    }
}

// A scalloped drip edge from x0 to x1 at height y, going right to left as a path segment.
void dripEdge(cairo_t* cr, double x0, double x1, double y, int drips, double depth) {
    const double step = (x1 - x0) / drips;
    for (int i = drips - 1; i >= 0; --i) {
        double a = x0 + step * (i + 1), b = x0 + step * i;
        double d = (i % 2 == 0) ? depth : depth * 0.45;
        cairo_curve_to(cr, a, y - d, b, y - d, b, y);
    }
}

void smoothScoop(cairo_t* cr, const CreamColours& c) {
    cairo_move_to(cr, -kHalfWidth, kScoopBase + 1);
    cairo_curve_to(cr, -kHalfWidth - 1, 22, -8, 30, 0, 30);
    cairo_curve_to(cr, 8, 30, kHalfWidth + 1, 22, kHalfWidth, kScoopBase + 1);
    dripEdge(cr, -kHalfWidth, kHalfWidth, kScoopBase + 1, 5, 4.5);
    cairo_close_path(cr);
    fillOutlined(cr, c.body);
    shine(cr, -6, 22, 5, 4);
    // strawberry seeds
    setColor(cr, c.dots);
    const double seeds[][2] = {{3, 20}, {8, 13}, {-4, 12}, {-9, 17}, {6, 25}, {1, 8}};
    for (auto& s : seeds) {
        ellipse(cr, s[0], s[1], 1.1, 1.5);
        cairo_fill(cr);
    }
}

void swirl(cairo_t* cr, const CreamColours& c) {
    // three soft-serve rings, widest at the bottom, and a curled tip
    const double rings[][3] = {{7, 15.5, 6}, {15, 12, 5.5}, {22, 8.5, 4.8}};
    for (auto& r : rings) {
        ellipse(cr, 0, r[0], r[1], r[2]);
        fillOutlined(cr, c.body);
        shine(cr, -r[1] * 0.45, r[0] + r[2] * 0.35, r[1] * 0.3, r[2] * 0.35, 0.5);
    }
    cairo_move_to(cr, -5, 24);
    cairo_curve_to(cr, -4, 30, 3, 31, 4, 34);
    cairo_curve_to(cr, 6, 30, 5, 26, 4, 24);
    cairo_close_path(cr);
    fillOutlined(cr, c.body);
    // mint-chocolate chips
    setColor(cr, c.dots);
    const double chips[][2] = {{-9, 7}, {5, 5}, {10, 9}, {-3, 15}, {6, 16}, {-1, 22}};
    for (auto& p : chips) {
        roundedRect(cr, p[0] - 1.3, p[1] - 1, 2.6, 2, 0.6);
        cairo_fill(cr);
    }
}

void ridgedScoop(cairo_t* cr, const CreamColours& c) {
    cairo_move_to(cr, -kHalfWidth - 0.5, kScoopBase + 2);
    cairo_curve_to(cr, -kHalfWidth - 1, 24, -8, 31, 0, 31);
    cairo_curve_to(cr, 8, 31, kHalfWidth + 1, 24, kHalfWidth + 0.5, kScoopBase + 2);
    // a ruffled lip where the scoop was pressed
    for (int i = 0; i < 7; ++i) {
        double a = kHalfWidth + 0.5 - i * (2 * kHalfWidth + 1) / 7.0;
        double b = a - (2 * kHalfWidth + 1) / 7.0;
        cairo_curve_to(cr, a - 1, kScoopBase - 2.5, b + 1, kScoopBase - 2.5, b, kScoopBase + 2);
    }
    cairo_close_path(cr);
    fillOutlined(cr, c.body);
    // the scoop's ridges
    cairo_set_line_width(cr, 1.6);
    setColor(cr, c.shade);
    for (int i = 0; i < 3; ++i) {
        double y = 10 + i * 6.5;
        double half = kHalfWidth - 1.5 - i * 2.2;
        cairo_move_to(cr, -half, y);
        cairo_curve_to(cr, -half * 0.4, y + 3.5, half * 0.4, y + 3.5, half, y);
        cairo_stroke(cr);
    }
    shine(cr, -6, 24, 4.5, 3.2, 0.45);
}

}  // namespace

void drawCone(cairo_t* cr) {
    // body with a waffle pattern
    cairo_move_to(cr, -13.5, kRimY - 6);
    cairo_line_to(cr, 0, kTipY);
    cairo_line_to(cr, 13.5, kRimY - 6);
    cairo_close_path(cr);
    cairo_path_t* body = cairo_copy_path(cr);
    fillOutlined(cr, pal::kWafer);
    cairo_save(cr);
    cairo_append_path(cr, body);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1.3);
    setColor(cr, withAlpha(pal::kWaferDark, 0.85));
    for (int i = -4; i <= 4; ++i) {
        cairo_move_to(cr, i * 7 - 20, kTipY);
        cairo_line_to(cr, i * 7 + 20, kRimY);
        cairo_move_to(cr, i * 7 + 20, kTipY);
        cairo_line_to(cr, i * 7 - 20, kRimY);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_path_destroy(body);
    // rim
    roundedRect(cr, -16, kRimY - 8, 32, 8, 3.5);
    fillOutlined(cr, lighter(pal::kWafer, 0.15));
    shine(cr, -7, kRimY - 3, 5, 1.6, 0.5);
}

void drawLowerCream(cairo_t* cr, int kind) {
    auto c = lowerColours(kind);
    switch (kind) {
        case 1:
            smoothScoop(cr, c);
            break;
        case 2:
            swirl(cr, c);
            break;
        default:
            ridgedScoop(cr, c);
            break;
    }
}

void drawUpperCream(cairo_t* cr, int kind) {
    if (kind == 1) {
        // vanilla dollop with a cherry
        cairo_move_to(cr, -12.5, 24);
        cairo_curve_to(cr, -14, 33, -6, 36, 0, 35);
        cairo_curve_to(cr, 6, 36, 14, 33, 12.5, 24);
        dripEdge(cr, -12.5, 12.5, 24, 4, 4);
        cairo_close_path(cr);
        fillOutlined(cr, pal::kVanilla, rgb(0xc9a76e), kLine);
        shine(cr, -5, 30, 4, 2.5, 0.7);
        cairo_set_line_width(cr, 1.6);
        setColor(cr, rgb(0x5e8c3a));
        cairo_move_to(cr, 1, 41);
        cairo_curve_to(cr, 2, 43, 5, 44, 7, 43);
        cairo_stroke(cr);
        circle(cr, 0, 38, 5);
        fillOutlined(cr, pal::kCherry, 2);
        shine(cr, -1.8, 39.5, 1.8, 1.5, 0.8);
    } else if (kind == 2) {
        // blueberry dome with rainbow sprinkles
        cairo_move_to(cr, -14, 22);
        cairo_curve_to(cr, -14.5, 33, -7, 38, 0, 38);
        cairo_curve_to(cr, 7, 38, 14.5, 33, 14, 22);
        dripEdge(cr, -14, 14, 22, 5, 3.5);
        cairo_close_path(cr);
        fillOutlined(cr, pal::kLavender);
        shine(cr, -6, 32, 4, 3, 0.55);
        const Rgba colours[] = {pal::kCherry, pal::kMango, pal::kMint, pal::kWhite, pal::kAqua};
        const double sprinkles[][3] = {{-8, 27, 0.6}, {-2, 33, -0.4}, {5, 30, 1.1},
                                       {9, 25, 0.2},  {0, 25, 1.4},   {-5, 21, -1},
                                       {4, 35, 0.1},  {-10, 23, 1.3}, {7, 21, -0.7}};
        cairo_set_line_width(cr, 1.8);
        int i = 0;
        for (auto& s : sprinkles) {
            setColor(cr, colours[i++ % 5]);
            cairo_move_to(cr, s[0] - 1.6 * std::cos(s[2]), s[1] - 1.6 * std::sin(s[2]));
            cairo_line_to(cr, s[0] + 1.6 * std::cos(s[2]), s[1] + 1.6 * std::sin(s[2]));
            cairo_stroke(cr);
        }
    } else {
        // mango whipped peak: a piped star tip curling up
        cairo_move_to(cr, -13, 21);
        cairo_curve_to(cr, -15, 29, -6, 31, -4, 35);
        cairo_curve_to(cr, -2, 39, 1, 42, 3, 43);
        cairo_curve_to(cr, 3, 39, 6, 37, 8, 33);
        cairo_curve_to(cr, 14, 30, 15, 25, 13, 21);
        dripEdge(cr, -13, 13, 21, 4, 3);
        cairo_close_path(cr);
        cairo_path_t* peak = cairo_copy_path(cr);
        fillOutlined(cr, pal::kMango);
        cairo_save(cr);
        cairo_append_path(cr, peak);
        cairo_clip(cr);
        cairo_set_line_width(cr, 1.4);
        setColor(cr, rgb(0xe59a2a));
        for (int i = -2; i <= 2; ++i) {
            cairo_move_to(cr, i * 5.5, 18);
            cairo_curve_to(cr, i * 4.5, 28, i * 2 + 1, 35, 3, 43);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
        cairo_path_destroy(peak);
        shine(cr, -6, 27, 3.5, 3, 0.55);
    }
}

void drawTub(cairo_t* cr, int kind) {
    const Rgba cream[] = {pal::kVanilla, pal::kLavender, pal::kMango};
    const Rgba band[] = {pal::kCherry, rgb(0x8f7ad6), rgb(0xf0a030)};
    Rgba c = cream[(kind - 1) % 3];
    // cream heaped over the rim
    ellipse(cr, 0, 5, 13.5, 7);
    fillOutlined(cr, c, darker(c, 0.45), 2);
    // tub
    cairo_move_to(cr, -15, 4);
    cairo_line_to(cr, -11.5, -19);
    cairo_line_to(cr, 11.5, -19);
    cairo_line_to(cr, 15, 4);
    cairo_close_path(cr);
    fillOutlined(cr, pal::kCream, rgb(0xb9a189), 2);
    cairo_rectangle(cr, -13.6, -9, 27.2, 7);
    fill(cr, band[(kind - 1) % 3]);
    shine(cr, -8, -6, 2.5, 8, 0.45);
    // what the cream is topped with, so the tub reads like its cream
    if (kind == 1) {
        circle(cr, 2, 14, 4.2);
        fillOutlined(cr, pal::kCherry, 1.6);
        cairo_set_line_width(cr, 1.4);
        setColor(cr, rgb(0x5e8c3a));
        cairo_move_to(cr, 3, 17.5);
        cairo_curve_to(cr, 4, 19.5, 6, 19.8, 8, 19);
        cairo_stroke(cr);
    } else if (kind == 2) {
        const Rgba colours[] = {pal::kCherry, pal::kMango, pal::kMint, pal::kWhite};
        cairo_set_line_width(cr, 1.8);
        const double s[][2] = {{-7, 7}, {-2, 10}, {4, 8}, {8, 5}, {1, 4}, {-4, 4}};
        for (int i = 0; i < 6; ++i) {
            setColor(cr, colours[i % 4]);
            cairo_move_to(cr, s[i][0] - 1.4, s[i][1] - 0.6 + (i % 2));
            cairo_line_to(cr, s[i][0] + 1.4, s[i][1] + 0.6 - (i % 2));
            cairo_stroke(cr);
        }
    } else {
        cairo_move_to(cr, -7, 8);
        cairo_curve_to(cr, -4, 13, 0, 16, 2, 20);
        cairo_curve_to(cr, 3, 16, 6, 13, 7, 8);
        cairo_close_path(cr);
        fillOutlined(cr, c, darker(c, 0.45), 1.8);
    }
}

void drawStick(cairo_t* cr, int colour) {
    roundedRect(cr, -2.5, -41, 5, 34, 2.5);
    fillOutlined(cr, rgb(0xe8c48e), 1.8);
    // the candy bar
    roundedRect(cr, -11, -14, 22, 54, 10);
    fillOutlined(cr, rgb(0xffe3ad), 2);
    setColor(cr, rgb(0xf0c47f));
    const double holes[][2] = {{-5, 0}, {4, 8}, {-3, 18}, {5, 26}, {-5, 32}, {3, -7}};
    for (auto& h : holes) {
        ellipse(cr, h[0], h[1], 1.4, 1);
        cairo_fill(cr);
    }
    if (colour == 0) {
        shine(cr, -5, 24, 2.5, 9, 0.5);
        return;
    }
    const Rgba coat[] = {pal::kMilkChoc, pal::kDarkChoc, pal::kPinkChoc};
    Rgba c = coat[(colour - 1) % 3];
    cairo_move_to(cr, -11.8, -6);
    cairo_line_to(cr, -11.8, 30);
    cairo_curve_to(cr, -11.8, 37, -6, 41, 0, 41);
    cairo_curve_to(cr, 6, 41, 11.8, 37, 11.8, 30);
    cairo_line_to(cr, 11.8, -6);
    dripEdge(cr, -11.8, 11.8, -6, 4, 5);
    cairo_close_path(cr);
    fillOutlined(cr, c, darker(c, 0.5), 2);
    // each coating carries its own decoration
    cairo_set_line_width(cr, 1.6);
    if (colour == 1) {
        setColor(cr, rgb(0x5c3322));
        cairo_move_to(cr, -9, 26);
        for (int i = 0; i < 4; ++i) cairo_line_to(cr, i % 2 ? -9 : 9, 20 - i * 7);
        cairo_stroke(cr);
    } else if (colour == 2) {
        setColor(cr, rgb(0xfff3e0));
        for (int i = 0; i < 3; ++i) {
            double y = 28 - i * 10;
            cairo_move_to(cr, -9, y);
            cairo_curve_to(cr, -4, y + 4, 0, y - 4, 4, y);
            cairo_curve_to(cr, 6, y + 2, 8, y + 2, 9, y);
            cairo_stroke(cr);
        }
    } else {
        const Rgba colours[] = {pal::kWhite, pal::kMint, pal::kMango, pal::kLavender};
        const double s[][2] = {{-6, 30}, {3, 34}, {6, 22}, {-4, 18},
                               {5, 10},  {-6, 6}, {1, 0},  {-2, 26}};
        cairo_set_line_width(cr, 1.8);
        for (int i = 0; i < 8; ++i) {
            setColor(cr, colours[i % 4]);
            double t = (i % 3 - 1) * 0.9;
            cairo_move_to(cr, s[i][0] - 1.5 * std::cos(t), s[i][1] - 1.5 * std::sin(t));
            cairo_line_to(cr, s[i][0] + 1.5 * std::cos(t), s[i][1] + 1.5 * std::sin(t));
            cairo_stroke(cr);
        }
    }
    shine(cr, -5.5, 27, 2.4, 8, 0.45);
}

// ---- painters ----

void paintCone(Canvas& c, int) {
    c.centred();
    drawCone(c.cr());
}

void paintLowerCream(Canvas& c, int kind) {
    c.centred();
    drawLowerCream(c.cr(), kind);
}

void paintUpperCream(Canvas& c, int kind) {
    c.centred();
    drawUpperCream(c.cr(), kind);
}

void paintTub(Canvas& c, int kind) {
    c.centred();
    drawTub(c.cr(), kind);
}

void paintStick(Canvas& c, int colour) {
    c.centred();
    drawStick(c.cr(), colour);
}

}  // namespace gen
