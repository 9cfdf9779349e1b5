// HUD family: the score, coin, clock and target badges (a round medallion with a pill that
// holds the game's white number label), the patience meter frame and bar, the served coin,
// the title screen's coin pile, the invisible hotspots and the demo arrow.
#include <cmath>

#include "assets/gen/Canvas.h"
#include "assets/gen/Draw.h"
#include "assets/gen/Families.h"
#include "assets/gen/Figures.h"

namespace gen {

namespace {

constexpr Rgba kPillTop = rgb(0xec7a9c);
constexpr Rgba kPillBottom = rgb(0xcf5680);
// The medallion's diameter of 54 overhangs the 38-high pill by 8 above and below. paintClockBadge
// also uses this radius to place its medallion, so a change here moves the clock.
constexpr double kMedallion = 27;

// A pill from x0 to x1 (y centred on 0) behind a medallion centred at mx.
void badge(cairo_t* cr, double x0, double x1, double mx) {
    roundedRect(cr, x0, -19, x1 - x0, 38, 19);
    fillGradient(cr, -19, kPillBottom, 19, kPillTop, 0);
    roundedRect(cr, x0, -19, x1 - x0, 38, 19);
    setColor(cr, pal::kWhite);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    setColor(cr, pal::kInk);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    // The gloss strip lies in the pill's upper half and is drawn before the medallion, which then
    // hides its left end.
    roundedRect(cr, x0 + 10, 5, x1 - x0 - 22, 8, 4);
    fill(cr, withAlpha(pal::kWhite, 0.25));
    circle(cr, mx, 0, kMedallion);
    setColor(cr, pal::kWhite);
    cairo_fill_preserve(cr);
    setColor(cr, pal::kInk);
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
}

}  // namespace

// The emblem is laid out for a radius of 21 and scaled by s = r / 21, so paintCoinBadge draws it
// at 1 and the pile's coin of radius 15 at about 0.71. The inner ring's width also follows r,
// while the outer rim keeps the fixed width kLine.
void drawCoin(cairo_t* cr, double r) {
    circle(cr, 0, 0, r);
    fillGradient(cr, -r, pal::kCoinDark, r, pal::kCoin, 0);
    circle(cr, 0, 0, r);
    setColor(cr, darker(pal::kCoinDark, 0.35));
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
    circle(cr, 0, 0, r * 0.74);
    setColor(cr, rgb(0xfff0a0));
    cairo_set_line_width(cr, r * 0.09);
    cairo_stroke(cr);
    // an embossed cone, the shop's mark
    const double s = r / 21;
    cairo_move_to(cr, -6 * s, 1 * s);
    cairo_line_to(cr, 0, -11 * s);
    cairo_line_to(cr, 6 * s, 1 * s);
    cairo_close_path(cr);
    fillOutlined(cr, rgb(0xf4b72c), darker(pal::kCoinDark, 0.3), 1.4 * s);
    // The scoop reaches down to y = -1.2 * s and the cone's top edge lies at 1 * s, so the scoop
    // has to come second to cover the middle of that edge.
    circle(cr, 0, 5 * s, 6.2 * s);
    fillOutlined(cr, rgb(0xffe37a), darker(pal::kCoinDark, 0.3), 1.4 * s);
    shine(cr, -r * 0.35, r * 0.4, r * 0.32, r * 0.22, 0.7);
}

void paintScoreBadge(Canvas& c, int) {
    c.centred();
    auto cr = c.cr();
    // The medallion sits on the picture's centre and the pill runs only to the right. Half the
    // picture's width must therefore hold 116 plus half the white stroke, or the pill's end is cut
    // off.
    badge(cr, -10, 116, 0);
    starPath(cr, 0, -1, 20, 9.5);
    fillOutlined(cr, pal::kMango, rgb(0xc9851c), 2);
    shine(cr, -5, 5, 5, 4, 0.7);
}

void paintCoinBadge(Canvas& c, int) {
    c.centred();
    auto cr = c.cr();
    badge(cr, -10, 122, 0);
    drawCoin(cr, 21);
}

void paintTargetBadge(Canvas& c, int) {
    c.centred();
    auto cr = c.cr();
    badge(cr, -10, 122, 0);
    const Rgba rings[] = {pal::kCherry, pal::kWhite, pal::kCherry, pal::kWhite};
    // Discs are painted from the largest down, each leaving a ring of the one before: radii 21,
    // 15.8, 10.6 and 5.4. Reversing the order would leave just the big cherry disc.
    for (int i = 0; i < 4; ++i) {
        circle(cr, 0, 0, 21 - i * 5.2);
        fill(cr, rings[i]);
    }
    circle(cr, 0, 0, 21);
    setColor(cr, darker(pal::kCherry, 0.4));
    cairo_set_line_width(cr, 1.8);
    cairo_stroke(cr);
    circle(cr, 0, 0, 3.5);
    fill(cr, pal::kCherry);
}

void paintClockBadge(Canvas& c, int) {
    c.centred();
    auto cr = c.cr();
    // Unlike the other badges, this one is laid out from the picture's edges: the medallion's left
    // side ends 5 inside the left edge and the pill stops 4 short of the right edge, which leaves
    // room for the strokes.
    const double mx = -c.width() / 2.0 + kMedallion + 5;
    badge(cr, mx - 10, c.width() / 2.0 - 4, mx);
    circle(cr, mx, 0, 20);
    fillOutlined(cr, pal::kSky, rgb(0x4f8fa8), 2.2);
    circle(cr, mx, 0, 16);
    fill(cr, pal::kWhite);
    setColor(cr, pal::kInk);
    cairo_set_line_width(cr, 1.4);
    // Ticks are 30 degrees apart and run from 13 to 15, inside the face of radius 16. Each move_to
    // starts a separate piece, so one stroke after the loop draws all twelve without joining them.
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        cairo_move_to(cr, mx + 13 * std::cos(a), 13 * std::sin(a));
        cairo_line_to(cr, mx + 15 * std::cos(a), 15 * std::sin(a));
    }
    cairo_stroke(cr);
    cairo_set_line_width(cr, 2.4);
    // The long hand points straight up and the short one a little below the right, so the clock
    // reads about four.
    cairo_move_to(cr, mx, 0);
    cairo_line_to(cr, mx, 10);
    cairo_move_to(cr, mx, 0);
    cairo_line_to(cr, mx + 7, -3);
    cairo_stroke(cr);
    circle(cr, mx, 0, 2);
    fill(cr, pal::kCherry);
}

