// Shape, shading and text helpers; the font face is loaded once per painting thread.
#include "assets/gen/Draw.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace gen {

// Builds shapes, paints them and sets text on a cairo context. The path helpers only add to the
// context's current path; fill, fillOutlined and fillGradient then paint that path and clear it,
// so a shape call is normally followed by one paint call. shine and shadow do both steps
// themselves. Text relies on one shared font: setFontFile must succeed before text, textWidth or
// fitSize is called, and releaseFont ends its use.
Rgba mix(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
// White is given c's own alpha first, so mixing changes the colour but never the opacity.
Rgba lighter(Rgba c, double t) {
    return mix(c, withAlpha(pal::kWhite, c.a), t);
}
// Moves towards the ink colour, not black: white at t = 0.55 gets a red of 1 + (0.353 - 1) * 0.55,
// about 0.64.
Rgba darker(Rgba c, double t) {
    return mix(c, withAlpha(pal::kInk, c.a), t);
}
Rgba withAlpha(Rgba c, double a) {
    return {c.r, c.g, c.b, a};
}

void setColor(cairo_t* cr, Rgba c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps the corners from overlapping: a radius of 40 on a 50 x 10 box becomes 5.
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    // cairo_arc draws a line from the current point to the start of each arc, which supplies the
    // straight sides. The corners must therefore follow in this order.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double x, double y, double r) {
    // Without a new sub-path, a line would join any earlier current point to the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
    // The scale applies only while the path is built. Restoring before the caller strokes keeps
    // the outline equally wide all round, and the path survives because it is not part of the
    // saved state. Neither radius may be zero, as cairo rejects such a scale.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void fillOutlined(cairo_t* cr, Rgba fillColor, double line) {
    fillOutlined(cr, fillColor, darker(fillColor, 0.55), line);
}

void fillOutlined(cairo_t* cr, Rgba fillColor, Rgba ink, double line) {
    setColor(cr, fillColor);
    // The stroke is centred on the edge, so the shape grows by half the line width, 1.25 for
    // kLine. With a width of zero or less there is no outline and the ink is ignored.
    if (line > 0) {
        cairo_fill_preserve(cr);
        setColor(cr, ink);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

void fillGradient(cairo_t* cr, double y0, Rgba bottom, double y1, Rgba top, double line) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_pattern_add_color_stop_rgba(g, 1, top.r, top.g, top.b, top.a);
    cairo_set_source(cr, g);
    if (line > 0) {
        cairo_fill_preserve(cr);
        // The outline is one flat colour, taken from the midpoint of the gradient.
        setColor(cr, darker(mix(bottom, top, 0.5), 0.55));
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
    // The context holds its own reference to the pattern, so this gives up only ours.
    cairo_pattern_destroy(g);
}

void fill(cairo_t* cr, Rgba c) {
    setColor(cr, c);
    cairo_fill(cr);
}

// Paints a unit circle stretched to rx by ry. The current path must be empty, since whatever it
// holds would be filled as well.
void shine(cairo_t* cr, double x, double y, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
    // Keeps the middle bright and the rim soft: alpha 0.4 falls to 0.28 at 0.6 of the radius, then
    // to 0.
    cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 1, 1, alpha * 0.7);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void shadow(cairo_t* cr, double x, double y, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, pal::kInk.r, pal::kInk.g, pal::kInk.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, pal::kInk.r, pal::kInk.g, pal::kInk.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

void starPath(cairo_t* cr, double x, double y, double outer, double inner, double turn) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 10; ++i) {
        double r = (i % 2 == 0) ? outer : inner;
        // Ten corners, 36 degrees apart, alternate between outer and inner radius. The first
        // points straight up in y-up space, and a positive turn rotates the star anticlockwise.
        double a = M_PI / 2 + turn + i * M_PI / 5;
        double px = x + r * std::cos(a), py = y + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, px, py);
        else
            cairo_line_to(cr, px, py);
    }
    cairo_close_path(cr);
}

// ---- text ----

namespace {

std::string& fontPathSlot() {
    static std::string path;
    return path;
}

// One face for all painting threads: cairo guards every use of the FreeType face with its
// own lock, and nothing else touches the face after it is handed to cairo.
struct Font {
    // A null lib means that no font is loaded; releaseFont relies on this.
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
};

Font& font() {
    static Font f;
    return f;
}

cairo_font_face_t* lobster() {
    if (!font().cairoFace) throw std::runtime_error("no font loaded (setFontFile)");
    return font().cairoFace;
}

// Cap height of the face at `size`, so words with and without descenders line up.
double capHeight(cairo_t* cr) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, "H", &e);
    // Text extents count y downwards from the baseline, so the top of the H is negative. The font
    // and size must already be set on cr.
    return -e.y_bearing;
}

}  // namespace

