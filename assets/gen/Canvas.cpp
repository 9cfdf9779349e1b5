// Canvas set-up and output: PNG through cairo, JPEG through stb_image_write from the pixels.
#include "assets/gen/Canvas.h"

#include <stdexcept>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace gen {

Canvas::Canvas(int width, int height, int scale)
    : width_(width),
      height_(height),
      scale_(scale),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale)),
      cr_(cairo_create(surface_)) {
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("cairo: ") +
                                 cairo_status_to_string(cairo_status(cr_)));
    // Painters that set up no coordinates of their own draw in units from the top-left corner.
    cairo_scale(cr_, scale_, scale_);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::centred() {
    cairo_identity_matrix(cr_);
    cairo_scale(cr_, scale_, scale_);
    cairo_translate(cr_, width_ / 2.0, height_ / 2.0);
    cairo_scale(cr_, 1, -1);
}

void Canvas::bottomLeft() {
    cairo_identity_matrix(cr_);
    cairo_scale(cr_, scale_, scale_);
    cairo_translate(cr_, 0, height_);
    cairo_scale(cr_, 1, -1);
}

void Canvas::writePng(const std::string& path) const {
    cairo_surface_flush(surface_);
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("cairo: ") +
                                 cairo_status_to_string(cairo_status(cr_)));
    auto st = cairo_surface_write_to_png(surface_, path.c_str());
    if (st != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("writing PNG: ") + cairo_status_to_string(st));
}

void Canvas::writeJpg(const std::string& path, int quality) const {
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    const int w = pixelWidth(), h = pixelHeight();
    std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
    // Backgrounds are opaque; anything translucent is laid on white before dropping alpha.
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            unsigned a = p >> 24;
            unsigned c[3] = {(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff};
            auto* out = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            for (int i = 0; i < 3; ++i) out[i] = static_cast<unsigned char>(c[i] + (255 - a));
        }
    }
    if (!stbi_write_jpg(path.c_str(), w, h, 3, rgb.data(), quality))
        throw std::runtime_error("writing JPEG failed: " + path);
}

}  // namespace gen