void paintMeterFrame(Canvas& c, int) {
    c.centred();
    auto cr = c.cr();
    // The inset of 2 keeps the outline inside the picture. A corner radius of hw gives fully round
    // ends as long as the picture is at least as tall as it is wide.
    const double hw = c.width() / 2.0 - 2, hh = c.height() / 2.0 - 2;
    roundedRect(cr, -hw, -hh, 2 * hw, 2 * hh, hw);
    fillOutlined(cr, pal::kWhite, pal::kInk, 2);
    // The dark well is inset by 2 + 4 = 6 from the picture's edge, the same 6 that paintMeterBar
    // uses. With frame and bar pictures of equal size the bar covers the well exactly, so change
    // both insets together.
    roundedRect(cr, -hw + 4, -hh + 4, 2 * hw - 8, 2 * hh - 8, hw - 4);
    fill(cr, withAlpha(pal::kInk, 0.45));
}

void paintMeterBar(Canvas& c, int) {
    c.centred();
    auto cr = c.cr();
    // The bar is revealed from the bottom up, so a full meter shows green on top and an
    // almost empty one only the red bottom.
    const double hw = c.width() / 2.0 - 6, hh = c.height() / 2.0 - 6;
    roundedRect(cr, -hw, -hh, 2 * hw, 2 * hh, hw);
    // The gradient runs upwards from -hh, so offset 0 is the bottom: red there, amber at 35
    // percent of the height, green from 70 percent up.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, -hh, 0, hh);
    cairo_pattern_add_color_stop_rgb(g, 0.0, 0.93, 0.30, 0.36);
    cairo_pattern_add_color_stop_rgb(g, 0.35, 1.0, 0.78, 0.30);
    cairo_pattern_add_color_stop_rgb(g, 0.7, 0.56, 0.86, 0.45);
    cairo_pattern_add_color_stop_rgb(g, 1.0, 0.45, 0.82, 0.50);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this only gives up the one from
    // creation.
    cairo_pattern_destroy(g);
    roundedRect(cr, -hw + 2, -hh + 4, hw * 0.6, 2 * hh - 8, hw * 0.3);
    fill(cr, withAlpha(pal::kWhite, 0.35));
}

