// Customers family: two guests (1 the counter's, with a cap and striped shirt; 2 the title
// screen's, with pigtails) drawn as a body picture plus face frames on the same 150 x 230
// canvas, so a face stacks on either body; and the title guest's blinking heart bubble.
#include <cmath>

#include "assets/gen/Canvas.h"
#include "assets/gen/Draw.h"
#include "assets/gen/Families.h"
#include "assets/gen/Figures.h"

namespace gen {

namespace {

// Head centre and radius inside the customer canvas; faces are drawn around them.
constexpr double kHeadY = 8, kHeadR = 46;
// In y-up space the eyes land at y = 8 + 2 = 10 and the mouth at 8 - 18 = -10, so moving kHeadY
// carries the whole face along with the head.
constexpr double kEyeY = kHeadY + 2, kEyeX = 17, kMouthY = kHeadY - 18;

// The look offset shifts pupil and highlight together inside a fixed white. Nothing clips the
// pupil, so the offsets must stay small: at (2, 3) its centre is (x + 2, y + 2) and its right edge
// x + 8, just inside the 8.5 radius.
void eye(cairo_t* cr, double x, double y, double lookX, double lookY, bool lashes) {
    ellipse(cr, x, y, 8.5, 10.5);
    fillOutlined(cr, pal::kWhite, pal::kInk, 2);
    circle(cr, x + lookX, y - 1 + lookY, 6);
    fill(cr, rgb(0x4a3040));
    circle(cr, x + lookX + 2.2, y + 1.8 + lookY, 2.2);
    fill(cr, pal::kWhite);
    if (lashes) {
        setColor(cr, pal::kInk);
        cairo_set_line_width(cr, 2);
        // The sign of x picks the outer side, so the lashes point away from the nose; this needs x
        // measured from the middle of the face.
        const double side = x < 0 ? -1 : 1;
        cairo_move_to(cr, x + side * 6, y + 8);
        cairo_line_to(cr, x + side * 11, y + 12);
        cairo_move_to(cr, x + side * 8.5, y + 4);
        cairo_line_to(cr, x + side * 13, y + 6);
        cairo_stroke(cr);
    }
}

void closedEye(cairo_t* cr, double x, double y) {
    // Both control points lie below the ends, so the lid sags: its lowest point is y + 0.25 * 1 -
    // 0.75 * 5 = y - 3.5.
    cairo_move_to(cr, x - 8, y + 1);
    cairo_curve_to(cr, x - 4, y - 5, x + 4, y - 5, x + 8, y + 1);
    setColor(cr, pal::kInk);
    cairo_set_line_width(cr, 2.8);
    cairo_stroke(cr);
}

void brows(cairo_t* cr, double lift) {
    setColor(cr, withAlpha(pal::kInk, 0.8));
    cairo_set_line_width(cr, 2.4);
    // The same curve is mirrored by the sign of x. Both brows gather in one path and share the
    // single stroke after the loop.
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, side * (kEyeX - 7), kEyeY + 15 + lift);
        cairo_curve_to(cr, side * (kEyeX - 2), kEyeY + 18 + lift, side * (kEyeX + 3),
                       kEyeY + 18 + lift, side * (kEyeX + 7), kEyeY + 15 + lift);
    }
    cairo_stroke(cr);
}

// The blush is translucent, so the skin of the body picture underneath shows through it.
void cheeks(cairo_t* cr) {
    ellipse(cr, -29, kHeadY - 8, 8, 5);
    fill(cr, withAlpha(pal::kStrawberry, 0.6));
    ellipse(cr, 29, kHeadY - 8, 8, 5);
    fill(cr, withAlpha(pal::kStrawberry, 0.6));
}

