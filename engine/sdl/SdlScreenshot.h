// Frames to pixels and PNG files without a window: the draw list is rendered by SDL's software
// renderer into a surface of the list's view size times its scale (pixels per point), cleared
// to opaque black first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/DrawList.h"

namespace engine::sdl {

// The frame's size in pixels: its view in points times its scale, rounded.
int pixelWidth(const DrawList& list);
int pixelHeight(const DrawList& list);

// Fills `rgba` with the frame, top row first, one 0xRRGGBBAA value per pixel (pixelWidth times
// pixelHeight values). False with `error` set when the view size is empty.
bool renderToPixels(const DrawList& list, std::vector<std::uint32_t>& rgba,
                    std::string* error = nullptr);

// Renders the list and writes it as a PNG at `pngPath`.
bool writeScreenshot(const DrawList& list, const std::string& pngPath, std::string* error);

// Writes width x height pixels laid out as renderToPixels makes them.
bool writePng(const std::string& pngPath, int width, int height,
              const std::vector<std::uint32_t>& rgba, std::string* error);

}  // namespace engine::sdl