void paintCoin(Canvas& c, int) {
    c.centred();
    // The 2 units taken off the radius leave room for the rim's stroke. Only the width is used, so
    // a picture lower than it is wide would clip the coin.
    drawCoin(c.cr(), c.width() / 2.0 - 2);
}

void paintCoinPile(Canvas& c, int) {
    c.centred();
    auto cr = c.cr();
    shadow(cr, 0, -28, 42, 6, 0.22);
    // three short stacks and one coin leaning on them
    const double stacks[][3] = {{-22, -26, 3}, {2, -28, 5}, {24, -26, 2}};
    // Each entry is x, the base y and the number of coins. Coins go from the bottom up in steps of
    // 6, the height of their side, so each new one covers the face below and just the top face
    // stays open. The stack of five ends at -28 + 4 * 6 + 5 = 1.
    for (auto& s : stacks) {
        for (int i = 0; i < static_cast<int>(s[2]); ++i) {
            double y = s[1] + i * 6;
            cairo_rectangle(cr, s[0] - 14, y - 1, 28, 6);
            fill(cr, pal::kCoinDark);
            ellipse(cr, s[0], y - 1, 14, 4.5);
            fill(cr, darker(pal::kCoinDark, 0.2));
            ellipse(cr, s[0], y + 5, 14, 4.5);
            fillOutlined(cr, pal::kCoin, darker(pal::kCoinDark, 0.35), 1.5);
        }
    }
    cairo_save(cr);
    cairo_translate(cr, 22, 4);
    cairo_rotate(cr, -0.25);
    drawCoin(cr, 15);
    cairo_restore(cr);
    starPath(cr, -30, 20, 6, 2.4);
    fill(cr, pal::kWhite);
}

void paintHotspot(Canvas& c, int) {
    // Never shown by the game; faint so a debugging view can still see where it lies.
    auto cr = c.cr();
    cairo_rectangle(cr, 0, 0, c.width(), c.height());
    fill(cr, rgb(0xffffff, 0.18));
    // Half a unit of inset puts the line of width 1 wholly inside the picture's edge.
    cairo_rectangle(cr, 0.5, 0.5, c.width() - 1, c.height() - 1);
    setColor(cr, rgb(0x5a3e4e, 0.3));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void paintArrow(Canvas& c, int) {
    c.centred();
    auto cr = c.cr();
    // points down, at what lies below it
    auto path = [&] {
        cairo_move_to(cr, -11, 42);
        cairo_line_to(cr, 11, 42);
        cairo_line_to(cr, 11, -6);
        cairo_line_to(cr, 26, -6);
        cairo_line_to(cr, 0, -42);
        cairo_line_to(cr, -26, -6);
        cairo_line_to(cr, -11, -6);
        cairo_close_path(cr);
    };
    // Cairo drops the path after a stroke, so it is rebuilt for each pass. The white halo comes
    // first: the fill covers its inner half and the ink line takes 1 of the outer 3.5, which
    // leaves a white margin of 2.5.
    path();
    setColor(cr, pal::kWhite);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    path();
    fillGradient(cr, -42, rgb(0xd84c78), 42, rgb(0xff9ab8), 0);
    path();
    setColor(cr, pal::kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    shine(cr, -4, 22, 4, 14, 0.5);
}

}  // namespace gen
