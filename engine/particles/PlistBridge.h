// What the page's XML reader hands back for a property list, as one string the C++ side decodes:
// records of NUL-separated fields (XML text can never hold a NUL, so no field needs escaping):
//   E key tag T<text>   or   E key tag N      one pair; N: the value is not plain text
//   K | P | X                                the end: no problem, not a property list, not XML
#pragma once

#include <string>
#include <string_view>

#include "engine/particles/PlistDict.h"

namespace engine {

// A string that does not follow the format reads as "not a property list".
PlistDict decodePlistBridge(std::string_view encoded);
// The inverse, for tests and for the page reader's contract.
std::string encodePlistBridge(const PlistDict& dict);

}  // namespace engine
