// Signs family: the game title "Gelarion" and the day signs "Day 1" ... "Day 30" with the
// day's target (the first machine's days 1-15, the candy machine's 16-30 in its lilac).
#include <cmath>
#include <string>

#include "assets/gen/Canvas.h"
#include "assets/gen/Draw.h"
#include "assets/gen/Families.h"
#include "assets/gen/Figures.h"

namespace gen {

namespace {

// Customers to serve on a day; the candy machine's day d plays the first machine's d - 15.
int dayTarget(int day) {
    const int d = day > 15 ? day - 15 : day;
    const int early[] = {6, 10, 15};
    return d <= 3 ? early[d - 1] : 5 * d;
}

void sprinkle(cairo_t* cr, double x, double y, double a, Rgba c) {
    cairo_move_to(cr, x - 5 * std::cos(a), y - 5 * std::sin(a));
    cairo_line_to(cr, x + 5 * std::cos(a), y + 5 * std::sin(a));
    setColor(cr, c);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

}  // namespace

void paintGameTitle(Canvas& c, int) {
    c.centred();
    auto cr = c.cr();
    const Rgba colours[] = {pal::kStrawberry, pal::kMint, pal::kMango, pal::kLavender, pal::kAqua};
    for (int i = 0; i < 16; ++i) {
        double a = i * 2.4, r = 160 + (i % 3) * 25;
        sprinkle(cr, r * std::cos(a) * 1.25, r * std::sin(a) * 0.45 + 8, a * 1.7, colours[i % 5]);
    }
    // a ribbon under the word
    roundedRect(cr, -140, -88, 280, 40, 20);
    fillOutlined(cr, pal::kMint, kLine);
    text(
        cr, "Ice Cream Counter", 0, -68,
        {.size = 26, .fill = pal::kWhite, .outline = darker(pal::kMint, 0.6), .outlineWidth = 1.8});
    // the word in three layers: ink rim, white rim, strawberry fill
    const std::string word = "Gelarion";
    const double size = fitSize(cr, word, 112, c.width() - 70);
    text(cr, word, 0, 22,
         {.size = size,
          .fill = pal::kInk,
          .outline = pal::kInk,
          .outlineWidth = 9,
          .shadowDrop = 6});
    text(cr, word, 0, 22,
         {.size = size, .fill = pal::kWhite, .outline = pal::kWhite, .outlineWidth = 6});
    text(cr, word, 0, 22, {.size = size, .fill = rgb(0xf06f9c)});
    shine(cr, -120, 48, 30, 8, 0.45);
    // a cone leaning on the last letter
    cairo_save(cr);
    cairo_translate(cr, 208, 40);
    cairo_rotate(cr, -0.3);
    cairo_scale(cr, 1.1, 1.1);
    drawCone(cr);
    drawLowerCream(cr, 2);
    drawUpperCream(cr, 1);
    cairo_restore(cr);
}

void paintDaySign(Canvas& c, int day) {
    c.centred();
    auto cr = c.cr();
    const bool candy = day > 15;
    const Rgba frame = candy ? rgb(0xa98ae0) : pal::kRaspberry;
    const double hw = c.width() / 2.0 - 8, hh = c.height() / 2.0 - 8;
    shadow(cr, 0, -hh, hw, 12, 0.3);
    roundedRect(cr, -hw, -hh, 2 * hw, 2 * hh, 40);
    fillOutlined(cr, frame, kLine);
    // candy-striped frame
    cairo_save(cr);
    roundedRect(cr, -hw, -hh, 2 * hw, 2 * hh, 40);
    cairo_clip(cr);
    for (double x = -hw - 2 * hh; x < hw; x += 36) {
        cairo_move_to(cr, x, -hh);
        cairo_line_to(cr, x + 18, -hh);
        cairo_line_to(cr, x + 18 + 2 * hh, hh);
        cairo_line_to(cr, x + 2 * hh, hh);
        cairo_close_path(cr);
        fill(cr, withAlpha(pal::kWhite, 0.35));
    }
    cairo_restore(cr);
    roundedRect(cr, -hw + 16, -hh + 16, 2 * hw - 32, 2 * hh - 32, 28);
    fillOutlined(cr, pal::kCream, darker(frame, 0.4), 2);
    const std::string title = "Day " + std::to_string(day);
    text(cr, title, 0, 26,
         {.size = 92, .fill = frame, .outline = pal::kWhite, .outlineWidth = 4, .shadowDrop = 4});
    const std::string goal = "Serve " + std::to_string(dayTarget(day)) + " customers";
    text(cr, goal, 0, -52, {.size = 30, .fill = pal::kInk});
    // a cone or a stick in each lower corner
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, side * (hw - 48), -hh + 62);
        cairo_rotate(cr, side * -0.25);
        if (candy) {
            drawStick(cr, side < 0 ? 1 : 3);
        } else {
            drawCone(cr);
            drawLowerCream(cr, side < 0 ? 1 : 3);
        }
        cairo_restore(cr);
    }
}

}  // namespace gen