// side is -1 or 1 and mirrors both the shoulder position and the tilt. Sleeve and hand are laid
// out in the arm's own coordinates, with the shoulder near the origin and the hand 40 below it.
void arm(cairo_t* cr, double side, Rgba sleeve) {
    cairo_save(cr);
    cairo_translate(cr, side * 44, -50);
    cairo_rotate(cr, side * -0.35);
    // A radius of 11 on a width of 22 turns both ends into half circles.
    roundedRect(cr, -11, -40, 22, 46, 11);
    fillOutlined(cr, sleeve, kLine);
    circle(cr, 0, -40, 10);
    fillOutlined(cr, pal::kSkin, rgb(0xc98f6e), kLine);
    cairo_restore(cr);
}

void head(cairo_t* cr) {
    // The ears go first so that the head disc covers their inner parts; they reach x = 53 while
    // the head ends at 46.
    circle(cr, -kHeadR + 2, kHeadY - 2, 9);
    fillOutlined(cr, pal::kSkin, rgb(0xc98f6e), kLine);
    circle(cr, kHeadR - 2, kHeadY - 2, 9);
    fillOutlined(cr, pal::kSkin, rgb(0xc98f6e), kLine);
    circle(cr, 0, kHeadY, kHeadR);
    fillOutlined(cr, pal::kSkin, rgb(0xc98f6e), kLine);
}

// Painted back to front: shadow, arms, body, head, hair, cap. Each layer hides the rough edges of
// the one before, so the order of the calls matters.
void counterGuest(cairo_t* cr) {
    const Rgba shirt = pal::kMint, shirtStripe = pal::kWhite, cap = pal::kRaspberry;
    shadow(cr, 0, -108, 56, 7, 0.22);
    arm(cr, -1, shirt);
    arm(cr, 1, shirt);
    // bean body with stripes
    roundedRect(cr, -48, -113, 96, 90, 42);
    // The body outline is needed three times, for the fill, the clip and the final stroke, but
    // filling clears the current path, so a copy is kept.
    cairo_path_t* body = cairo_copy_path(cr);
    fill(cr, shirt);
    // The clip lasts until the matching restore; without the pair, the head and cap would be cut
    // to the body shape too.
    cairo_save(cr);
    cairo_append_path(cr, body);
    cairo_clip(cr);
    // Stripes start at y = -102, -85, -68, -51 and -34, each 8 high with a gap of 9. They are
    // wider than the body and rely on the clip to trim them.
    for (int i = 0; i < 5; ++i) {
        cairo_rectangle(cr, -60, -102 + i * 17, 120, 8);
        fill(cr, withAlpha(shirtStripe, 0.8));
    }
    cairo_restore(cr);
    // The outline comes after the stripes, which would otherwise paint over its inner half.
    cairo_append_path(cr, body);
    setColor(cr, darker(shirt, 0.55));
    cairo_set_line_width(cr, kLine);
    cairo_stroke(cr);
    // A path from cairo_copy_path belongs to the caller and has to be destroyed here.
    cairo_path_destroy(body);
    head(cr);
    // hair fringe and a cap worn a little sideways
    cairo_move_to(cr, -40, kHeadY + 22);
    cairo_curve_to(cr, -30, kHeadY + 12, -18, kHeadY + 24, -8, kHeadY + 16);
    cairo_curve_to(cr, 0, kHeadY + 24, 14, kHeadY + 14, 24, kHeadY + 22);
    cairo_curve_to(cr, 32, kHeadY + 16, 40, kHeadY + 20, 42, kHeadY + 22);
    // The straight top edge of the hair is tucked under the cap, whose dome is just above +40 at x
    // = 36. Lowering the cap would uncover these corners.
    cairo_line_to(cr, 36, kHeadY + 40);
    cairo_line_to(cr, -36, kHeadY + 40);
    cairo_close_path(cr);
    fillOutlined(cr, rgb(0x8a5a3c), kLine);
    cairo_move_to(cr, -44, kHeadY + 26);
    // The dome peaks at 0.25 * 26 + 0.75 * 60 = 51.5 above kHeadY, which is why the button below
    // sits at +51.
    cairo_curve_to(cr, -44, kHeadY + 60, 44, kHeadY + 60, 44, kHeadY + 26);
    cairo_close_path(cr);
    fillOutlined(cr, cap, kLine);
    // The brim runs from x = 10 to 60, off centre and past the head's edge, and this gives the
    // sideways look.
    roundedRect(cr, 10, kHeadY + 22, 50, 10, 5);
    fillOutlined(cr, darker(cap, 0.15), kLine);
    circle(cr, 0, kHeadY + 51, 4);
    fill(cr, pal::kWhite);
    shine(cr, -18, kHeadY + 42, 10, 5, 0.4);
}

