// One picture being painted: a cairo ARGB surface plus the two coordinate set-ups the painters
// use (y up around the picture's anchor, or y up from the bottom-left corner), and writers.
#pragma once

#include <cairo.h>

#include <string>

namespace gen {

class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // y up, origin at the centre: the point where the game places the picture.
    void centred();
    // y up, origin at the bottom-left corner: design-space coordinates for full screens.
    void bottomLeft();

    // Both throw std::runtime_error with the cairo or writer message.
    void writePng(const std::string& path) const;
    void writeJpg(const std::string& path, int quality) const;

  private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

}  // namespace gen
