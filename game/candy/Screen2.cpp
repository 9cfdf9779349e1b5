#include "game/candy/Screen2.h"

bool Screen2::init() {
    if (!initPreamble()) return false;
    addBackground("i_BG_Splash_1_1-hd.jpg", "BG_Splash_1_1-ipad.jpg");
    return true;
}