// Uses the same shadow, arms and head() as the counter guest, so the face frames line up with both
// bodies.
void titleGuest(cairo_t* cr) {
    const Rgba dress = pal::kStrawberry, hair = rgb(0xf2b25c);
    shadow(cr, 0, -108, 56, 7, 0.22);
    // pigtails behind the head
    for (int side = -1; side <= 1; side += 2) {
        ellipse(cr, side * 48, kHeadY + 2, 13, 25);
        fillOutlined(cr, hair, kLine);
    }
    arm(cr, -1, dress);
    arm(cr, 1, dress);
    // a dress with a white collar and dots
    cairo_move_to(cr, -36, -26);
    cairo_curve_to(cr, -52, -56, -62, -92, -56, -108);
    cairo_curve_to(cr, -30, -116, 30, -116, 56, -108);
    cairo_curve_to(cr, 62, -92, 52, -56, 36, -26);
    cairo_close_path(cr);
    fillOutlined(cr, dress, kLine);
    for (int i = 0; i < 7; ++i) {
        // Dots 0 to 3 form the first row and 4 to 6 the second, shifted by 10 to sit between them:
        // i = 5 gives row 1, x = -30 + 20 + 10 = 0, y = -84.
        const int row = i / 4;  // four dots a row
        circle(cr, -30 + (i % 4) * 20 + row * 10, -58 - row * 26, 3.5);
        fill(cr, withAlpha(pal::kWhite, 0.85));
    }
    // Drawn before head(), which then covers most of the collar.
    ellipse(cr, 0, -30, 26, 9);
    fillOutlined(cr, pal::kWhite, rgb(0xbca7b5), 2);
    head(cr);
    // fringe and a bow
    cairo_move_to(cr, -44, kHeadY + 12);
    // The first curve goes over the crown, peaking at kHeadY + 48, a little above the skull; the
    // next two come back along the forehead and meet in the middle.
    cairo_curve_to(cr, -48, kHeadY + 60, 48, kHeadY + 60, 44, kHeadY + 12);
    cairo_curve_to(cr, 30, kHeadY + 30, 10, kHeadY + 24, 0, kHeadY + 30);
    cairo_curve_to(cr, -10, kHeadY + 24, -30, kHeadY + 30, -44, kHeadY + 12);
    cairo_close_path(cr);
    fillOutlined(cr, hair, kLine);
    shine(cr, -16, kHeadY + 40, 10, 5, 0.4);
    // Two triangles share the point (22, kHeadY + 44), and the knot drawn afterwards hides where
    // they meet.
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, 22, kHeadY + 44);
        cairo_line_to(cr, 22 + side * 16, kHeadY + 54);
        cairo_line_to(cr, 22 + side * 16, kHeadY + 34);
        cairo_close_path(cr);
        fillOutlined(cr, pal::kLavender, kLine);
    }
    circle(cr, 22, kHeadY + 44, 5);
    fillOutlined(cr, pal::kLavender, kLine);
}

}  // namespace

// Any value other than 2 gives the counter guest. The transform is used as it stands, so the
// caller must already have put the origin in place.
void drawCustomerBody(cairo_t* cr, int who) {
    if (who == 2)
        titleGuest(cr);
    else
        counterGuest(cr);
}

