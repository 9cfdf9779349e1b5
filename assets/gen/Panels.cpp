// Panels family: the two end-of-day panels (level completed, game over) with room for the
// game's two text lines and three buttons, the info signs shown while an unwanted item is
// dragged, and the three order bubbles that hold an order picture and a patience meter.
#include <cmath>

#include "assets/gen/Canvas.h"
#include "assets/gen/Draw.h"
#include "assets/gen/Families.h"
#include "assets/gen/Figures.h"

namespace gen {

namespace {

// The panel is centred at design (512, 384); the game writes its coin line at (495, 440) and
// its score line at (495, 375), and puts buttons at (512, 285), (365, 185) and (665, 185).
constexpr double kCoinLineY = 440 - 384, kScoreLineY = 375 - 384, kLineX = 495 - 512;

void ribbon(cairo_t* cr, double y, double halfW, Rgba colour, const char* title) {
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, side * (halfW - 30), y + 14);
        cairo_line_to(cr, side * (halfW + 34), y + 14);
        cairo_line_to(cr, side * (halfW + 16), y - 8);
        cairo_line_to(cr, side * (halfW + 34), y - 30);
        cairo_line_to(cr, side * (halfW - 30), y - 30);
        cairo_close_path(cr);
        fillOutlined(cr, darker(colour, 0.2), kLine);
    }
    roundedRect(cr, -halfW, y - 22, 2 * halfW, 56, 14);
    fillGradient(cr, y - 22, darker(colour, 0.05), y + 34, lighter(colour, 0.2), kLine);
    text(cr, title, 0, y + 6,
         {.size = fitSize(cr, title, 44, 2 * halfW - 30),
          .fill = pal::kWhite,
          .outline = darker(colour, 0.6),
          .outlineWidth = 2.5,
          .shadowDrop = 2});
}

void textSlot(cairo_t* cr, double y) {
    roundedRect(cr, kLineX - 215, y - 26, 430, 52, 26);
    fillOutlined(cr, rgb(0xfff1dc), rgb(0xe3c9a8), 2);
}

void meltingCone(cairo_t* cr, double x, double y) {
    // a dropped cone whose scoop has melted into a puddle
    ellipse(cr, x - 22, y - 20, 34, 9);
    fillOutlined(cr, pal::kStrawberry, 2);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -1.2);
    cairo_scale(cr, 1.5, 1.5);
    drawCone(cr);
    drawLowerCream(cr, 1);
    cairo_restore(cr);
    circle(cr, x - 48, y - 16, 4);
    fillOutlined(cr, pal::kStrawberry, 1.5);
}

}  // namespace

void paintAlertPanel(Canvas& c, int variant) {
    c.centred();
    auto cr = c.cr();
    const bool won = variant == 1;
    const Rgba accent = won ? rgb(0x5fcf9f) : pal::kRaspberry;
    const double hw = c.width() / 2.0 - 40, hh = c.height() / 2.0 - 10;
    shadow(cr, 0, -hh + 6, hw + 20, 18, 0.3);
    roundedRect(cr, -hw, -hh, 2 * hw, 2 * hh - 40, 40);
    fillOutlined(cr, pal::kWhite, darker(accent, 0.5), kLine);
    roundedRect(cr, -hw + 12, -hh + 12, 2 * hw - 24, 2 * hh - 64, 30);
    fill(cr, pal::kCream);
    // scalloped trim under the ribbon
    for (double x = -hw + 40; x <= hw - 40; x += 30) {
        circle(cr, x, hh - 92, 11);
        fill(cr, withAlpha(accent, 0.35));
    }
    ribbon(cr, hh - 44, hw - 70, accent, won ? "Level Completed!" : "Game Over");
    textSlot(cr, kCoinLineY);
    textSlot(cr, kScoreLineY);
    cairo_save(cr);
    cairo_translate(cr, kLineX - 248, kCoinLineY);
    drawCoin(cr, 22);
    cairo_restore(cr);
    starPath(cr, kLineX - 248, kScoreLineY - 1, 23, 11);
    fillOutlined(cr, pal::kMango, rgb(0xc9851c), 2);
    if (won) {
        for (int i = 0; i < 3; ++i) {
            double x = (i - 1) * 60, y = 150 + (i == 1 ? 16 : 0);
            starPath(cr, x, y, i == 1 ? 30 : 24, i == 1 ? 14 : 11, (i - 1) * 0.2);
            fillOutlined(cr, pal::kMango, rgb(0xc9851c), kLine);
            shine(cr, x - 6, y + 6, 6, 5, 0.7);
        }
    } else {
        meltingCone(cr, -70, 150);
        text(cr, "Time's up!", 60, 150,
             {.size = 36, .fill = pal::kRaspberry, .outline = pal::kWhite, .outlineWidth = 2});
    }
}

