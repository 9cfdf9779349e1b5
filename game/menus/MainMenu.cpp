#include "game/menus/MainMenu.h"

bool MainMenu::init() {
    if (!initPreamble()) return false;
    addBackground("i_BG_Splash_hd.jpg", "BG_Splash_ipad.jpg");
    return true;
}
