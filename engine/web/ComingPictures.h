// Pictures the page fetches after the game starts (js/loader.js), promised to the asset lookup
// with their sizes, so the scene that shows them is set up before they are in.
#pragma once

namespace engine::web {

// Reads the page's list ("name<TAB>width<TAB>height" lines) and promises each picture.
void expectComingPictures();

}  // namespace engine::web
