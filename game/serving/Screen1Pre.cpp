// What days 1 to 3 do differently from the serving core: the order bubble hides its upper
// cream, the level-completed alert shows the day's coins without the stored total and logs
// each step it builds, and the free-coins button waits out the count-up it starts.
#include "game/serving/Screen1Pre.h"

#include "engine/services/Log.h"

using namespace engine;

namespace {
constexpr const char* kTag = "game";
constexpr std::uint8_t kRestingOpacity = 150;
constexpr std::uint8_t kFullOpacity = 255;
}  // namespace

void Screen1Pre::afterOrderShown(int k) {
    if (slot(k).orderUpperPic) slot(k).orderUpperPic->setVisible(false);
}

std::string Screen1Pre::alertCoinWording(bool) const {
    return coinLabel->string();
}

void Screen1Pre::alertDiagnostic(AlertStep step, bool passed) {
    int n = 0;
    switch (step) {
        case AlertStep::Begin:
        case AlertStep::PassedPanelChosen:
            n = 1;
            break;
        case AlertStep::PanelAdded:
            n = 2;
            break;
        case AlertStep::MenuAdded:
            n = 3;
            break;
        case AlertStep::CoinTextAdded:
            n = 4;
            break;
        case AlertStep::ScoreTextAdded:
            n = 5;
            break;
    }
    // The game-over alert only logs that it starts.
    if (step != AlertStep::Begin && !passed) return;
    debuglog::write(kTag, "DDDDDDDDDDDDDDDDDDDDDDDDDD_%d", n);
}

void Screen1Pre::onFreeCoinsGranted() {
    if (!alertFreeCoinButton) return;
    alertFreeCoinButton->setOpacity(kRestingOpacity);
    alertFreeCoinButton->setEnabled(false);
}

void Screen1Pre::onCountUpEnded() {
    if (!alertFreeCoinButton) return;
    alertFreeCoinButton->setOpacity(kFullOpacity);
    alertFreeCoinButton->setEnabled(true);
}
