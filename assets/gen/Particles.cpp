// Particle textures: white shapes with a soft glow that the emitters tint (1 four-point
// sparkle for the Play burst, 2 round glitter for the machine cards, 3 star for the dustbin).
#include <cmath>

#include "assets/gen/Canvas.h"
#include "assets/gen/Draw.h"
#include "assets/gen/Families.h"

namespace gen {

namespace {

void glow(cairo_t* cr, double r, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

}  // namespace

void paintParticle(Canvas& c, int shape) {
    c.centred();
    auto cr = c.cr();
    const double r = c.width() / 2.0;
    if (shape == 1) {
        glow(cr, r, 0.35);
        cairo_move_to(cr, 0, r);
        for (int i = 1; i <= 8; ++i) {
            double a = M_PI / 2 + i * M_PI / 4;
            double len = (i % 2 == 0) ? r : r * 0.16;
            cairo_line_to(cr, len * std::cos(a), len * std::sin(a));
        }
        cairo_close_path(cr);
        fill(cr, pal::kWhite);
    } else if (shape == 2) {
        glow(cr, r, 0.6);
        circle(cr, 0, 0, r * 0.38);
        fill(cr, pal::kWhite);
    } else {
        glow(cr, r, 0.3);
        starPath(cr, 0, -r * 0.05, r * 0.9, r * 0.4);
        fill(cr, pal::kWhite);
    }
}

}  // namespace gen
