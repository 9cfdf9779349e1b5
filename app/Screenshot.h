// Saves a frame's draw list as a PNG with the software renderer, when the executable has one.
#pragma once

#include <string>

#include "engine/base/DrawList.h"

bool writeScreenshot(const engine::DrawList& list, const std::string& path, std::string& error);
