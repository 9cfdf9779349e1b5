// Fuzz target for the settings file reader: any bytes either decode or give an error, and what
// decodes writes back in a form that reads the same and writes the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/services/SettingsFileFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const settingsfile::Decoded decoded = settingsfile::decode(text);
    if (!decoded.error.empty()) {
        // A damaged file yields nothing, never a part of it.
        if (!decoded.values.empty()) std::abort();
        return 0;
    }
    for (const auto& entry : decoded.values)
        if (!SettingsStore::isValidKey(entry.first)) std::abort();
    const std::string written = settingsfile::encode(decoded.values);
    const settingsfile::Decoded reread = settingsfile::decode(written);
    if (!reread.error.empty() || reread.values != decoded.values) std::abort();
    if (settingsfile::encode(reread.values) != written) std::abort();
    return 0;
}
