// Where asset files are looked up: one root folder holding the built pack, names as the game
// spells them ("Custermer_1_2-ipad.png", "fonts/LobsterTwo-Bold.otf").
#pragma once

#include <optional>
#include <string>

namespace engine::assets {

void setRoot(std::string root);
const std::string& root();
// The full path of an asset name; names are never interpreted beyond joining them to the root.
std::string path(const std::string& name);
bool exists(const std::string& name);

// A picture that is on its way (the page fetches some of its packs after the game starts),
// with its size in pixels: it is laid out at that size at once and drawn once its file is
// there. Only the backend that fetches them promises any.
struct ComingPicture {
    int pixelWidth = 0, pixelHeight = 0;
};
void expectPicture(const std::string& name, ComingPicture size);
std::optional<ComingPicture> comingPicture(const std::string& name);
void clearExpectedPictures();

}  // namespace engine::assets
