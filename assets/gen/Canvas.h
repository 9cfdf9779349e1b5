// One picture being painted: a cairo ARGB surface plus the two coordinate set-ups the painters
// use (y up around the picture's anchor, or y up from the bottom-left corner), and writers.
// A canvas of scale 2 has twice the pixels each way; painters still draw in the picture's
// own units (width() by height()), so the same source paints both sets.
#pragma once

#include <cairo.h>

#include <string>

namespace gen {

class Canvas {
  public:
    // `width` x `height` units, `scale` pixels per unit.
    Canvas(int width, int height, int scale = 1);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }
    int scale() const { return scale_; }
    int pixelWidth() const { return width_ * scale_; }
    int pixelHeight() const { return height_ * scale_; }

    // y up, origin at the centre: the point where the game places the picture.
    void centred();
    // y up, origin at the bottom-left corner: design-space coordinates for full screens.
    void bottomLeft();

    // Both throw std::runtime_error with the cairo or writer message.
    void writePng(const std::string& path) const;
    void writeJpg(const std::string& path, int quality) const;

  private:
    int width_, height_, scale_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace gen
