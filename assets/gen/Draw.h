// Shared drawing helpers for every painter: colours and the palette, rounded shapes, soft
// outlines, shading and text in Lobster Two. Painters draw in y-up coordinates (see Canvas).
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

namespace gen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

constexpr Rgba rgb(uint32_t hex, double alpha = 1.0) {
    return {((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0, alpha};
}
Rgba mix(Rgba a, Rgba b, double t);
Rgba lighter(Rgba c, double t);  // towards white
Rgba darker(Rgba c, double t);   // towards the ink colour
Rgba withAlpha(Rgba c, double a);

// One warm pastel palette for the whole pack.
namespace pal {
constexpr Rgba kInk = rgb(0x5a3e4e);  // soft plum-brown for outlines and dark text
constexpr Rgba kWhite = rgb(0xffffff);
constexpr Rgba kCream = rgb(0xfff6e6);
constexpr Rgba kVanilla = rgb(0xfff0cf);
constexpr Rgba kStrawberry = rgb(0xf78fb3);
constexpr Rgba kMint = rgb(0x86dcbe);
constexpr Rgba kChocolate = rgb(0x8b5a43);
constexpr Rgba kCherry = rgb(0xe63e5c);
constexpr Rgba kLavender = rgb(0xb7a4f0);
constexpr Rgba kMango = rgb(0xffc64f);
constexpr Rgba kWafer = rgb(0xf0c27a);
constexpr Rgba kWaferDark = rgb(0xcd9150);
constexpr Rgba kAqua = rgb(0x8fd6dc);
constexpr Rgba kLilac = rgb(0xc8aaee);
constexpr Rgba kPeach = rgb(0xffcaa6);
constexpr Rgba kCoin = rgb(0xffd23f);
constexpr Rgba kCoinDark = rgb(0xe09a1c);
constexpr Rgba kRaspberry = rgb(0xe3628a);
constexpr Rgba kSky = rgb(0xbfe8f7);
constexpr Rgba kLeaf = rgb(0x8fd690);
constexpr Rgba kMilkChoc = rgb(0xa8683f);
constexpr Rgba kDarkChoc = rgb(0x4d2d25);
constexpr Rgba kPinkChoc = rgb(0xf5a6c4);
constexpr Rgba kWood = rgb(0xdca46c);
constexpr Rgba kLemon = rgb(0xfff1a0);
constexpr Rgba kSkin = rgb(0xffd7b8);
}  // namespace pal

// Outline width used everywhere at scale 1, so thin and thick pictures match.
constexpr double kLine = 2.5;

void setColor(cairo_t* cr, Rgba c);

// Paths (nothing is drawn). Rectangles take the lower-left corner in y-up space.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circle(cairo_t* cr, double x, double y, double r);
void ellipse(cairo_t* cr, double x, double y, double rx, double ry);

// Fills the current path, then strokes it with a soft outline (a darker shade of the fill
// unless an ink is given). Clears the path.
void fillOutlined(cairo_t* cr, Rgba fill, double line = kLine);
void fillOutlined(cairo_t* cr, Rgba fill, Rgba ink, double line);
// Fills the current path with a vertical gradient from top (y1) to bottom (y0), then outlines.
void fillGradient(cairo_t* cr, double y0, Rgba bottom, double y1, Rgba top, double line = kLine);
// Fills only, keeping nothing.
void fill(cairo_t* cr, Rgba c);

// A soft white gloss ellipse and a soft floor shadow.
void shine(cairo_t* cr, double x, double y, double rx, double ry, double alpha = 0.55);
void shadow(cairo_t* cr, double x, double y, double rx, double ry, double alpha = 0.18);

// A five-pointed star path.
void starPath(cairo_t* cr, double x, double y, double outer, double inner, double turn = 0);

// Text in Lobster Two Bold, centred on (x, y) by its cap height, in y-up space.
struct TextStyle {
    double size = 32;
    Rgba fill = pal::kWhite;
    Rgba outline = pal::kInk;
    double outlineWidth = 0;  // 0: no outline
    double shadowDrop = 0;    // offset of a soft drop shadow below the text, 0: none
};
void text(cairo_t* cr, const std::string& utf8, double x, double y, const TextStyle& style);
double textWidth(cairo_t* cr, const std::string& utf8, double size);
// The largest size up to `size` at which the text fits in maxWidth.
double fitSize(cairo_t* cr, const std::string& utf8, double size, double maxWidth);

// Where Lobster Two Bold is read from; set once before painting. Throws if unreadable.
void setFontFile(const std::string& path);
// Frees the face once every painting thread has finished.
void releaseFont();
const std::string& fontFile();

}  // namespace gen
