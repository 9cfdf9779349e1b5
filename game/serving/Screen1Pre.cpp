#include "game/serving/Screen1Pre.h"

bool Screen1Pre::init() {
    if (!initPreamble()) return false;
    addBackground("i_BG_Splash_1_1-hd.jpg", "BG_Splash_1_1-ipad.jpg");
    return true;
}
