// A fast 64-bit hash of a file's bytes, for telling a damaged or cut asset from the one the pack
// was built with (not a defence against a forger, who can edit the manifest too).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::uint64_t contentHash(std::string_view bytes);
// The hash as 16 lowercase hex digits.
std::string contentHashText(std::uint64_t hash);
// The size and hash of a whole file; none when it cannot be read.
struct FileContent {
    std::uint64_t bytes = 0;
    std::uint64_t hash = 0;
};
std::optional<FileContent> hashFile(const std::string& path);

}  // namespace engine
