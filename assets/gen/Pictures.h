// Loading built pictures back for the contact sheet and the layout previews: PNG through
// cairo, JPEG through stb_image, both as cairo image surfaces.
#pragma once

#include <cairo.h>

#include <string>

namespace gen {

// Returns nullptr when the file cannot be read.
cairo_surface_t* loadPicture(const std::string& path);

// Draws a picture centred on (x, y) in y-up space, scaled by sx, sy, with an opacity.
void placePicture(cairo_t* cr, cairo_surface_t* picture, double x, double y, double sx, double sy,
                  double opacity = 1.0);

}  // namespace gen
