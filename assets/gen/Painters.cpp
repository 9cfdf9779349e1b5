// The painter table: manifest maker names bound to painting functions.
#include "assets/gen/Painters.h"

#include "assets/gen/Families.h"

namespace gen {

// Binds each maker name to a function of type PaintFn. The names are matched against text, so
// renaming one here means changing the manifest rows that use it, and the compiler won't notice a
// mismatch.
const std::vector<Painter>& painters() {
    // Built once, on the first call, and kept until the program ends. That lets painters() return
    // a reference and keeps the pointers from findPainter valid.
    static const std::vector<Painter> table = {
        {"shop", paintShop},
        {"chooseBackground", paintChooseBackground},
        {"veil", paintVeil},
        {"servingCounter", paintServingCounter},
        {"titleCounter", paintTitleCounter},
        {"dustbin", paintDustbin},
        {"iceCreamMachine", paintIceCreamMachine},
        {"candyMachine", paintCandyMachine},
        {"machineEye", paintMachineEye},
        {"titleMachine", paintTitleMachine},
        {"customerBody", paintCustomerBody},
        {"customerFace", paintCustomerFace},
        {"titleGuestFace", paintTitleGuestFace},
        {"heartBubble", paintHeartBubble},
        {"cone", paintCone},
        {"lowerCream", paintLowerCream},
        {"upperCream", paintUpperCream},
        {"tub", paintTub},
        {"stick", paintStick},
        {"scoreBadge", paintScoreBadge},
        {"coinBadge", paintCoinBadge},
        {"clockBadge", paintClockBadge},
        {"targetBadge", paintTargetBadge},
        {"meterFrame", paintMeterFrame},
        {"meterBar", paintMeterBar},
        {"coin", paintCoin},
        {"coinPile", paintCoinPile},
        {"hotspot", paintHotspot},
        {"arrow", paintArrow},
        {"particle", paintParticle},
        {"wordButton", paintWordButton},
        {"soundButton", paintSoundButton},
        {"pauseButton", paintPauseButton},
        {"promoIcon", paintPromoIcon},
        {"alertPanel", paintAlertPanel},
        {"pausePanel", paintPausePanel},
        {"infoSign", paintInfoSign},
        {"orderBubble", paintOrderBubble},
        {"instructionPage", paintInstructionPage},
        {"machineCard", paintMachineCard},
        {"chooseTitle", paintChooseTitle},
        {"gameTitle", paintGameTitle},
        {"daySign", paintDaySign},
    };
    return table;
}

// Compares the text exactly, case included, by walking the table from the top; if a name were
// entered twice, the first entry would win.
const Painter* findPainter(const std::string& name) {
    for (const auto& p : painters())
        if (name == p.name) return &p;
    // Makers outside the table, such as "font", end here, so test the result before calling paint.
    return nullptr;
}

}  // namespace gen
