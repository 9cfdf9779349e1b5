// The machine choice's set-up, its layout table (cards, entrances, sparkles) and the card
// handlers with the unlock rule.
#include "game/menus/ChooseBunch.h"

#include <array>
#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "game/shell/InterfaceJNI.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneManager.h"

using namespace engine;

namespace {

// Builds the machine choice from one constant table, then leaves the rest to timed actions and
// button callbacks. init() makes the menu before the buttons that go into it, and the cards before
// startEntrances(), which moves the nodes just stored. The sparkles are timed on the layer itself,
// apart from the cards, so changing an entrance means checking the sparkle delays too. The
// handlers ask the progress functions what is open and pass control to SceneManager or show a
// message over this scene.
struct Sparkle {
    double delaySeconds;
    Vec2 design;  // stretched to the screen point the sparkle takes unscaled
};

struct ChooseBunchLayout {
    const char* background = "BG_Choose_Bunch_1_1-ipad.jpg";
    MenuSprite title{"title", "Choose_Bunch_Tittle_1_1-ipad.png", {512, 720}, 0};
    MenuButton home{"home", "BT_Home_1_2-ipad.png", {75, 715}};

    // Cards stand at their starting points, off screen.
    MenuButton card1{"card1", "Bunch_1_1-ipad.png", {-320, 340}};
    // Shares x = 515 with every step of its entrance, so the card travels straight up, 1000 design
    // units in the first 0.7 seconds.
    MenuButton card2{"card2", "Bunch_1_2-ipad.png", {515, -660}};
    MenuButton card3{"card3", "Bunch_1_3-ipad.png", {1350, 340}};
    // Card 2 rises from below and bounces; the others slide in from the sides.
    std::array<MenuMove, 5> card2Entrance{{{{515, 340}, 0.7},
                                           {{515, 350}, 0.2},
                                           {{515, 340}, 0.2},
                                           {{515, 330}, 0.2},
                                           {{515, 340}, 0.2}}};
    // Cards 1 and 3 each cover 500 design units in 0.7 seconds (-320 to 180 and 1350 to 850), so
    // they arrive together.
    MenuMove card1Entrance{{180, 340}, 0.7};
    MenuMove card3Entrance{{850, 340}, 0.7};

    // Delays count from the set-up, not from the previous sparkle. The first, at 1.3, falls where
    // card 2 begins its last step (0.7 + 3 x 0.2).
    std::array<Sparkle, 3> sparkles{{{1.3, {512, 340}}, {2.0, {180, 340}}, {2.2, {850, 340}}}};
    const char* sparkleFile = "Untitled 1.plist";
    const char* sparkleSound = "switch.mp3";
    double sparkleSeconds = 3;
    int sparkleZ = 300;

    // Needs exactly one %d, which OnBunch2() fills with the number of missing coins.
    const char* lockedMessage =
        "You need more %d coins to unlock candy machine and or complete remaining days with "
        "previous machine";
    const char* comingSoonMessage = "Comming Soon...";
};
constexpr ChooseBunchLayout kLayout{};

}  // namespace

bool ChooseBunch::init() {
    if (!initPreamble()) return false;
    background = addStretchedBackground(kLayout.background);
    title = addSprite(kLayout.title.file, GetPosition(kLayout.title.design), scaleMin,
                      kLayout.title.z, kLayout.title.name);
    menu = addMenu("menu", 0);
    home = addCardButton(kLayout.home, &ChooseBunch::OnBack);
    card1 = addCardButton(kLayout.card1, &ChooseBunch::OnBunch1);
    card2 = addCardButton(kLayout.card2, &ChooseBunch::OnBunch2);
    card3 = addCardButton(kLayout.card3, &ChooseBunch::OnBunch3);
    startEntrances();
    scheduleSparkles();
    InterfaceJNI::BannerHide();
    return true;
}

// Taking the handler as a member pointer lets the home button and the cards share one set-up. The
// position is stretched to the screen, while the picture is scaled evenly by scaleMin.
ImageButton* ChooseBunch::addCardButton(const MenuButton& spot,
                                        void (ChooseBunch::*handler)(ImageButton*)) {
    return addButton(
        menu.get(), spot.file, [this, handler](ImageButton* b) { (this->*handler)(b); },
        GetPosition(spot.design), scaleMin, spot.name);
}

void ChooseBunch::startEntrances() {
    std::vector<std::unique_ptr<Action>> rise;
    for (const MenuMove& m : kLayout.card2Entrance)
        rise.push_back(moveTo(m.seconds, GetPosition(m.design)));
    // The sequence takes ownership of the steps, hence the move.
    card2->runAction(sequence(std::move(rise)));
    card1->runAction(
        moveTo(kLayout.card1Entrance.seconds, GetPosition(kLayout.card1Entrance.design)));
    card3->runAction(
        moveTo(kLayout.card3Entrance.seconds, GetPosition(kLayout.card3Entrance.design)));
}

void ChooseBunch::scheduleSparkles() {
    for (const Sparkle& s : kLayout.sparkles) {
        // Worked out now and captured by value, because this local is gone when the delayed call
        // runs.
        Vec2 point = GetPosition(s.design);
        runAction(sequence(delay(s.delaySeconds),
                           callFunc([this, point] { LoadParticleEffect1(point); })));
    }
}

void ChooseBunch::LoadParticleEffect1(Vec2 point) {
    game().sound().playEffect(kLayout.sparkleSound);
    auto p = ParticleSystem::create(kLayout.sparkleFile);
    p->setName("sparkle");
    // Ownership passes to the layer here and p is left empty, so the later calls go through the
    // stored reference.
    sparkle = addChild(std::move(p), kLayout.sparkleZ);
    sparkle->setVisible(true);
    sparkle->setPosition(point);
    // Each system removes itself. Sparkles overlap (the first lives from 1.3 to 4.3 seconds, the
    // second starts at 2.0), so the field cannot be used to clean up the earlier ones.
    sparkle->runAction(sequence(delay(kLayout.sparkleSeconds), removeSelf()));
}

void ChooseBunch::OnBack(ImageButton* sender) {
    InterfaceJNI::IntertialCall();
    sender->setEnabled(false);
    // Must come before the button sound, which would otherwise be cut off as well.
    game().sound().stopAllEffects();
    playButtonSound();
    SceneManager::OnMainMenu();
}

void ChooseBunch::OnBunch1(ImageButton* sender) {
    sender->setEnabled(false);
    playButtonSound();
    if (!progress::takeInstructionShown(game()))
        SceneManager::OnInstruction();
    else
        SceneManager::OnFirstMachineDay();
}

// The unlock rule is secondMachineOpen() alone; the coin count read here serves the message. The
// button is disabled just on the way out, so a player who is refused can press again.
void ChooseBunch::OnBunch2(ImageButton* sender) {
    playButtonSound();
    int coins = progress::coins(game());
    if (progress::secondMachineOpen(game())) {
        sender->setEnabled(false);
        SceneManager::OnScreen2();
        return;
    }
    // A player 40 coins short of kUnlockCoins is told that 40 more are needed.
    game().messages().show(debuglog::format(kLayout.lockedMessage, progress::kUnlockCoins - coins),
                           kMessageTitle);
}

// The scene stays open, so the button is left enabled.
void ChooseBunch::OnBunch3(ImageButton*) {
    playButtonSound();
    game().messages().show(kLayout.comingSoonMessage, kMessageTitle);
}
