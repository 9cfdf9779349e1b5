// Finds every asset name the game's C++ code can ask for: string literals ending in .png,
// .jpg, .mp3, .plist or .otf (comments skipped, adjacent literals joined, raw strings read),
// and expands printf-style families ("Green_1_%d-ipad.png") into the names they produce.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "assets/gen/Manifest.h"

namespace assetscan {

struct FoundName {
    std::string literal;  // the literal's text after escapes and joining
    std::string file;
    int line = 0;  // line where the literal starts
};

// Literals in one source text that name an asset.
std::vector<FoundName> scanSource(const std::string& text, const std::string& file);
// The same for every C++ source (.cpp, .cc, .cxx, .h, .hpp, .inl) under root; none if absent.
std::vector<FoundName> scanTree(const std::filesystem::path& root);

struct Expansion {
    std::vector<std::string> names;  // the names the literal can produce
    bool resolvable = true;          // false when it holds a conversion we cannot enumerate
};

// A literal with one integer conversion (%d, %i, %u, with flags and width, or {} / {:d}) is
// a family: its members are those the manifest declares for the pattern, else 1..3.
Expansion expandName(const std::string& literal, const gen::Manifest& manifest);

struct ScanReport {
    std::vector<std::string> missing;     // "file:line: "name" (from "literal") ..." lines
    std::vector<std::string> unresolved;  // literals that could not be enumerated
    int checked = 0;                      // names compared with the manifest
};

ScanReport checkNames(const std::vector<FoundName>& found, const gen::Manifest& manifest);

}  // namespace assetscan
