// Buttons family: pill buttons that carry their word in Lobster Two with a small icon, the
// round sound button (on and off) and the two promotion icons for other games.
#include <cmath>
#include <iterator>

#include "assets/gen/Canvas.h"
#include "assets/gen/Draw.h"
#include "assets/gen/Families.h"
#include "assets/gen/Figures.h"

namespace gen {

namespace {

enum class Icon { Play, Next, Back, Home, Restart, Coin, Pause };

struct WordButton {
    const char* word;
    Rgba colour;
    Icon icon;
};

// Variant numbers as the manifest uses them.
const WordButton kButtons[] = {
    {"Play", rgb(0x5fcf9f), Icon::Play},     {"Next", rgb(0xffb648), Icon::Next},
    {"Back", rgb(0xa48be6), Icon::Back},     {"Home", pal::kRaspberry, Icon::Home},
    {"Next", rgb(0x5fcf9f), Icon::Next},     {"Restart", rgb(0xffb648), Icon::Restart},
    {"Home", rgb(0xa48be6), Icon::Home},     {"Free coins", pal::kRaspberry, Icon::Coin},
    {"Continue", rgb(0x5fcf9f), Icon::Play},
};

void arrowIcon(cairo_t* cr, double x, double y, double s, double dir) {
    cairo_move_to(cr, x - dir * 7 * s, y + 4 * s);
    cairo_line_to(cr, x, y + 4 * s);
    cairo_line_to(cr, x, y + 10 * s);
    cairo_line_to(cr, x + dir * 10 * s, y);
    cairo_line_to(cr, x, y - 10 * s);
    cairo_line_to(cr, x, y - 4 * s);
    cairo_line_to(cr, x - dir * 7 * s, y - 4 * s);
    cairo_close_path(cr);
}

void drawIcon(cairo_t* cr, Icon icon, double x, double y, double r, Rgba colour) {
    circle(cr, x, y, r);
    fillOutlined(cr, pal::kWhite, darker(colour, 0.55), 2);
    const double s = r / 16;
    const Rgba ink = darker(colour, 0.25);
    switch (icon) {
        case Icon::Play:
            cairo_move_to(cr, x - 5 * s, y + 9 * s);
            cairo_line_to(cr, x + 10 * s, y);
            cairo_line_to(cr, x - 5 * s, y - 9 * s);
            cairo_close_path(cr);
            fillOutlined(cr, ink, darker(colour, 0.6), 1.5);
            break;
        case Icon::Next:
        case Icon::Back:
            arrowIcon(cr, x + (icon == Icon::Next ? -1 : 1) * 1.5 * s, y, s,
                      icon == Icon::Next ? 1 : -1);
            fillOutlined(cr, ink, darker(colour, 0.6), 1.5);
            break;
        case Icon::Home:
            cairo_move_to(cr, x - 10 * s, y);
            cairo_line_to(cr, x, y + 10 * s);
            cairo_line_to(cr, x + 10 * s, y);
            cairo_line_to(cr, x + 7 * s, y);
            cairo_line_to(cr, x + 7 * s, y - 9 * s);
            cairo_line_to(cr, x - 7 * s, y - 9 * s);
            cairo_line_to(cr, x - 7 * s, y);
            cairo_close_path(cr);
            fillOutlined(cr, ink, darker(colour, 0.6), 1.5);
            roundedRect(cr, x - 2.5 * s, y - 9 * s, 5 * s, 7 * s, 1.5 * s);
            fill(cr, pal::kWhite);
            break;
        case Icon::Restart:
            cairo_new_path(cr);
            cairo_arc(cr, x, y, 8 * s, 0.5, 2 * M_PI - 0.3);
            setColor(cr, ink);
            cairo_set_line_width(cr, 3.5 * s);
            cairo_stroke(cr);
            cairo_move_to(cr, x + 8 * s * std::cos(-0.3) + 5 * s, y + 8 * s * std::sin(-0.3));
            cairo_line_to(cr, x + 8 * s * std::cos(-0.3) - 5 * s, y + 8 * s * std::sin(-0.3));
            cairo_line_to(cr, x + 8 * s * std::cos(-0.3), y + 8 * s * std::sin(-0.3) - 6 * s);
            cairo_close_path(cr);
            fill(cr, ink);
            break;
        case Icon::Pause:
            roundedRect(cr, x - 7 * s, y - 8 * s, 5 * s, 16 * s, 1.5 * s);
            roundedRect(cr, x + 2 * s, y - 8 * s, 5 * s, 16 * s, 1.5 * s);
            fillOutlined(cr, ink, darker(colour, 0.6), 1.5);
            break;
        case Icon::Coin:
            cairo_save(cr);
            cairo_translate(cr, x, y);
            drawCoin(cr, r - 3);
            cairo_restore(cr);
            break;
    }
}

// The shared pill: a darker lip below, the face with a gloss band, a soft outline.
void pillBase(cairo_t* cr, double w, double h, Rgba colour) {
    const double x = -w / 2 + 3, y = -h / 2 + 3, pw = w - 6, ph = h - 10;
    roundedRect(cr, x, y, pw, ph, ph / 2);
    fill(cr, darker(colour, 0.3));
    roundedRect(cr, x, y + 5, pw, ph, ph / 2);
    fillGradient(cr, y + 5, darker(colour, 0.06), y + 5 + ph, lighter(colour, 0.25), 0);
    roundedRect(cr, x + ph * 0.3, y + 5 + ph * 0.58, pw - ph * 0.6, ph * 0.26, ph * 0.13);
    fill(cr, withAlpha(pal::kWhite, 0.35));
    roundedRect(cr, x, y, pw, ph + 5, ph / 2);
    setColor(cr, darker(colour, 0.6));
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
}

}  // namespace

void paintWordButton(Canvas& c, int variant) {
    c.centred();
    auto cr = c.cr();
    const WordButton& b = kButtons[(variant - 1) % std::size(kButtons)];
    const double w = c.width(), h = c.height();
    pillBase(cr, w, h, b.colour);
    const double faceY = 3;  // centre of the face, which sits 5 px above the lip
    const double r = (h - 10) * 0.32;
    const double iconX = -w / 2 + 3 + (h - 10) / 2;
    drawIcon(cr, b.icon, iconX, faceY, r, b.colour);
    const double left = iconX + r + 4, right = w / 2 - 14;
    const double size = fitSize(cr, b.word, (h - 10) * 0.56, right - left);
    text(cr, b.word, (left + right) / 2, faceY,
         {.size = size,
          .fill = pal::kWhite,
          .outline = darker(b.colour, 0.6),
          .outlineWidth = 2.2,
          .shadowDrop = 1.5});
}

void paintSoundButton(Canvas& c, int on) {
    c.centred();
    auto cr = c.cr();
    const Rgba colour = on ? rgb(0x5fcf9f) : rgb(0xb4a7bd);
    const double r = c.width() / 2.0 - 3;
    circle(cr, 0, -2, r);
    fill(cr, darker(colour, 0.3));
    circle(cr, 0, 2, r - 1);
    fillGradient(cr, -r, darker(colour, 0.05), r, lighter(colour, 0.25), 0);
    circle(cr, 0, 0, r);
    setColor(cr, darker(colour, 0.6));
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
    shine(cr, -r * 0.35, r * 0.45, r * 0.35, r * 0.2, 0.5);
    // speaker
    cairo_move_to(cr, -20, 14);
    cairo_line_to(cr, -11, 14);
    cairo_line_to(cr, 1, 25);
    cairo_line_to(cr, 1, -5);
    cairo_line_to(cr, -11, 6);
    cairo_line_to(cr, -20, 6);
    cairo_close_path(cr);
    fillOutlined(cr, pal::kWhite, darker(colour, 0.6), 2);
    setColor(cr, pal::kWhite);
    cairo_set_line_width(cr, 3.5);
    if (on) {
        for (int i = 1; i <= 2; ++i) {
            cairo_new_path(cr);
            cairo_arc(cr, 2, 10, 8 * i, -0.8, 0.8);
            cairo_stroke(cr);
        }
    } else {
        cairo_move_to(cr, 8, 3);
        cairo_line_to(cr, 20, 17);
        cairo_move_to(cr, 20, 3);
        cairo_line_to(cr, 8, 17);
        setColor(cr, pal::kCherry);
        cairo_stroke(cr);
    }
    text(cr, on ? "On" : "Off", 0, -21,
         {.size = 20, .fill = pal::kWhite, .outline = darker(colour, 0.6), .outlineWidth = 1.8});
}

void paintPromoIcon(Canvas& c, int variant) {
    // two other games of ours: a donut shop (4) and a cupcake bakery (3)
    c.centred();
    auto cr = c.cr();
    const double half = c.width() / 2.0 - 4;
    const bool donut = variant == 4;
    const Rgba bg = donut ? rgb(0x8fd3f0) : rgb(0xffe27a);
    roundedRect(cr, -half, -half, 2 * half, 2 * half, 28);
    fillGradient(cr, -half, darker(bg, 0.1), half, lighter(bg, 0.3), 0);
    roundedRect(cr, -half, -half, 2 * half, 2 * half, 28);
    setColor(cr, pal::kWhite);
    cairo_set_line_width(cr, 5);
    cairo_stroke_preserve(cr);
    setColor(cr, pal::kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (donut) {
        circle(cr, 0, 12, 34);
        circle(cr, 0, 12, 12);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        fillOutlined(cr, pal::kWafer, kLine);
        cairo_move_to(cr, -31, 12);
        for (int i = 0; i <= 12; ++i) {
            double a = M_PI + i * M_PI / 12 * 2;
            double rr = 31 + ((i % 2) ? -3 : 2);
            cairo_line_to(cr, rr * std::cos(a), 12 + rr * std::sin(a) * 0.98);
        }
        cairo_close_path(cr);
        circle(cr, 0, 12, 14);
        fillOutlined(cr, pal::kStrawberry, kLine);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        const Rgba s[] = {pal::kWhite, pal::kMango, pal::kMint};
        cairo_set_line_width(cr, 3);
        for (int i = 0; i < 9; ++i) {
            double a = i * 0.7, rr = 22;
            setColor(cr, s[i % 3]);
            cairo_move_to(cr, rr * std::cos(a * 2.3), 12 + rr * std::sin(a * 2.3));
            cairo_line_to(cr, rr * std::cos(a * 2.3) + 4, 12 + rr * std::sin(a * 2.3) + 2);
            cairo_stroke(cr);
        }
    } else {
        cairo_move_to(cr, -26, 0);
        cairo_line_to(cr, -19, -30);
        cairo_line_to(cr, 19, -30);
        cairo_line_to(cr, 26, 0);
        cairo_close_path(cr);
        fillOutlined(cr, pal::kLavender, kLine);
        for (int i = -2; i <= 2; ++i) {
            cairo_move_to(cr, i * 9, -1);
            cairo_line_to(cr, i * 7, -29);
        }
        setColor(cr, darker(pal::kLavender, 0.35));
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
        circle(cr, -14, 8, 15);
        circle(cr, 14, 8, 15);
        circle(cr, 0, 20, 18);
        fillOutlined(cr, pal::kCream, rgb(0xc9a76e), kLine);
        circle(cr, 0, 42, 8);
        fillOutlined(cr, pal::kCherry, kLine);
    }
    roundedRect(cr, -half + 8, -half + 6, 2 * half - 16, 26, 13);
    fillOutlined(cr, pal::kRaspberry, kLine);
    text(cr, "More games", 0, -half + 19,
         {.size = 17,
          .fill = pal::kWhite,
          .outline = darker(pal::kRaspberry, 0.6),
          .outlineWidth = 1.5});
}

// The pause button in the view's corner: a round badge with two bars, drawn at its size in
// points on every screen, so a finger always finds it.
void paintPauseButton(Canvas& c, int /*variant*/) {
    c.centred();
    auto cr = c.cr();
    const double r = c.width() / 2.0 - 3;
    const Rgba colour = rgb(0xa48be6);
    circle(cr, 0, -1.5, r);
    fill(cr, darker(colour, 0.3));
    circle(cr, 0, 1, r - 1);
    fillGradient(cr, -r, darker(colour, 0.06), r, lighter(colour, 0.25), 0);
    circle(cr, 0, 0.5, r - 1);
    setColor(cr, darker(colour, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    drawIcon(cr, Icon::Pause, 0, 1, r * 0.62, colour);
}

}  // namespace gen
