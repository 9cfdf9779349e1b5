// Scenery family: the shop backgrounds (title screen outdoors, four serving-day interiors, each
// also as a 1136 x 640 "-hd" picture laid out the way the serving scenes map design space),
// the machine choice background, the black veil, the two counters and the dustbin.
#include <cmath>

#include "assets/gen/Canvas.h"
#include "assets/gen/Draw.h"
#include "assets/gen/Families.h"
#include "assets/gen/Figures.h"

namespace gen {

namespace {

// Paints the shop scenery with cairo, mostly in a 1024 x 768 design space with y pointing up.
// paintShop and paintChooseBackground first call designMapping, which sets the canvas transform
// and returns the design x range the picture covers. Walls, ground and sky then stretch over that
// range, while the window, jars and clouds keep fixed design positions. The counters and the
// dustbin are drawn around the canvas centre instead. Shapes are painted back to front and later
// ones hide the seams of earlier ones, so the order of the calls is part of the picture.
constexpr double kDesignW = 1024, kDesignH = 768;

// stripeA fills the whole wall and stripeB every other 32 units over it; floorA and floorB make
// the checkerboard in the same way. theme fills the struct by position, so reordering the fields
// would silently swap colours.
struct ShopTheme {
    Rgba stripeA, stripeB, wainscot, floorA, floorB, awningA;
    // Selects the night view in shopWindow: moon and stars instead of sun and clouds.
    bool evening;
};

// Variant 1 and any number without its own case take the default. Variant 0 does not reach this
// from paintShop, which sends it to outdoors.
ShopTheme theme(int variant) {
    switch (variant) {
        case 2:
            return {rgb(0xd8f3e8), rgb(0xc4ecdc), rgb(0xffd2b8), rgb(0xf4e1c8),
                    rgb(0xe6cdb0), pal::kMint,    false};
        case 3:
            return {rgb(0xfff4c4), rgb(0xffeaa6), rgb(0xd9c8f2), rgb(0xf2e0d2),
                    rgb(0xe2cbb9), pal::kMango,   false};
        case 4:
            return {rgb(0xe4d9f6), rgb(0xd6c8f0), rgb(0xbfe3ea), rgb(0xe7dcef),
                    rgb(0xd4c6e2), pal::kLilac,   true};
        default:
            return {rgb(0xffe4ec), rgb(0xffd3e0),    rgb(0xc9efe2), rgb(0xf7e4d4),
                    rgb(0xebcfbb), pal::kStrawberry, false};
    }
}

// The "-hd" backgrounds are shown unscaled on a 1136 x 640 screen, where the serving scenes
// map design x to x * 640/768 + (1136/1024 - 640/768) * 520. Painting the design through the
// same mapping keeps the window and shelf where the scene expects them; x0..x1 is the design
// range the picture then covers.
struct Extent {
    // Design x of the picture's left and right edges; x0 is negative when the picture shows more
    // than the design's own width.
    double x0, x1;
};

// Has to run before anything is drawn in design units. For 1136 x 640, sx is 1.109 and the height
// ratio 0.833, so s is 0.833 and d is 0.276 * 520, about 143.5. Undoing the mapping at the
// picture's edges gives x0 = -143.5 / 0.833, about -172, and x1 = (1136 - 143.5) / 0.833, about
// 1191.
Extent designMapping(Canvas& c) {
    c.bottomLeft();
    if (c.width() == kDesignW && c.height() == kDesignH) return {0, kDesignW};
    const double sx = c.width() / kDesignW, s = std::min(sx, c.height() / kDesignH);
    // When the width is the limiting side, s equals sx, d is zero and the range comes out as
    // 0..1024.
    const double d = sx > s ? (sx - s) * 520 : 0;
    // Translating before scaling keeps d in picture units; the other way round it would be
    // multiplied by s.
    cairo_translate(c.cr(), d, 0);
    cairo_scale(c.cr(), s, s);
    return {-d / s, (c.width() - d) / s};
}

// The five puffs are collected in one path and filled once, so their overlaps do not show as
// denser patches when alpha is below 1.
void cloud(cairo_t* cr, double x, double y, double s, double alpha = 1) {
    const double puffs[][3] = {{-30, 0, 22}, {0, 10, 30}, {30, 2, 22}, {12, -6, 20}, {-14, -6, 20}};
    for (auto& p : puffs) circle(cr, x + p[0] * s, y + p[1] * s, p[2] * s);
    fill(cr, withAlpha(pal::kWhite, alpha));
}

void awning(cairo_t* cr, Extent e, Rgba colour, double y) {
    const double w = 64;
    // Starting at the multiple of w at or below x0 keeps the strips on the same design grid for
    // each picture size: x0 = -172 starts at -192. The last strip may run past x1, where the
    // canvas cuts it off.
    for (double x = std::floor(e.x0 / w) * w; x < e.x1; x += w) {
        // Strips left of zero have negative numbers, and -3 % 2 is -1 in C++, so the test compares
        // with 0 and not with 1.
        bool odd = static_cast<long>(std::floor(x / w)) % 2 != 0;
        cairo_move_to(cr, x, kDesignH + 2);
        cairo_line_to(cr, x, y);
        cairo_arc_negative(cr, x + w / 2, y, w / 2, M_PI, 0);
        cairo_line_to(cr, x + w, kDesignH + 2);
        cairo_close_path(cr);
        fill(cr, odd ? pal::kWhite : colour);
    }
    cairo_move_to(cr, e.x0, y);
    cairo_line_to(cr, e.x1, y);
    setColor(cr, withAlpha(darker(colour, 0.5), 0.25));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

void shopWindow(cairo_t* cr, double x, double y, double w, double h, bool evening) {
    // Rebuilt before each use because cairo's fill, stroke and clip consume the current path. The
    // arch is a half circle of radius w / 2, so h must be at least w / 2; in the 190 x 200 window
    // the straight sides end 105 above y.
    auto frame = [&] {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x, y + h - w / 2);
        cairo_arc_negative(cr, x + w / 2, y + h - w / 2, w / 2, M_PI, 0);
        cairo_line_to(cr, x + w, y);
        cairo_close_path(cr);
    };
    // The stroke is centred on the outline and the sky painted next covers its inner half, which
    // leaves 7 units of white frame.
    frame();
    setColor(cr, pal::kWhite);
    cairo_set_line_width(cr, 14);
    cairo_stroke(cr);
    frame();
    if (evening)
        fillGradient(cr, y, rgb(0x8a7bc8), y + h, rgb(0x3f3f86), 0);
    else
        fillGradient(cr, y, rgb(0xe3f6ff), y + h, rgb(0x9fd8f2), 0);
    // The clip keeps the sky's contents and the hills inside the arch. It has to be gone before
    // the outline and the sill, which reach outside it.
    cairo_save(cr);
    frame();
    cairo_clip(cr);
    if (evening) {
        circle(cr, x + w * 0.7, y + h * 0.72, 18);
        fill(cr, rgb(0xfff3c4));
        // A smaller circle in a sky tone, shifted by (8, 5), cuts the moon to a crescent.
        circle(cr, x + w * 0.7 + 8, y + h * 0.72 + 5, 15);
        fill(cr, rgb(0x5a55a0));
        for (int i = 0; i < 9; ++i) {
            // Fixed steps scatter the stars identically on each run. For w = 190 the modulus is
            // 160, so star 4 gets 212 % 160 = 52 and lands at x + 72. Neither w - 30 nor h - 60
            // may truncate to zero, as both are divisors.
            starPath(cr, x + 20 + (i * 53) % static_cast<int>(w - 30),
                     y + 40 + (i * 37) % static_cast<int>(h - 60), 4, 1.6);
            fill(cr, rgb(0xfff3c4));
        }
    } else {
        circle(cr, x + w * 0.72, y + h * 0.72, 24);
        fill(cr, rgb(0xfff0a0));
        cloud(cr, x + w * 0.32, y + h * 0.5, 0.8);
        cloud(cr, x + w * 0.8, y + h * 0.28, 0.55);
    }
    // hills outside
    cairo_move_to(cr, x, y);
    cairo_curve_to(cr, x + w * 0.3, y + 70, x + w * 0.6, y + 20, x + w, y + 55);
    cairo_line_to(cr, x + w, y);
    cairo_close_path(cr);
    fill(cr, evening ? rgb(0x5b7d86) : pal::kLeaf);
    cairo_restore(cr);
    frame();
    setColor(cr, withAlpha(pal::kInk, 0.5));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // mullions
    cairo_move_to(cr, x + w / 2, y);
    cairo_line_to(cr, x + w / 2, y + h);
    // The crossbar must stay below the start of the arch for its ends to meet the straight sides:
    // here 90 against 105.
    cairo_move_to(cr, x, y + h * 0.45);
    cairo_line_to(cr, x + w, y + h * 0.45);
    setColor(cr, pal::kWhite);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    // sill
    roundedRect(cr, x - 16, y - 14, w + 32, 16, 6);
    fillOutlined(cr, pal::kWhite, withAlpha(pal::kInk, 0.5), 2);
}

// (x, y) is the middle of the jar's base. The seed shifts the candies so that neighbouring jars
// differ; it should not be negative, or the remainders could put candies outside the glass.
void candyJar(cairo_t* cr, double x, double y, Rgba candy, int seed) {
    roundedRect(cr, x - 26, y, 52, 62, 16);
    fill(cr, withAlpha(pal::kWhite, 0.5));
    for (int i = 0; i < 11; ++i) {
        // The remainder 0..31 puts centres from x - 16 to x + 15, so with radius 6 the candies
        // stay within the jar's 26 on either side. With seed 1, candy 3 gets 26 and sits at x +
        // 10, and candy 4 wraps to 1 at x - 15.
        double cx = x - 16 + ((i * 7 + seed * 5) % 32);
        const int row = i / 4;  // four candies a row
        double cy = y + 10 + row * 12 + ((i + seed) % 3);
        circle(cr, cx, cy, 6);
        fillOutlined(cr, i % 3 == 0 ? lighter(candy, 0.4) : candy, 1.2);
    }
    roundedRect(cr, x - 26, y, 52, 62, 16);
    setColor(cr, withAlpha(pal::kInk, 0.5));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    shine(cr, x - 12, y + 40, 6, 14, 0.5);
    roundedRect(cr, x - 20, y + 60, 40, 10, 4);
    fillOutlined(cr, pal::kRaspberry, 2);
}

// Three bands fill the picture: wall from 340 up, wainscot from 250 to 340, floor below 250. Each
// white strip is painted after the two bands it separates, and whatever hangs on the wall comes
// after them.
void interior(cairo_t* cr, Extent e, const ShopTheme& t) {
    const double w = e.x1 - e.x0;
    // wall stripes
    cairo_rectangle(cr, e.x0, 340, w, kDesignH - 340);
    fill(cr, t.stripeA);
    for (double x = std::floor(e.x0 / 64) * 64; x < e.x1; x += 64) {
        cairo_rectangle(cr, x, 340, 32, kDesignH - 340);
        fill(cr, t.stripeB);
    }
    // wainscot and rail
    cairo_rectangle(cr, e.x0, 250, w, 90);
    fill(cr, t.wainscot);
    for (double x = std::floor(e.x0 / 96) * 96; x < e.x1; x += 96) {
        roundedRect(cr, x + 12, 266, 72, 58, 8);
        setColor(cr, withAlpha(darker(t.wainscot, 0.4), 0.35));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    cairo_rectangle(cr, e.x0, 336, w, 12);
    fill(cr, pal::kWhite);
    cairo_rectangle(cr, e.x0, 334, w, 2);
    fill(cr, withAlpha(pal::kInk, 0.2));
    // floor tiles
    cairo_rectangle(cr, e.x0, 0, w, 250);
    fill(cr, t.floorA);
    // Seven rows of 36 reach 252, just past the floor's 250; the white strip from 244 to 254
    // covers the excess.
    for (int row = 0; row < 7; ++row) {
        double y0 = row * 36, h = 36;
        for (double x = std::floor(e.x0 / 64) * 64; x < e.x1; x += 64) {
            long col = static_cast<long>(std::floor(x / 64));
            // Comparing with 0 also holds for negative columns: column -3 in row 1 sums to -2 and
            // is painted.
            if ((col + row) % 2 == 0) {
                cairo_rectangle(cr, x, y0, 64, h);
                fill(cr, t.floorB);
            }
        }
    }
    cairo_rectangle(cr, e.x0, 0, w, 250);
    // The shade is strongest at the bottom edge and fades out towards the wall. The context holds
    // its own reference once the source is set, so the local one can be released after the fill.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, 250);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.35, 0.24, 0.3, 0.12);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.35, 0.24, 0.3, 0.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_rectangle(cr, e.x0, 244, w, 10);
    fill(cr, pal::kWhite);
    cairo_rectangle(cr, e.x0, 242, w, 2);
    fill(cr, withAlpha(pal::kInk, 0.25));

    shopWindow(cr, 50, 440, 190, 200, t.evening);
    // shelf with candy jars on the right
    roundedRect(cr, 790, 462, 210, 14, 5);
    fillOutlined(cr, pal::kWood, 2);
    // The jars' base at 476 is the shelf's top, 462 + 14.
    candyJar(cr, 835, 476, pal::kCherry, 1);
    candyJar(cr, 900, 476, pal::kMint, 2);
    candyJar(cr, 965, 476, pal::kLavender, 3);
    awning(cr, e, t.awningA, 736);
}

void outdoors(cairo_t* cr, Extent e) {
    const double w = e.x1 - e.x0;
    cairo_rectangle(cr, e.x0, 0, w, kDesignH);
    fillGradient(cr, 200, rgb(0xe8f7ff), kDesignH, rgb(0x8fd3f0), 0);
    // sunburst behind the title
    cairo_save(cr);
    cairo_translate(cr, 750, 565);
    // Each ray is 7.5 degrees wide on a 15 degree step, so rays and gaps are equal.
    for (int i = 0; i < 24; ++i) {
        cairo_move_to(cr, 0, 0);
        cairo_arc(cr, 0, 0, 900, i * M_PI / 12, i * M_PI / 12 + M_PI / 24);
        cairo_close_path(cr);
        fill(cr, withAlpha(pal::kWhite, 0.16));
    }
    cairo_restore(cr);
    cloud(cr, 130, 640, 1.3, 0.95);
    cloud(cr, 420, 700, 0.9, 0.9);
    cloud(cr, 960, 420, 1.0, 0.85);
    cloud(cr, 560, 520, 0.7, 0.8);
    // hills and the park path the counter stands on
    cairo_move_to(cr, e.x0, 170);
    // Only the outer ends follow e. A wider picture stretches the outer slopes, while the joint of
    // the two curves at (760, 300) stays in place.
    cairo_curve_to(cr, 250, 330, 520, 250, 760, 300);
    cairo_curve_to(cr, 900, 330, 1000, 280, e.x1, 300);
    cairo_line_to(cr, e.x1, 0);
    cairo_line_to(cr, e.x0, 0);
    cairo_close_path(cr);
    fill(cr, rgb(0xa6e09a));
    cairo_move_to(cr, e.x0, 120);
    cairo_curve_to(cr, 300, 230, 700, 170, e.x1, 220);
    cairo_line_to(cr, e.x1, 0);
    cairo_line_to(cr, e.x0, 0);
    cairo_close_path(cr);
    fill(cr, rgb(0x8fd48a));
    cairo_rectangle(cr, e.x0, 0, w, 110);
    fill(cr, rgb(0xf6e3cf));
    for (double x = std::floor(e.x0 / 80) * 80; x < e.x1; x += 80) {
        roundedRect(cr, x + 6, 14, 68, 34, 10);
        fill(cr, rgb(0xeed3bb));
        roundedRect(cr, x + 46, 60, 68, 34, 10);
        fill(cr, rgb(0xeed3bb));
    }
    // Lies over the path's upper edge at 110.
    cairo_rectangle(cr, e.x0, 108, w, 6);
    fill(cr, pal::kWhite);
    // bunting over the scene
    for (double x = e.x0; x < e.x1; x += 56) {
        // The row of flags sags by half a sine wave, from 760 at the left end to 742 in the
        // middle.
        double y = 760 - 18 * std::sin((x - e.x0) / w * M_PI);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 40, y - 2);
        cairo_line_to(cr, x + 20, y - 36);
        cairo_close_path(cr);
        const Rgba flags[] = {pal::kStrawberry, pal::kMint, pal::kMango, pal::kLavender};
        // Counting from e.x0 keeps the index from going negative, as a count from design zero
        // would. The flag 280 units along is number 5 and takes colour 1, mint.
        fill(cr, flags[static_cast<long>((x - e.x0) / 56) % 4]);
    }
}

// A counter: front panel, glass display and worktop. y values are the panel's top, the
// worktop's front edge top and the worktop's back edge, around the canvas centre.
void counter(cairo_t* cr, double halfW, double bottom, double panelTop, double topBack,
             bool tubsInside) {
    // The worktop's front edge runs from panelTop to panelTop + 20 and the top surface ends at
    // topBack, so topBack has to lie well above panelTop + 20 for the surface to show.
    shadow(cr, 0, bottom + 4, halfW + 10, 10, 0.2);
    // front panel with candy stripes
    roundedRect(cr, -halfW + 8, bottom, 2 * halfW - 16, panelTop - bottom + 6, 10);
    fill(cr, rgb(0xfff1e4));
    cairo_save(cr);
    roundedRect(cr, -halfW + 8, bottom, 2 * halfW - 16, panelTop - bottom + 6, 10);
    cairo_clip(cr);
    for (double x = -halfW; x < halfW; x += 40) {
        cairo_rectangle(cr, x, bottom, 20, panelTop - bottom + 6);
        fill(cr, rgb(0xffd6e2));
    }
    cairo_rectangle(cr, -halfW, bottom, 2 * halfW, 16);
    fill(cr, rgb(0xf2a7bf));
    cairo_restore(cr);
    // The outline waits until the clip is lifted, since the clip would cut off the outer half of
    // the stroke.
    roundedRect(cr, -halfW + 8, bottom, 2 * halfW - 16, panelTop - bottom + 6, 10);
    setColor(cr, darker(rgb(0xf2a7bf), 0.5));
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
    // glass display in the middle
    const double gx = 74, gy0 = bottom + 46, gy1 = panelTop - 2;
    roundedRect(cr, -gx, gy0, 2 * gx, gy1 - gy0, 12);
    fillOutlined(cr, rgb(0xe3f5fb), rgb(0x6aa9bf), kLine);
    roundedRect(cr, -gx + 6, gy0 + 6, 2 * gx - 12, 10, 4);
    fill(cr, rgb(0xc5e7f2));
    if (tubsInside)
        for (int k = 1; k <= 3; ++k) {
            cairo_save(cr);
            // Puts the three tubs at x -40, 0 and 40. They come before the light streak, so they
            // appear behind the glass.
            cairo_translate(cr, -40 + (k - 1) * 40, gy0 + 34);
            drawTub(cr, k);
            cairo_restore(cr);
        }
    cairo_save(cr);
    roundedRect(cr, -gx, gy0, 2 * gx, gy1 - gy0, 12);
    cairo_clip(cr);
    cairo_move_to(cr, -gx + 20, gy0);
    cairo_line_to(cr, -gx + 50, gy1);
    cairo_line_to(cr, -gx + 66, gy1);
    cairo_line_to(cr, -gx + 36, gy0);
    cairo_close_path(cr);
    fill(cr, withAlpha(pal::kWhite, 0.45));
    cairo_restore(cr);
    // worktop: the top seen from slightly above, then its front edge
    roundedRect(cr, -halfW, panelTop + 10, 2 * halfW, topBack - panelTop - 10, 14);
    fillOutlined(cr, rgb(0xfff8ef), rgb(0xc7a58d), kLine);
    // The edge overlaps the lowest 10 units of the top surface and the highest 6 of the panel,
    // hiding both joins. On the serving counter the surface is left visible from 42 to 75.
    roundedRect(cr, -halfW - 4, panelTop, 2 * halfW + 8, 20, 10);
    fillGradient(cr, panelTop, rgb(0xe98eab), panelTop + 20, rgb(0xf7b3c8), kLine);
    roundedRect(cr, -halfW + 10, panelTop + 13, 2 * halfW - 20, 4, 2);
    fill(cr, withAlpha(pal::kWhite, 0.5));
}

}  // namespace

void paintShop(Canvas& c, int variant) {
    Extent e = designMapping(c);
    if (variant == 0)
        outdoors(c.cr(), e);
    else
        interior(c.cr(), e, theme(variant));
}

// Expects a context already in y-up design units, with x0..x1 as the range to fill.
void drawSweetBackdrop(cairo_t* cr, double x0, double x1) {
    cairo_rectangle(cr, x0, 0, x1 - x0, kDesignH);
    fillGradient(cr, 0, rgb(0xffd9e6), kDesignH, rgb(0xc7ecf7), 0);
    cairo_save(cr);
    cairo_translate(cr, 512, 340);
    for (int i = 0; i < 28; ++i) {
        cairo_move_to(cr, 0, 0);
        cairo_arc(cr, 0, 0, 1000, i * M_PI / 14, i * M_PI / 14 + M_PI / 28);
        cairo_close_path(cr);
        fill(cr, withAlpha(pal::kWhite, 0.22));
    }
    cairo_restore(cr);
    const Rgba colours[] = {pal::kStrawberry, pal::kMint, pal::kMango, pal::kLavender, pal::kAqua};
    for (int i = 0; i < 70; ++i) {
        // The wrapped multiples spread the sprinkles without a random source, so the picture is
        // the same on each run: sprinkle 8 has x = 1100 - 1024 = 76 and y = 754.4.
        double x = std::fmod(i * 137.5, 1024), y = std::fmod(i * 89.3 + 40, 768);
        double a = i * 0.9;
        cairo_move_to(cr, x - 6 * std::cos(a), y - 6 * std::sin(a));
        cairo_line_to(cr, x + 6 * std::cos(a), y + 6 * std::sin(a));
        setColor(cr, withAlpha(colours[i % 5], 0.55));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    cloud(cr, 90, 40, 1.6);
    cloud(cr, 330, 10, 1.3);
    cloud(cr, 640, 30, 1.5);
    cloud(cr, 940, 20, 1.7);
}

void paintChooseBackground(Canvas& c, int) {
    Extent e = designMapping(c);
    drawSweetBackdrop(c.cr(), e.x0, e.x1);
}

void paintVeil(Canvas& c, int) {
    cairo_rectangle(c.cr(), 0, 0, c.width(), c.height());
    fill(c.cr(), rgb(0x000000));
}

// At width 600 halfW is 294. The front edge adds 4 on each side, which makes 298 of the available
// 300 and leaves 2 for its stroke.
void paintServingCounter(Canvas& c, int) {
    c.centred();
    // 600 x 230 at (520, 115): worktop front edge at design y 137..157, back at 190; the
    // tubs (y 105) stand in the glass display and the coin spots (y 145) on the edge.
    counter(c.cr(), c.width() / 2.0 - 6, -112, 22, 75, false);
}

// The visible top surface runs from 35 + 20 = 55 to 82, which is design y 185 to 212 and so
// includes the machine's 195.
void paintTitleCounter(Canvas& c, int) {
    c.centred();
    // 600 x 240 at (330, 130): the title machine stands on the worktop at design y ~195.
    counter(c.cr(), c.width() / 2.0 - 6, -114, 35, 82, true);
}

// Drawn around the origin of the current transform, so a caller can place it by translating first.
void drawDustbin(cairo_t* cr) {
    shadow(cr, 0, -42, 34, 6, 0.25);
    cairo_move_to(cr, -27, 26);
    cairo_line_to(cr, -22, -40);
    cairo_curve_to(cr, -21, -44, -19, -45, -15, -45);
    cairo_line_to(cr, 15, -45);
    cairo_curve_to(cr, 19, -45, 21, -44, 22, -40);
    cairo_line_to(cr, 27, 26);
    cairo_close_path(cr);
    fillGradient(cr, -45, rgb(0x5fbfa8), 26, rgb(0x96e2cf), kLine);
    cairo_set_line_width(cr, 2);
    setColor(cr, withAlpha(rgb(0x2f8a76), 0.6));
    for (int i = -1; i <= 1; ++i) {
        // The ribs lean inwards, from 11 apart at the top to 9 at the bottom, to follow the
        // tapering body.
        cairo_move_to(cr, i * 11, 16);
        cairo_line_to(cr, i * 9, -34);
    }
    cairo_stroke(cr);
    shine(cr, -15, 4, 4, 18, 0.45);
    // lid and knob
    roundedRect(cr, -32, 24, 64, 12, 6);
    // The lid spans 24 to 36 and hides the body's upper edge at 26.
    fillOutlined(cr, rgb(0x7fd6c0), kLine);
    roundedRect(cr, -9, 35, 18, 8, 4);
    fillOutlined(cr, rgb(0x7fd6c0), kLine);
}

void paintDustbin(Canvas& c, int) {
    c.centred();
    drawDustbin(c.cr());
}

}  // namespace gen
