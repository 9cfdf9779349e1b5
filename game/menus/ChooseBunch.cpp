#include "game/menus/ChooseBunch.h"

bool ChooseBunch::init() {
    if (!initPreamble()) return false;
    addStretchedBackground("BG_Choose_Bunch_1_1-ipad.jpg");
    return true;
}
