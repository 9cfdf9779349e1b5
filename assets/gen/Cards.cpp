// Cards family: the three machine cards of the machine choice (the ice-cream machine, the
// candy machine, a "coming soon" silhouette) and that screen's title banner.
#include <cmath>

#include "assets/gen/Canvas.h"
#include "assets/gen/Draw.h"
#include "assets/gen/Families.h"
#include "assets/gen/Figures.h"

namespace gen {

namespace {

struct Card {
    const char* title;
    const char* footer;
    Rgba colour;
};

const Card kCards[] = {
    {"Ice Cream", "Days 1 - 15", rgb(0x7fd3d9)},
    {"Candy Machine", "Days 16 - 30", rgb(0xb89be8)},
    {"Coming Soon", "More to come!", rgb(0xb9b2c4)},
};

}  // namespace

void paintMachineCard(Canvas& c, int card) {
    c.centred();
    auto cr = c.cr();
    const Card& k = kCards[(card - 1) % 3];
    const double hw = c.width() / 2.0 - 6, hh = c.height() / 2.0 - 6;
    shadow(cr, 0, -hh + 2, hw, 10, 0.3);
    roundedRect(cr, -hw, -hh, 2 * hw, 2 * hh, 30);
    fillOutlined(cr, pal::kWhite, darker(k.colour, 0.55), kLine);
    roundedRect(cr, -hw + 10, -hh + 10, 2 * hw - 20, 2 * hh - 20, 22);
    fillGradient(cr, -hh, darker(k.colour, 0.1), hh, lighter(k.colour, 0.45), 0);
    // rays behind the machine
    cairo_save(cr);
    roundedRect(cr, -hw + 10, -hh + 10, 2 * hw - 20, 2 * hh - 20, 22);
    cairo_clip(cr);
    for (int i = 0; i < 16; ++i) {
        cairo_move_to(cr, 0, 10);
        cairo_arc(cr, 0, 10, 400, i * M_PI / 8, i * M_PI / 8 + M_PI / 16);
        cairo_close_path(cr);
        fill(cr, withAlpha(pal::kWhite, 0.18));
    }
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, 0);
    cairo_scale(cr, 0.56, 0.56);
    if (card == 1) {
        // the machine at work: a finished cone at each place
        drawIceCreamMachine(cr);
        const double placeX[] = {-44, 0, 45};
        for (int p = 0; p < 3; ++p) {
            cairo_save(cr);
            cairo_translate(cr, placeX[p], -186);
            drawCone(cr);
            drawLowerCream(cr, p + 1);
            drawUpperCream(cr, 3 - p);
            cairo_restore(cr);
        }
        cairo_translate(cr, -2, -5);
        drawMachineEyes(cr, 1);
    } else if (card == 2) {
        // coated sticks in the holder, a cone in the bay
        drawCandyMachine(cr);
        const double stickX[] = {-36, 2, 35};
        for (int p = 0; p < 3; ++p) {
            cairo_save(cr);
            cairo_translate(cr, stickX[p], -190);
            drawStick(cr, p + 1);
            cairo_restore(cr);
        }
        cairo_save(cr);
        cairo_translate(cr, 0, -19);
        drawCone(cr);
        drawLowerCream(cr, 1);
        drawUpperCream(cr, 2);
        cairo_restore(cr);
        cairo_translate(cr, 0, 131);
        cairo_scale(cr, 0.9, 0.9);
        drawMachineEyes(cr, 1);
    } else {
        cairo_push_group(cr);
        drawIceCreamMachine(cr);
        cairo_pattern_t* shape = cairo_pop_group(cr);
        setColor(cr, rgb(0x8d8499));
        cairo_mask(cr, shape);
        cairo_pattern_destroy(shape);
    }
    cairo_restore(cr);
    if (card == 3) {
        text(cr, "?", 0, 10,
             {.size = 130, .fill = pal::kWhite, .outline = rgb(0x6d647a), .outlineWidth = 4});
    }
    // title banner and footer pill
    roundedRect(cr, -hw + 18, hh - 72, 2 * hw - 36, 52, 26);
    fillOutlined(cr, pal::kWhite, darker(k.colour, 0.55), kLine);
    text(cr, k.title, 0, hh - 46,
         {.size = fitSize(cr, k.title, 38, 2 * hw - 70), .fill = darker(k.colour, 0.45)});
    roundedRect(cr, -hw + 50, -hh + 22, 2 * hw - 100, 40, 20);
    fillOutlined(cr, darker(k.colour, 0.25), kLine);
    text(cr, k.footer, 0, -hh + 42,
         {.size = fitSize(cr, k.footer, 26, 2 * hw - 120), .fill = pal::kWhite});
}

void paintChooseTitle(Canvas& c, int) {
    c.centred();
    auto cr = c.cr();
    const double hw = c.width() / 2.0 - 40, hh = c.height() / 2.0 - 14;
    const Rgba colour = pal::kRaspberry;
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, side * (hw - 20), hh - 22);
        cairo_line_to(cr, side * (hw + 36), hh - 22);
        cairo_line_to(cr, side * (hw + 18), -4);
        cairo_line_to(cr, side * (hw + 36), -hh - 4);
        cairo_line_to(cr, side * (hw - 20), -hh - 4);
        cairo_close_path(cr);
        fillOutlined(cr, darker(colour, 0.2), kLine);
    }
    roundedRect(cr, -hw, -hh + 4, 2 * hw, 2 * hh - 4, 18);
    fillGradient(cr, -hh, darker(colour, 0.05), hh, lighter(colour, 0.2), kLine);
    text(cr, "Choose your machine", 0, 2,
         {.size = fitSize(cr, "Choose your machine", 50, 2 * hw - 40),
          .fill = pal::kWhite,
          .outline = darker(colour, 0.6),
          .outlineWidth = 2.5,
          .shadowDrop = 2});
}

}  // namespace gen
