// The instruction page (1024 x 768): six illustrated steps of a serve, drawn with the same
// figures as the game, between the page's Back (75, 685) and Next (945, 685) buttons.
#include <cmath>
#include <string>

#include "assets/gen/Canvas.h"
#include "assets/gen/Draw.h"
#include "assets/gen/Families.h"
#include "assets/gen/Figures.h"

namespace gen {

namespace {

constexpr double kTileW = 300, kTileH = 256;
// Three tiles of 300 with gaps of 16 end at 978, so both side margins are 46 on the 1024-wide
// page. A new tile width needs new columns.
constexpr double kTileX[] = {46, 362, 678};
// y grows upwards, so the first entry is the upper row, which holds steps 1 to 3.
constexpr double kRowY[] = {386, 110};

struct Step {
    const char* line1;
    const char* line2;
};

// The index ties three things together: entry i is the caption for case i of illustrate() and for
// badge colour i on the page. Reordering the steps means reordering all three.
const Step kSteps[] = {
    {"Tap the cone stack", "for an empty cone"}, {"Drag cream from a handle", "into the cone"},
    {"Drag from a tub", "to top the cream"},     {"Drag the cone to the", "guest who ordered it"},
    {"Tap the coin", "to collect your pay"},     {"Wrong cone?", "Drop it in the bin!"},
};

void finger(cairo_t* cr, double x, double y, double s) {
    // an index finger whose tip touches (x, y), with a tap ripple
    for (int i = 1; i <= 2; ++i) {
        // Without a fresh path, cairo_arc would draw a line from any current point to the start of
        // the ring. The rings have radii 8 * s and 16 * s, the outer one at half the opacity.
        cairo_new_path(cr);
        cairo_arc(cr, x, y, 8 * i * s, 0, 2 * M_PI);
        setColor(cr, withAlpha(pal::kRaspberry, 0.5 / i));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // The hand is drawn pointing straight down with its tip at the origin, then turned about that
    // tip, so the touching point stays at (x, y) while the hand leans to the right. Finger, fist
    // and cuff are drawn in that order because each covers the end of the one before.
    cairo_rotate(cr, -0.45);
    cairo_scale(cr, s, s);
    roundedRect(cr, -6, -2, 12, 34, 6);
    fillOutlined(cr, pal::kSkin, rgb(0xc98f6e), 2);
    roundedRect(cr, -12, 22, 28, 26, 11);
    fillOutlined(cr, pal::kSkin, rgb(0xc98f6e), 2);
    roundedRect(cr, -14, 46, 32, 12, 4);
    fillOutlined(cr, pal::kLavender, 2);
    cairo_restore(cr);
}

void dashedArrow(cairo_t* cr, double x0, double y0, double x1, double y1) {
    // Both control points of the curve share this spot, 30 above the higher end, so the arrow
    // always arches upwards. Between two ends at equal height the curve rises to three quarters of
    // that, 22.5.
    const double mx = (x0 + x1) / 2, my = std::max(y0, y1) + 30;
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, mx, my, mx, my, x1, y1);
    setColor(cr, pal::kRaspberry);
    cairo_set_line_width(cr, 4);
    const double dash[] = {9, 7};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_stroke(cr);
    // The dash pattern is part of the context's state and nothing is saved here, so without this
    // reset later outlines would come out dashed.
    cairo_set_dash(cr, nullptr, 0, 0);
    // A cubic curve arrives along the line from its last control point, so the head takes that
    // direction. In step 2 the end lies 40 right of and 30 below the control point, which gives
    // about -37 degrees. Since my is at least 30 above y1, the two points can't coincide.
    const double a = std::atan2(y1 - my, x1 - mx);
    cairo_move_to(cr, x1 + 4 * std::cos(a), y1 + 4 * std::sin(a));
    cairo_line_to(cr, x1 - 13 * std::cos(a - 0.5), y1 - 13 * std::sin(a - 0.5));
    cairo_line_to(cr, x1 - 13 * std::cos(a + 0.5), y1 - 13 * std::sin(a + 0.5));
    cairo_close_path(cr);
    fill(cr, pal::kRaspberry);
}

// A cream number of 0 leaves that cream out; 1 to 3 pick the kind. The order matters, as the upper
// cream has to overlap the lower one and that one the cone.
void cone(cairo_t* cr, double x, double y, double s, int lower, int upper) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    drawCone(cr);
    if (lower) drawLowerCream(cr, lower);
    if (upper) drawUpperCream(cr, upper);
    cairo_restore(cr);
}

void illustrate(cairo_t* cr, int step, double cx, double cy) {
    switch (step) {
        case 0:
            // Each cone is shifted by (10, 12) and painted over the one before, which makes the
            // three look nested. The finger below is placed just above the last of them.
            for (int i = 0; i < 3; ++i) cone(cr, cx - 60 + i * 10, cy - 10 + i * 12, 1.3, 0, 0);
            cone(cr, cx + 60, cy - 10, 1.3, 0, 0);
            dashedArrow(cr, cx - 30, cy + 30, cx + 40, cy + 20);
            finger(cr, cx - 40, cy + 40, 1.0);
            break;
        case 1: {
            circle(cr, cx - 70, cy + 20, 30);
            fillOutlined(cr, pal::kWhite, rgb(0x8c7b8c), 2.5);
            cairo_save(cr);
            // The cream is lowered by 16 to sit in the middle of the circle, as creamKnob() does
            // for the machine's handles.
            cairo_translate(cr, cx - 70, cy + 20 - 16);
            drawLowerCream(cr, 2);
            cairo_restore(cr);
            dashedArrow(cr, cx - 36, cy + 24, cx + 44, cy + 24);
            cone(cr, cx + 70, cy - 10, 1.3, 2, 0);
            break;
        }
        case 2:
            cairo_save(cr);
            cairo_translate(cr, cx - 70, cy - 10);
            cairo_scale(cr, 1.6, 1.6);
            drawTub(cr, 3);
            cairo_restore(cr);
            dashedArrow(cr, cx - 44, cy + 20, cx + 44, cy + 40);
            // The cone carries on from step 2: it keeps lower cream 2 and gains upper cream 3, the
            // kind in the tub.
            cone(cr, cx + 70, cy - 14, 1.3, 2, 3);
            break;
        case 3:
            cone(cr, cx - 80, cy - 10, 1.1, 1, 2);
            dashedArrow(cr, cx - 56, cy + 30, cx + 20, cy + 20);
            cairo_save(cr);
            cairo_translate(cr, cx + 70, cy + 4);
            cairo_scale(cr, 0.62, 0.62);
            // Body and face share one transform, so the face lands on the head; the body must come
            // first.
            drawCustomerBody(cr, 1);
            drawCustomerFace(cr, 2, false);
            cairo_restore(cr);
            break;
        case 4:
            cairo_save(cr);
            cairo_translate(cr, cx - 20, cy);
            drawCoin(cr, 34);
            cairo_restore(cr);
            finger(cr, cx - 10, cy - 8, 1.1);
            text(cr, "+45", cx + 80, cy + 30,
                 {.size = 40, .fill = pal::kMango, .outline = pal::kInk, .outlineWidth = 2});
            break;
        // This is step 6, index 5, but any index without a case of its own ends up here too.
        default:
            cone(cr, cx - 70, cy + 10, 1.2, 3, 0);
            dashedArrow(cr, cx - 40, cy + 40, cx + 48, cy + 30);
            cairo_save(cr);
            cairo_translate(cr, cx + 70, cy - 10);
            cairo_scale(cr, 1.1, 1.1);
            drawDustbin(cr);
            cairo_restore(cr);
            break;
    }
}

}  // namespace

