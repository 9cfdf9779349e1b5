// contact_sheet_tool: renders every picture of the built pack with its name, pixel size and
// zoom into one sheet, each picture set side by side at the same size on screen (so a 2x
// picture that is only a blown-up 1x one shows at once), lists the other files, and renders
// the scene layout previews.
// Usage: contact_sheet_tool --manifest FILE --pack DIR --font FILE --out PNG --layouts DIR
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "assets/gen/Canvas.h"
#include "assets/gen/Draw.h"
#include "assets/gen/Layouts.h"
#include "assets/gen/Manifest.h"
#include "assets/gen/Pictures.h"

namespace gen {

cairo_surface_t* loadPicture(const std::string& path) {
    if (path.size() > 4 && path.substr(path.size() - 4) == ".png") {
        cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
        if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) return s;
        cairo_surface_destroy(s);
        return nullptr;
    }
    int w, h, n;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return nullptr;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_flush(s);
    unsigned char* dst = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = data + (static_cast<size_t>(y) * w + x) * 4;
            auto* q = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * stride) + x;
            *q = 0xff000000u | (p[0] << 16) | (p[1] << 8) | p[2];
        }
    cairo_surface_mark_dirty(s);
    stbi_image_free(data);
    return s;
}

void placePicture(cairo_t* cr, cairo_surface_t* pic, double x, double y, double sx, double sy,
                  double opacity) {
    const int w = cairo_image_surface_get_width(pic), h = cairo_image_surface_get_height(pic);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, sx, -sy);
    cairo_set_source_surface(cr, pic, -w / 2.0, -h / 2.0);
    cairo_paint_with_alpha(cr, opacity);
    cairo_restore(cr);
}

}  // namespace gen

namespace {

constexpr int kThumbW = 230, kThumbH = 180, kColumns = 4, kCellH = 240;

void checker(cairo_t* cr, double x, double y, double w, double h, bool dark) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int i = 0; i * 12 < w; ++i)
        for (int j = 0; j * 12 < h; ++j) {
            cairo_rectangle(cr, x + i * 12, y + j * 12, 12, 12);
            if (dark)
                gen::fill(cr, (i + j) % 2 ? gen::rgb(0x3a3040) : gen::rgb(0x4a4050));
            else
                gen::fill(cr, (i + j) % 2 ? gen::rgb(0xdddddd) : gen::rgb(0xf4f4f4));
        }
    cairo_restore(cr);
}

int sheet(const gen::Manifest& m, const std::string& pack, const std::string& out) {
    std::vector<const gen::ManifestRow*> pics, others;
    for (const auto& r : m.rows) (r.isPicture() ? pics : others).push_back(&r);
    const int sets = static_cast<int>(m.sets.size());
    const int cellW = 20 + sets * (kThumbW + 10);
    const int rows = static_cast<int>((pics.size() + kColumns - 1) / kColumns);
    const int listH = 40 + 26 * static_cast<int>((others.size() + 1) / 2);
    gen::Canvas c(kColumns * cellW + 20, rows * kCellH + 80 + listH);
    c.bottomLeft();
    auto cr = c.cr();
    const double H = c.height();
    cairo_rectangle(cr, 0, 0, c.width(), H);
    gen::fill(cr, gen::rgb(0xfbf7f2));
    std::string setNames;
    for (const gen::PictureSet& set : m.sets)
        setNames += (setNames.empty() ? "" : ", ") + std::to_string(set.scale) + "x";
    gen::text(cr,
              "Gelarion asset pack: " + std::to_string(pics.size()) + " pictures in sets " +
                  setNames + " (side by side at one size), " + std::to_string(others.size()) +
                  " other files",
              c.width() / 2.0, H - 36, {.size = 34, .fill = gen::pal::kInk});
    int missing = 0;
    for (size_t i = 0; i < pics.size(); ++i) {
        const auto& r = *pics[i];
        const double x = 10 + (i % kColumns) * cellW, top = H - 70 - (i / kColumns) * kCellH;
        const double ty = top - kThumbH;
        // One size on screen for every set: the densest set at whole zoom steps (at most 2),
        // the others enlarged by as much more as they have fewer pixels.
        const int densest = m.sets.back().scale;
        double zoom =
            std::min(kThumbW / double(r.width * densest), kThumbH / double(r.height * densest));
        zoom = zoom >= 1 ? std::min(2.0, std::floor(zoom)) : zoom;
        std::string info = std::to_string(r.width) + " x " + std::to_string(r.height);
        for (int k = 0; k < sets; ++k) {
            const gen::PictureSet& set = m.sets[static_cast<size_t>(k)];
            const double tx = x + 10 + k * (kThumbW + 10);
            // white particle textures only show on a dark ground
            checker(cr, tx, ty, kThumbW, kThumbH, r.maker == "particle");
            cairo_surface_t* pic = gen::loadPicture(pack + "/" + set.name(r.name));
            const double s = zoom * densest / set.scale;
            if (pic) {
                gen::placePicture(cr, pic, tx + kThumbW / 2.0, ty + kThumbH / 2.0, s, s);
                cairo_surface_destroy(pic);
            } else {
                ++missing;
                info += "  " + std::to_string(set.scale) + "x MISSING";
            }
            gen::text(cr, std::to_string(set.scale) + "x", tx + 16, ty + kThumbH - 14,
                      {.size = 15, .fill = gen::rgb(0x8a6a7a)});
        }
        const double size = gen::fitSize(cr, r.name, 17, cellW - 10);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        gen::text(cr, r.name, x + cellW / 2.0, ty - 16, {.size = size, .fill = gen::pal::kInk});
        gen::text(cr, info + " points", x + cellW / 2.0, ty - 38,
                  {.size = 15,
                   .fill = info.find("MISSING") == std::string::npos ? gen::rgb(0x8a6a7a)
                                                                     : gen::pal::kCherry});
    }
    double y = listH - 30;
    for (size_t i = 0; i < others.size(); ++i) {
        const auto& r = *others[i];
        const double x = i % 2 ? c.width() * 0.75 : c.width() * 0.25;
        gen::text(cr, r.name + "   (" + gen::kindName(r.kind) + ", " + r.note + ")", x, y,
                  {.size = 18, .fill = gen::pal::kInk});
        if (i % 2) y -= 26;
    }
    c.writePng(out);
    std::printf("contact sheet: %s (%zu pictures, %d missing)\n", out.c_str(), pics.size(),
                missing);
    return missing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::string manifest, pack, font, out, layouts;
        for (int i = 1; i + 1 < argc; i += 2) {
            std::string a = argv[i];
            if (a == "--manifest")
                manifest = argv[i + 1];
            else if (a == "--pack")
                pack = argv[i + 1];
            else if (a == "--font")
                font = argv[i + 1];
            else if (a == "--out")
                out = argv[i + 1];
            else if (a == "--layouts")
                layouts = argv[i + 1];
        }
        if (manifest.empty() || pack.empty() || font.empty() || out.empty())
            throw std::runtime_error(
                "usage: contact_sheet_tool --manifest F --pack DIR --font F --out PNG "
                "[--layouts DIR]");
        gen::setFontFile(font);
        int rc = sheet(gen::readManifest(manifest), pack, out);
        if (!layouts.empty()) rc |= gen::renderLayouts(pack, layouts);
        gen::releaseFont();
        return rc;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "contact_sheet_tool: %s\n", e.what());
        return 1;
    }
}
