// Test helper: what a store file holds, read as another program would. A second store on a file
// that a live store holds is refused, so tests look at the file itself.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "engine/services/SettingsFileFormat.h"

namespace engine::testing {

inline settingsfile::Values savedValues(const std::string& path) {
    settingsfile::Decoded decoded = settingsfile::decode(readBytes(path));
    EXPECT_EQ(decoded.error, "") << path;
    return decoded.values;
}

}  // namespace engine::testing