// Draws features only, no head, so it has to go over a body drawn with the same origin. An unknown
// expression gets open eyes and the plain smile.
void drawCustomerFace(cairo_t* cr, int expression, bool lashes) {
    // 1 content, 2 delighted, 3 blinking, 4 eager (looking up at the order), 5 licking lips
    cheeks(cr);
    switch (expression) {
        case 3:
            // Closed eyes take no lashes, so this frame is the same for both guests.
            closedEye(cr, -kEyeX, kEyeY);
            closedEye(cr, kEyeX, kEyeY);
            break;
        case 4:
            // The offset is not mirrored: both eyes must shift the same way to look at one spot.
            eye(cr, -kEyeX, kEyeY, 2, 3, lashes);
            eye(cr, kEyeX, kEyeY, 2, 3, lashes);
            brows(cr, 2);
            break;
        case 5:
            eye(cr, -kEyeX, kEyeY, 0, 0, lashes);
            closedEye(cr, kEyeX, kEyeY);
            break;
        default:
            eye(cr, -kEyeX, kEyeY, 0, 0, lashes);
            eye(cr, kEyeX, kEyeY, 0, 0, lashes);
            break;
    }
    // eye() can leave white as the source colour, and the mouths that are only stroked would then
    // come out white.
    setColor(cr, pal::kInk);
    if (expression == 2) {
        cairo_move_to(cr, -13, kMouthY + 2);
        cairo_curve_to(cr, -11, kMouthY - 14, 11, kMouthY - 14, 13, kMouthY + 2);
        cairo_close_path(cr);
        fillOutlined(cr, rgb(0x9c3a55), pal::kInk, 2.2);
        ellipse(cr, 0, kMouthY - 7, 6, 3.5);
        fill(cr, rgb(0xf47c98));
    } else if (expression == 4) {
        ellipse(cr, 0, kMouthY - 2, 5, 6);
        fillOutlined(cr, rgb(0x9c3a55), pal::kInk, 2.2);
    } else if (expression == 5) {
        cairo_move_to(cr, -12, kMouthY);
        cairo_curve_to(cr, -6, kMouthY - 8, 6, kMouthY - 8, 12, kMouthY);
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
        // The tongue follows the stroke so that it covers part of the smile line.
        ellipse(cr, 7, kMouthY - 6, 5, 4.5);
        fillOutlined(cr, rgb(0xf47c98), pal::kInk, 2);
    } else {
        // The smile dips three quarters of the way to its control points: 0.75 * 8 = 6 below
        // kMouthY.
        cairo_move_to(cr, -11, kMouthY);
        cairo_curve_to(cr, -6, kMouthY - 8, 6, kMouthY - 8, 11, kMouthY);
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
    }
}

void paintCustomerBody(Canvas& c, int who) {
    c.centred();
    drawCustomerBody(c.cr(), who);
}

void paintCustomerFace(Canvas& c, int expression) {
    c.centred();
    drawCustomerFace(c.cr(), expression, false);
}

void paintTitleGuestFace(Canvas& c, int expression) {
    c.centred();
    drawCustomerFace(c.cr(), expression, true);
}

void paintHeartBubble(Canvas& c, int) {
    // shown and hidden every 2 s over the title guest: a little "yum" heart above her head
    c.centred();
    auto cr = c.cr();
    const double x = 46, y = 86;
    // The trail grows towards the bubble, from radius 3 to 4.5 to 22, up and to the right from the
    // head.
    circle(cr, x - 14, y - 24, 3);
    fillOutlined(cr, pal::kWhite, rgb(0xbca7b5), 1.5);
    circle(cr, x - 8, y - 16, 4.5);
    fillOutlined(cr, pal::kWhite, rgb(0xbca7b5), 1.5);
    circle(cr, x + 2, y + 4, 22);
    fillOutlined(cr, pal::kWhite, rgb(0xbca7b5), 2);
    // The path starts at the heart's lower tip, rises round the left lobe to the notch at y + 11,
    // then returns down the right lobe.
    cairo_move_to(cr, x + 2, y - 8);
    cairo_curve_to(cr, x - 20, y + 6, x - 6, y + 22, x + 2, y + 11);
    cairo_curve_to(cr, x + 10, y + 22, x + 24, y + 6, x + 2, y - 8);
    cairo_close_path(cr);
    fillOutlined(cr, pal::kCherry, 2);
    shine(cr, x - 4, y + 10, 3, 2.5, 0.8);
}

}  // namespace gen
