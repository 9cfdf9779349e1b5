// The top-level dictionary of a property list as key/value pairs, so the emitter loader does not
// depend on one XML library: the native build reads it with libxml2, the browser build with the
// browser's own XML parser.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

struct PlistValue {
    std::string tag;                  // the value element's name: real, integer, string, ...
    std::optional<std::string> text;  // none when it holds more than plain text
};

struct PlistEntry {
    std::string key;
    PlistValue value;
};

enum class PlistProblem { None, NotXml, NotPlist };

// The pairs in file order up to the first structural problem, if any. The loader applies the
// pairs before it reports the problem, so a bad value earlier in the file is named first.
struct PlistDict {
    std::vector<PlistEntry> entries;
    PlistProblem problem = PlistProblem::None;
};

// Reads <plist><dict><key>K</key><VALUE>...</VALUE>...</dict></plist>. Never touches the
// network or other files and never substitutes entities into text.
PlistDict readPlistDict(const std::string& xmlText);

}  // namespace engine
