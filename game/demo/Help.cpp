#include "game/demo/Help.h"

bool Help::init() {
    if (!initPreamble()) return false;
    addBackground("i_BG_Splash_1_1-hd.jpg", "BG_Splash_1_1-ipad.jpg");
    return true;
}