void setFontFile(const std::string& path) {
    // The old font goes first, so a failed load leaves no font at all.
    releaseFont();
    Font& f = font();
    if (FT_Init_FreeType(&f.lib)) throw std::runtime_error("FreeType failed to start");
    if (FT_New_Face(f.lib, path.c_str(), 0, &f.face)) {
        // Undoes the half-finished start, so that a later releaseFont finds nothing to free.
        FT_Done_FreeType(f.lib);
        f.lib = nullptr;
        f.face = nullptr;
        throw std::runtime_error("cannot open font " + path + " (Debian package fonts-lobstertwo)");
    }
    // cairo does not take ownership of the FreeType face, which must outlive every use cairo makes
    // of it.
    f.cairoFace = cairo_ft_font_face_create_for_ft_face(f.face, 0);
    fontPathSlot() = path;
}

// Frees in reverse order of creation: cairo's face, its caches, the FreeType face, then the
// library. A second call does nothing.
void releaseFont() {
    Font& f = font();
    if (!f.lib) return;
    cairo_font_face_destroy(f.cairoFace);
    cairo_debug_reset_static_data();  // drops cairo's font caches, the last users of the face
    FT_Done_Face(f.face);
    FT_Done_FreeType(f.lib);
    f = Font{};
}

const std::string& fontFile() {
    return fontPathSlot();
}

double textWidth(cairo_t* cr, const std::string& s, double size) {
    cairo_save(cr);
    cairo_set_font_face(cr, lobster());
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_restore(cr);
    // This is the advance, the distance to where the next glyph would start, not the width of the
    // ink.
    return e.x_advance;
}

// Treats width as proportional to size, so one step is enough: 200 wide at size 40 with a limit of
// 150 gives 30. It never enlarges.
double fitSize(cairo_t* cr, const std::string& s, double size, double maxWidth) {
    double w = textWidth(cr, s, size);
    return w <= maxWidth ? size : size * maxWidth / w;
}

void text(cairo_t* cr, const std::string& s, double x, double y, const TextStyle& st) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1, -1);  // back to y-down so glyphs stand upright
    cairo_set_font_face(cr, lobster());
    cairo_set_font_size(cr, st.size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    // With y pointing down here, a positive oy puts the baseline below the centre: an advance of
    // 100 and a cap height of 24 start the text at (-50, 12).
    const double ox = -e.x_advance / 2, oy = capHeight(cr) / 2;
    if (st.shadowDrop > 0) {
        cairo_move_to(cr, ox, oy + st.shadowDrop);
        cairo_text_path(cr, s.c_str());
        setColor(cr, withAlpha(pal::kInk, 0.28));
        // The shadow is widened by the same outline, so it matches the outlined letters.
        if (st.outlineWidth > 0) {
            cairo_set_line_width(cr, st.outlineWidth * 2);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
    // The shadow pass cleared the path, and cairo_text_path starts at the current point, so the
    // start has to be set again.
    cairo_move_to(cr, ox, oy);
    cairo_text_path(cr, s.c_str());
    if (st.outlineWidth > 0) {
        setColor(cr, st.outline);
        cairo_set_line_width(cr, st.outlineWidth * 2);  // half of it is covered by the fill
        cairo_stroke_preserve(cr);
    }
    setColor(cr, st.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace gen
