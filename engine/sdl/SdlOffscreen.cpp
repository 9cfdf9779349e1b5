// The software render target and the screenshot functions built on it.
#include "engine/sdl/SdlOffscreen.h"

#include <stb/stb_image_write.h>

#include <cmath>

#include "engine/sdl/SdlScreenshot.h"

namespace engine::sdl {

// A failure leaves renderer_ null, which is what ok() tests, and puts the reason in error_.
// Nothing is thrown here for a bad size, so callers must look at ok() before they use renderer().
OffscreenTarget::OffscreenTarget(int width, int height, Uint32 format)
    : width_(width), height_(height) {
    if (width <= 0 || height <= 0) {
        error_ = "empty view size " + std::to_string(width) + "x" + std::to_string(height);
        return;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
    SDL_Renderer* r = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!r) {
        // r is null whether the surface or the renderer failed, so one message serves both. A
        // surface that was made stays in surface_ for the destructor to free.
        error_ = std::string("software renderer: ") + SDL_GetError();
        return;
    }
    renderer_ = std::make_unique<SdlRenderer>(r);
    renderer_->setTargetSurface(surface_);
    // Pixels the list leaves uncovered read back as opaque black, 0x000000FF.
    renderer_->clear({0, 0, 0, 255});
}

OffscreenTarget::~OffscreenTarget() {
    // The renderer draws into the surface, so it has to go first. Left to member destruction it
    // would outlive the surface, since members are destroyed after this body has run.
    renderer_.reset();
    if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenTarget::drawAtScale(int pixelsPerPoint) {
    if (!renderer_) return;
    const auto s = static_cast<float>(pixelsPerPoint);
    // With a scale of 2, a vertex at point 10, 5 falls on pixel 20, 10.
    SDL_RenderSetScale(renderer_->get(), s, s);
    renderer_->setPixelScale(s);
}

void OffscreenTarget::readPixels(std::vector<std::uint32_t>& rgba) const {
    // Sized before the conversion, which writes straight into the buffer and cannot grow it.
    rgba.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    if (!surface_ || !renderer_) return;
    SDL_RenderFlush(renderer_->get());  // batched commands land in the surface
    // A packed format, so a pixel read as one 32-bit value is 0xRRGGBBAA on any machine; rows
    // may be padded.
    SDL_ConvertPixels(width_, height_, surface_->format->format, surface_->pixels, surface_->pitch,
                      SDL_PIXELFORMAT_RGBA8888, rgba.data(), width_ * 4);
}

// Rounded, not cut off: 33.4 points at scale 2 are 66.8 pixels and give 67.
int pixelWidth(const DrawList& list) {
    return static_cast<int>(std::lround(list.view.width * static_cast<float>(list.scale)));
}

int pixelHeight(const DrawList& list) {
    return static_cast<int>(std::lround(list.view.height * static_cast<float>(list.scale)));
}

bool renderToPixels(const DrawList& list, std::vector<std::uint32_t>& rgba, std::string* error) {
    OffscreenTarget target(pixelWidth(list), pixelHeight(list));
    if (!target.ok()) {
        if (error) *error = target.error();
        return false;
    }
    // The target is already sized in pixels, so a list in points would fill only its corner
    // without this.
    if (list.scale > 1) target.drawAtScale(list.scale);
    target.renderer().draw(list);
    target.readPixels(rgba);
    return true;
}

bool writePng(const std::string& pngPath, int width, int height,
              const std::vector<std::uint32_t>& rgba, std::string* error) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        if (error) *error = "no pixels to write";
        return false;
    }
    std::vector<unsigned char> bytes(rgba.size() * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        std::uint32_t p = rgba[i];
        // Shifting works on the value, not on memory order, so 0x11223344 becomes the bytes 11 22
        // 33 44 (red, green, blue, alpha) on any machine.
        bytes[i * 4 + 0] = static_cast<unsigned char>(p >> 24);
        bytes[i * 4 + 1] = static_cast<unsigned char>(p >> 16);
        bytes[i * 4 + 2] = static_cast<unsigned char>(p >> 8);
        bytes[i * 4 + 3] = static_cast<unsigned char>(p);
    }
    if (!stbi_write_png(pngPath.c_str(), width, height, 4, bytes.data(), width * 4)) {
        if (error) *error = "cannot write " + pngPath;
        return false;
    }
    return true;
}

bool writeScreenshot(const DrawList& list, const std::string& pngPath, std::string* error) {
    std::vector<std::uint32_t> rgba;
    if (!renderToPixels(list, rgba, error)) return false;
    // The same two size functions made the target, so the pixel count matches what writePng
    // checks.
    return writePng(pngPath, pixelWidth(list), pixelHeight(list), rgba, error);
}

}  // namespace engine::sdl