// The pause card: the alert's board, smaller, with "Paused" on its ribbon and room below it for
// the Continue button the game puts there.
void paintPausePanel(Canvas& c, int /*variant*/) {
    c.centred();
    auto cr = c.cr();
    const Rgba accent = rgb(0xa48be6);
    const double hw = c.width() / 2.0 - 40, hh = c.height() / 2.0 - 10;
    shadow(cr, 0, -hh + 6, hw + 20, 18, 0.3);
    roundedRect(cr, -hw, -hh, 2 * hw, 2 * hh - 40, 40);
    fillOutlined(cr, pal::kWhite, darker(accent, 0.5), kLine);
    roundedRect(cr, -hw + 12, -hh + 12, 2 * hw - 24, 2 * hh - 64, 30);
    fill(cr, pal::kCream);
    for (double x = -hw + 40; x <= hw - 40; x += 30) {
        circle(cr, x, hh - 92, 11);
        fill(cr, withAlpha(accent, 0.35));
    }
    ribbon(cr, hh - 44, hw - 50, accent, "Paused");
}

void paintInfoSign(Canvas& c, int variant) {
    // At (625, 475), pointing down-left towards the dustbin at (400, 62).
    c.centred();
    auto cr = c.cr();
    const double hw = c.width() / 2.0 - 6, hh = c.height() / 2.0 - 14;
    cairo_move_to(cr, -hw + 40, -hh + 4);
    cairo_line_to(cr, -hw + 18, -hh - 12);
    cairo_line_to(cr, -hw + 70, -hh + 4);
    cairo_close_path(cr);
    fillOutlined(cr, pal::kWhite, pal::kRaspberry, kLine);
    roundedRect(cr, -hw, -hh + 2, 2 * hw, 2 * hh + 10, 22);
    fillOutlined(cr, pal::kWhite, pal::kRaspberry, 3);
    roundedRect(cr, -hw + 6, -hh + 8, 2 * hw - 12, 2 * hh - 2, 17);
    setColor(cr, withAlpha(pal::kRaspberry, 0.4));
    cairo_set_line_width(cr, 2);
    const double dash[] = {6, 5};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_save(cr);
    cairo_translate(cr, -hw + 42, 6);
    cairo_scale(cr, 0.62, 0.62);
    drawDustbin(cr);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, -hw + 52, 30);
    cairo_rotate(cr, 0.6);
    cairo_scale(cr, 0.55, 0.55);
    if (variant == 2) {
        drawStick(cr, 0);
    } else {
        drawCone(cr);
    }
    cairo_restore(cr);
    const char* top = variant == 2 ? "Nobody wants it?" : "Wrong cone?";
    text(cr, top, 32, 16, {.size = 26, .fill = pal::kRaspberry});
    text(cr, "Drop it in the bin!", 32, -16, {.size = 28, .fill = pal::kInk});
}

void paintOrderBubble(Canvas& c, int variant) {
    // Shown at 0.8 around (930, 220) with the order picture at (910, 235) and the meter at
    // (960, 226) on top: in canvas pixels the picture sits at (-25, 19) and the meter at
    // (37.5, 7.5). The tail points down to the customer's head.
    c.centred();
    auto cr = c.cr();
    const Rgba tints[] = {rgb(0xd9f7e6), rgb(0xe9f7c8), rgb(0xcdf1ee)};
    const Rgba rims[] = {rgb(0x5fbf8f), rgb(0x9cc44f), rgb(0x4fb3a8)};
    const Rgba tint = tints[(variant - 1) % 3], rim = rims[(variant - 1) % 3];
    const double x0 = -64, x1 = 66, y0 = -58, y1 = 92;
    auto outline = [&] {
        if (variant == 3) {
            // a cloud-edged bubble
            cairo_new_path(cr);
            const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
            const double rx = (x1 - x0) / 2 - 6, ry = (y1 - y0) / 2 - 6;
            for (int i = 0; i < 14; ++i) {
                double a0 = i * 2 * M_PI / 14, a1 = (i + 1) * 2 * M_PI / 14;
                double am = (a0 + a1) / 2;
                if (i == 0) cairo_move_to(cr, cx + rx * std::cos(a0), cy + ry * std::sin(a0));
                cairo_curve_to(
                    cr, cx + (rx + 14) * std::cos(am - 0.12), cy + (ry + 14) * std::sin(am - 0.12),
                    cx + (rx + 14) * std::cos(am + 0.12), cy + (ry + 14) * std::sin(am + 0.12),
                    cx + rx * std::cos(a1), cy + ry * std::sin(a1));
            }
            cairo_close_path(cr);
        } else {
            roundedRect(cr, x0, y0, x1 - x0, y1 - y0, variant == 1 ? 34 : 18);
        }
        cairo_move_to(cr, -16, y0 + 4);
        cairo_line_to(cr, -6, -96);
        cairo_line_to(cr, 14, y0 + 4);
        cairo_close_path(cr);
    };
    outline();
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    setColor(cr, pal::kWhite);
    cairo_set_line_width(cr, 8);
    cairo_stroke_preserve(cr);
    fill(cr, tint);
    outline();
    setColor(cr, rim);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // cover the seam between tail and bubble
    cairo_rectangle(cr, -14, y0 - 1, 26, 10);
    fill(cr, tint);
    if (variant == 2) {
        for (int i = 0; i < 8; ++i) {
            circle(cr, x0 + 14 + (i % 4) * 34, i < 4 ? y1 - 12 : y0 + 12, 3);
            fill(cr, withAlpha(rim, 0.5));
        }
    }
    shine(cr, x0 + 24, y1 - 22, 14, 8, 0.6);
    // a soft plate under the order picture
    ellipse(cr, -25, -28, 26, 7);
    fill(cr, withAlpha(rim, 0.25));
}

}  // namespace gen
