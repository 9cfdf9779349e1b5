// Machine family: the ice-cream machine (first serving machine), the candy machine (second),
// the blinking eye frames both wear, and the title screen's machine frames. Every feature the
// game touches is drawn where its design point falls: handles, cone places, cone stack, tubs,
// chocolate pots and stick places (machine centre at (520, 405) in both serving scenes).
#include <cmath>

#include "assets/gen/Canvas.h"
#include "assets/gen/Draw.h"
#include "assets/gen/Families.h"
#include "assets/gen/Figures.h"

namespace gen {

namespace {

// The eyes sit on this cream face panel, so a lid drawn in it closes over the eye.
constexpr Rgba kFacePanel = rgb(0xfff8ec);
constexpr double kEyeGap = 30;  // eye centres at -30 and +30 inside the eye picture

void facePanel(cairo_t* cr, double x, double y, double w, double h, double eyesY, double eyeScale) {
    roundedRect(cr, x, y, w, h, 24);
    fillOutlined(cr, kFacePanel, rgb(0x9d8aa0), kLine);
    const double cx = x + w / 2;
    ellipse(cr, cx - 34 * eyeScale - 28, eyesY - 30 * eyeScale, 12, 7);
    fill(cr, withAlpha(pal::kStrawberry, 0.55));
    ellipse(cr, cx + 34 * eyeScale + 28, eyesY - 30 * eyeScale, 12, 7);
    fill(cr, withAlpha(pal::kStrawberry, 0.55));
    // smile
    const double sy = eyesY - 40 * eyeScale;
    cairo_move_to(cr, cx - 16, sy);
    cairo_curve_to(cr, cx - 8, sy - 11, cx + 8, sy - 11, cx + 16, sy);
    cairo_close_path(cr);
    fillOutlined(cr, rgb(0xe0607f), pal::kInk, 2.2);
}

// A round handle that shows the lower cream it dispenses.
void creamKnob(cairo_t* cr, double x, double y, double r, int kind) {
    circle(cr, x, y, r);
    fillOutlined(cr, pal::kWhite, rgb(0x8c7b8c), 2.2);
    const Rgba ring[] = {pal::kStrawberry, pal::kMint, pal::kChocolate};
    circle(cr, x, y, r - 2.5);
    setColor(cr, ring[(kind - 1) % 3]);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_save(cr);
    const double s = r / 28;
    cairo_translate(cr, x, y - 16 * s);
    cairo_scale(cr, s, s);
    drawLowerCream(cr, kind);
    cairo_restore(cr);
}

void glassTube(cairo_t* cr, double x, double y, double w, double h) {
    roundedRect(cr, x, y, w, h, 14);
    fill(cr, rgb(0xeaf8fc, 0.85));
}

void glassTubeFront(cairo_t* cr, double x, double y, double w, double h) {
    roundedRect(cr, x, y, w, h, 14);
    fill(cr, withAlpha(pal::kWhite, 0.18));
    roundedRect(cr, x, y, w, h, 14);
    setColor(cr, rgb(0x6aa9bf));
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
    shine(cr, x + w * 0.25, y + h * 0.6, 3.5, h * 0.3, 0.6);
    roundedRect(cr, x - 3, y + h - 6, w + 6, 10, 5);
    fillOutlined(cr, pal::kRaspberry, kLine);
    roundedRect(cr, x - 3, y - 4, w + 6, 10, 5);
    fillOutlined(cr, pal::kRaspberry, kLine);
}

// A stack of empty cones nested in a tube; the top cone's centre is (x, topY).
void coneStack(cairo_t* cr, double x, double topY, double tubeBottom, double tubeTop) {
    glassTube(cr, x - 24, tubeBottom, 48, tubeTop - tubeBottom);
    cairo_save(cr);
    roundedRect(cr, x - 24, tubeBottom, 48, tubeTop - tubeBottom, 14);
    cairo_clip(cr);
    for (int i = 3; i >= 0; --i) {
        cairo_save(cr);
        cairo_translate(cr, x, topY - i * 10);
        drawCone(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    glassTubeFront(cr, x - 24, tubeBottom, 48, tubeTop - tubeBottom);
}

void signBoard(cairo_t* cr, double x, double y, double w, double h, Rgba colour, const char* word,
               double size) {
    roundedRect(cr, x, y, w, h, h / 2);
    fillGradient(cr, y, darker(colour, 0.12), y + h, lighter(colour, 0.15), kLine);
    roundedRect(cr, x + 6, y + 6, w - 12, h - 12, h / 2 - 6);
    setColor(cr, withAlpha(pal::kWhite, 0.7));
    cairo_set_line_width(cr, 2);
    const double dash[] = {5, 5};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    text(cr, word, x + w / 2, y + h / 2 - 1,
         {.size = size,
          .fill = pal::kWhite,
          .outline = darker(colour, 0.55),
          .outlineWidth = 2.5,
          .shadowDrop = 2});
}

void basePlinth(cairo_t* cr, double halfW, double y) {
    shadow(cr, 0, y + 2, halfW + 16, 9, 0.25);
    roundedRect(cr, -halfW, y, 2 * halfW, 16, 8);
    fillOutlined(cr, rgb(0xf4eee8), rgb(0x9d8aa0), kLine);
}

}  // namespace

void drawMachineEyes(cairo_t* cr, int state, double lookX) {
    for (int side = -1; side <= 1; side += 2) {
        const double x = side * kEyeGap;
        if (state == 3) {
            cairo_move_to(cr, x - 14, 1);
            cairo_curve_to(cr, x - 7, -9, x + 7, -9, x + 14, 1);
            setColor(cr, pal::kInk);
            cairo_set_line_width(cr, 3.2);
            cairo_stroke(cr);
            cairo_set_line_width(cr, 2);
            cairo_move_to(cr, x - 12, -3);
            cairo_line_to(cr, x - 17, -8);
            cairo_move_to(cr, x + 12, -3);
            cairo_line_to(cr, x + 17, -8);
            cairo_stroke(cr);
            continue;
        }
        ellipse(cr, x, 0, 16, 19);
        fill(cr, pal::kWhite);
        circle(cr, x + lookX, -3, 9.5);
        fill(cr, pal::kInk);
        circle(cr, x + lookX + 3.5, 1.5, 3.4);
        fill(cr, pal::kWhite);
        circle(cr, x + lookX - 3, -7, 1.6);
        fill(cr, pal::kWhite);
        if (state == 2) {
            cairo_save(cr);
            ellipse(cr, x, 0, 16, 19);
            cairo_clip(cr);
            cairo_rectangle(cr, x - 20, -1, 40, 24);
            fill(cr, kFacePanel);
            cairo_restore(cr);
            cairo_move_to(cr, x - 16, -1);
            cairo_line_to(cr, x + 16, -1);
            setColor(cr, pal::kInk);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
        ellipse(cr, x, 0, 16, 19);
        setColor(cr, pal::kInk);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
}

void drawIceCreamMachine(cairo_t* cr) {
    // Design points relative to the machine's centre (520, 405): handles at y -110
    // (x -40, 3, 45), cone places at y -186 (x -44, 0, 45), eyes at (-2, -5), cone stack
    // at (-140, -140) with its top cone at (-142, -118).
    basePlinth(cr, 140, -240);
    roundedRect(cr, -125, -228, 250, 382, 36);
    fillGradient(cr, -228, rgb(0x6cc3cb), 154, rgb(0xaee8ea), kLine);
    shine(cr, -92, 40, 12, 90, 0.35);
    // the sign on top
    roundedRect(cr, -60, 148, 14, 18, 4);
    fillOutlined(cr, rgb(0xd9d2d8), 2);
    roundedRect(cr, 46, 148, 14, 18, 4);
    fillOutlined(cr, rgb(0xd9d2d8), 2);
    signBoard(cr, -114, 160, 228, 74, pal::kRaspberry, "Ice Cream", 40);
    // three glass tanks showing the creams inside
    const Rgba creams[] = {pal::kStrawberry, pal::kMint, pal::kChocolate};
    for (int k = 0; k < 3; ++k) {
        const double x = -70 + k * 70;
        roundedRect(cr, x - 27, 58, 54, 76, 24);
        fill(cr, rgb(0xeaf8fc));
        cairo_save(cr);
        roundedRect(cr, x - 27, 58, 54, 76, 24);
        cairo_clip(cr);
        cairo_move_to(cr, x - 30, 58);
        cairo_line_to(cr, x - 30, 100);
        cairo_curve_to(cr, x - 15, 110, x - 5, 92, x + 5, 102);
        cairo_curve_to(cr, x + 15, 110, x + 22, 96, x + 30, 102);
        cairo_line_to(cr, x + 30, 58);
        cairo_close_path(cr);
        fill(cr, creams[k]);
        cairo_restore(cr);
        roundedRect(cr, x - 27, 58, 54, 76, 24);
        setColor(cr, rgb(0x5f9fb2));
        cairo_set_line_width(cr, kLine);
        cairo_stroke(cr);
        shine(cr, x - 13, 110, 5, 14, 0.7);
        roundedRect(cr, x - 22, 50, 44, 12, 6);
        fillOutlined(cr, pal::kWhite, rgb(0x8c7b8c), 2);
    }
    facePanel(cr, -94, -74, 188, 116, -5, 1);
    // handle bar and the three cream handles
    roundedRect(cr, -80, -124, 160, 28, 14);
    fillOutlined(cr, rgb(0xe7e2ea), rgb(0x8c7b8c), kLine);
    const double knobX[] = {-40, 3, 45};
    for (int k = 0; k < 3; ++k) creamKnob(cr, knobX[k], -110, 16, k + 1);
    // cone bay with nozzles and the cone holder
    roundedRect(cr, -86, -224, 172, 94, 20);
    fillGradient(cr, -224, rgb(0x3f98a4), -130, rgb(0x5ab2bc), kLine);
    const double placeX[] = {-44, 0, 45};
    for (double x : placeX) {
        cairo_move_to(cr, x - 9, -130);
        cairo_line_to(cr, x - 5, -142);
        cairo_line_to(cr, x + 5, -142);
        cairo_line_to(cr, x + 9, -130);
        cairo_close_path(cr);
        fillOutlined(cr, rgb(0xdcdfe6), rgb(0x7d7f8c), 2);
        ellipse(cr, x, -206, 15, 4);
        fill(cr, rgb(0x2f7f8a));
    }
    roundedRect(cr, -90, -234, 180, 14, 7);
    fillOutlined(cr, rgb(0xe7e2ea), rgb(0x8c7b8c), kLine);
    for (int i = 0; i < 11; ++i) {
        roundedRect(cr, -80 + i * 15, -230, 9, 5, 2.5);
        fill(cr, rgb(0xb8b0bc));
    }
    // cone stack on the left, a jar of spoons on the right
    roundedRect(cr, -132, -140, 12, 22, 4);
    fillOutlined(cr, rgb(0xd9d2d8), 2);
    coneStack(cr, -142, -118, -176, -70);
    roundedRect(cr, 120, -150, 12, 22, 4);
    fillOutlined(cr, rgb(0xd9d2d8), 2);
    const Rgba spoon[] = {pal::kMint, pal::kStrawberry, pal::kMango, pal::kLavender};
    for (int i = 0; i < 4; ++i) {
        double x = 136 + i * 8, top = -92 - (i % 2) * 10;
        cairo_move_to(cr, x, -160);
        cairo_line_to(cr, x + (i - 1.5) * 3, top);
        setColor(cr, spoon[i]);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        ellipse(cr, x + (i - 1.5) * 3, top, 4.5, 6);
        fillOutlined(cr, spoon[i], 1.5);
    }
    glassTube(cr, 128, -178, 44, 66);
    glassTubeFront(cr, 128, -178, 44, 66);
}

void drawCandyMachine(cairo_t* cr) {
    // Design points relative to (520, 405): eyes at (0, 131) at 0.9, handles at y 37
    // (x -30, 3, 38), cone places at y -19 (x -36, 0, 35), cone stack (-122, 28), stick
    // jar (128, -4), chocolate pots at y -130 (x -31, 0, 35), stick places at y -190
    // (x -36, 2, 35).
    basePlinth(cr, 132, -240);
    roundedRect(cr, -110, -228, 220, 406, 36);
    fillGradient(cr, -228, rgb(0xa98ae0), 178, rgb(0xd7c3f5), kLine);
    shine(cr, -80, 60, 11, 100, 0.35);
    // lollipops and the sign
    for (int side = -1; side <= 1; side += 2) {
        const double x = side * 118;
        roundedRect(cr, x - 2.5, 150, 5, 50, 2.5);
        fillOutlined(cr, pal::kWhite, 1.5);
        circle(cr, x, 206, 20);
        fillOutlined(cr, side < 0 ? pal::kStrawberry : pal::kMint, kLine);
        cairo_set_line_width(cr, 3.5);
        setColor(cr, pal::kWhite);
        cairo_new_path(cr);
        for (double a = 0; a < 5 * M_PI; a += 0.2) {
            double r = 2 + a * 1.1;
            cairo_line_to(cr, x + r * std::cos(a * side), 206 + r * std::sin(a * side));
        }
        cairo_stroke(cr);
    }
    signBoard(cr, -92, 180, 184, 58, pal::kMint, "Candy", 36);
    facePanel(cr, -84, 86, 168, 88, 131, 0.9);
    // handle bar and handles
    roundedRect(cr, -66, 26, 132, 22, 11);
    fillOutlined(cr, rgb(0xe7e2ea), rgb(0x8c7b8c), kLine);
    const double knobX[] = {-30, 3, 38};
    for (int k = 0; k < 3; ++k) creamKnob(cr, knobX[k], 37, 13, k + 1);
    // cone bay
    roundedRect(cr, -64, -66, 128, 90, 18);
    fillGradient(cr, -66, rgb(0x7c5fb8), 24, rgb(0x9a7fd0), kLine);
    const double placeX[] = {-36, 0, 35};
    for (double x : placeX) {
        ellipse(cr, x, -42, 13, 3.5);
        fill(cr, rgb(0x5d4494));
    }
    roundedRect(cr, -68, -74, 136, 12, 6);
    fillOutlined(cr, rgb(0xe7e2ea), rgb(0x8c7b8c), kLine);
    // the three chocolate pots (milk, dark, white-pink) under their plaque
    const Rgba choc[] = {pal::kMilkChoc, pal::kDarkChoc, pal::kPinkChoc};
    const double potX[] = {-31, 0, 35};
    roundedRect(cr, -58, -152, 116, 8, 4);
    fillOutlined(cr, pal::kCream, rgb(0x9d8aa0), 2);
    for (int k = 0; k < 3; ++k) {
        const double x = potX[k];
        // a white bowl brimming with chocolate that drips over the rim
        cairo_move_to(cr, x - 14.5, -120);
        cairo_curve_to(cr, x - 14.5, -140, x - 10, -146, x, -146);
        cairo_curve_to(cr, x + 10, -146, x + 14.5, -140, x + 14.5, -120);
        cairo_close_path(cr);
        fillOutlined(cr, pal::kWhite, rgb(0x8c7b8c), 2);
        cairo_move_to(cr, x - 15, -121);
        cairo_curve_to(cr, x - 15, -110, x + 15, -110, x + 15, -121);
        cairo_line_to(cr, x + 14.2, -126);
        cairo_curve_to(cr, x + 12, -128, x + 11, -136, x + 8, -136);
        cairo_curve_to(cr, x + 5, -136, x + 5, -128, x + 3, -127);
        cairo_curve_to(cr, x - 2, -126, x - 4, -131, x - 7, -131);
        cairo_curve_to(cr, x - 10, -131, x - 11, -126, x - 14.2, -126);
        cairo_close_path(cr);
        fillOutlined(cr, choc[k], darker(choc[k], 0.5), 1.8);
        shine(cr, x - 5, -116, 5, 2, 0.6);
        shine(cr, x - 8, -138, 2.5, 4, 0.5);
    }
    roundedRect(cr, -46, -96, 92, 22, 11);
    fillOutlined(cr, pal::kMilkChoc, kLine);
    text(cr, "Chocolate", 0, -85,
         {.size = 17,
          .fill = pal::kWhite,
          .outline = darker(pal::kMilkChoc, 0.5),
          .outlineWidth = 1.2});
    // stick bay and holder
    roundedRect(cr, -68, -232, 136, 78, 18);
    fillGradient(cr, -232, rgb(0x7c5fb8), -154, rgb(0x9a7fd0), kLine);
    roundedRect(cr, -72, -238, 144, 14, 7);
    fillOutlined(cr, rgb(0xe7e2ea), rgb(0x8c7b8c), kLine);
    const double stickX[] = {-36, 2, 35};
    for (double x : stickX) {
        ellipse(cr, x, -229, 6, 2.5);
        fill(cr, rgb(0x6b6070));
    }
    // cone stack on the left, stick jar on the right
    roundedRect(cr, -116, 20, 10, 20, 4);
    fillOutlined(cr, rgb(0xd9d2d8), 2);
    coneStack(cr, -122, 28, -18, 80);
    roundedRect(cr, 104, -10, 10, 20, 4);
    fillOutlined(cr, rgb(0xd9d2d8), 2);
    glassTube(cr, 104, -44, 48, 64);
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 118 + i * 10, -6 + (i % 2) * 8);
        cairo_rotate(cr, (i - 1) * 0.18);
        cairo_scale(cr, 0.62, 0.62);
        drawStick(cr, 0);
        cairo_restore(cr);
    }
    glassTubeFront(cr, 104, -44, 48, 64);
}

void paintIceCreamMachine(Canvas& c, int) {
    c.centred();
    drawIceCreamMachine(c.cr());
}

void paintCandyMachine(Canvas& c, int) {
    c.centred();
    drawCandyMachine(c.cr());
}

void paintMachineEye(Canvas& c, int state) {
    c.centred();
    drawMachineEyes(c.cr(), state);
}

void paintTitleMachine(Canvas& c, int frame) {
    // The title screen's counter top lies at design y ~195 and the machine is placed at
    // (330, 355): the ice-cream machine at 0.9, its base on the worktop.
    c.centred();
    auto cr = c.cr();
    constexpr double kScale = 0.9, kBaseY = 195 - 355;
    cairo_translate(cr, 0, kBaseY + 240 * kScale);
    cairo_scale(cr, kScale, kScale);
    drawIceCreamMachine(cr);
    // the frames make a cone while the eyes follow it
    const int eyes = frame == 5 ? 3 : 1;
    const double look = frame == 2 ? -5 : frame == 3 ? 5 : 0;
    cairo_save(cr);
    cairo_translate(cr, -2, -5);
    drawMachineEyes(cr, eyes, look);
    cairo_restore(cr);
    if (frame >= 2) {
        cairo_save(cr);
        cairo_translate(cr, 0, -186);
        drawCone(cr);
        drawLowerCream(cr, 1);
        if (frame >= 3) drawUpperCream(cr, 1);
        cairo_restore(cr);
    }
    if (frame == 5) {
        for (int i = 0; i < 3; ++i) {
            starPath(cr, -30 + i * 30, -128 + (i % 2) * 10, 7, 3);
            fillOutlined(cr, pal::kMango, 1.5);
        }
    }
}

}  // namespace gen