void paintInstructionPage(Canvas& c, int) {
    c.bottomLeft();
    auto cr = c.cr();
    drawSweetBackdrop(cr, 0, c.width());
    text(cr, "How to play", 512, 694,
         {.size = 64,
          .fill = pal::kWhite,
          .outline = pal::kRaspberry,
          .outlineWidth = 4,
          .shadowDrop = 4});
    const Rgba badges[] = {pal::kMint,     pal::kStrawberry, pal::kMango,
                           pal::kLavender, pal::kAqua,       pal::kRaspberry};
    for (int i = 0; i < 6; ++i) {
        // The index runs row by row: i = 4 gives column 1 and row 1, so step 5 stands at (362,
        // 110).
        const double x = kTileX[i % 3], y = kRowY[i / 3];
        shadow(cr, x + kTileW / 2, y + 2, kTileW / 2, 10, 0.25);
        roundedRect(cr, x, y, kTileW, kTileH, 26);
        fillOutlined(cr, pal::kWhite, rgb(0xc9a9b8), kLine);
        // The picture panel starts 72 above the tile's bottom, leaving a strip for the two caption
        // lines, and stops 8 below its top.
        roundedRect(cr, x + 8, y + 72, kTileW - 16, kTileH - 80, 20);
        fill(cr, rgb(0xfff3f6));
        illustrate(cr, i, x + kTileW / 2, y + 150);
        // The number disc is drawn after the illustration so that it stays on top where the two
        // meet.
        circle(cr, x + 28, y + kTileH - 26, 20);
        fillOutlined(cr, badges[i], kLine);
        text(cr, std::to_string(i + 1), x + 28, y + kTileH - 26,
             {.size = 28,
              .fill = pal::kWhite,
              .outline = darker(badges[i], 0.6),
              .outlineWidth = 1.5});
        // Captions are fitted to 276, the tile's width less 12 on either side.
        text(cr, kSteps[i].line1, x + kTileW / 2, y + 48,
             {.size = fitSize(cr, kSteps[i].line1, 27, kTileW - 24), .fill = pal::kInk});
        text(cr, kSteps[i].line2, x + kTileW / 2, y + 20,
             {.size = fitSize(cr, kSteps[i].line2, 27, kTileW - 24), .fill = pal::kRaspberry});
    }
}

}  // namespace gen
