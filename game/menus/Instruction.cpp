#include "game/menus/Instruction.h"

bool Instruction::init() {
    if (!initPreamble()) return false;
    addStretchedBackground("Alert_1_1-ipad.png");
    return true;
}
