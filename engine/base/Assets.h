// Where asset files are looked up: one root folder holding the built pack, names as the game
// spells them ("Custermer_1_2-ipad.png", "fonts/LobsterTwo-Bold.otf").
#pragma once

#include <string>

namespace engine::assets {

void setRoot(std::string root);
const std::string& root();
// The full path of an asset name; names are never interpreted beyond joining them to the root.
std::string path(const std::string& name);
bool exists(const std::string& name);

}  // namespace engine::assets
