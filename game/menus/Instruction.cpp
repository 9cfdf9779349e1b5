// The instruction page's set-up, its layout table and its two buttons.
#include "game/menus/Instruction.h"

#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "game/shell/InterfaceJNI.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneManager.h"

using namespace engine;

namespace {

// Sets up a single stretched picture with a Back and a Next button in one menu. Both handlers call
// leave() first and then ask SceneManager for the next scene, so each press ends in one scene
// change.
struct InstructionLayout {
    const char* picture = "Alert_1_1-ipad.png";
    MenuButton back{"backButton", "BT_Back_1_1-ipad.png", {75, 685}};
    MenuButton next{"nextButton", "BT_Next_1_1-ipad.png", {945, 685}};
};
constexpr InstructionLayout kLayout{};

}  // namespace

bool Instruction::init() {
    if (!initPreamble()) return false;
    instructionPicture = addStretchedBackground(kLayout.picture);
    instructionPicture->setName("instructionPicture");
    menu = addMenu("menu", 0);
    backButton = addButton(
        menu.get(), kLayout.back.file, [this](ImageButton* b) { OnBack(b); },
        GetPosition(kLayout.back.design), scaleMin, kLayout.back.name);
    nextButton = addButton(
        menu.get(), kLayout.next.file, [this](ImageButton* b) { OnNext(b); },
        GetPosition(kLayout.next.design), scaleMin, kLayout.next.name);
    InterfaceJNI::BannerShow_Footer();
    return true;
}

void Instruction::leave() {
    // Disables the whole menu and not just the pressed button, so Back cannot follow Next or the
    // reverse.
    menu->setEnabled(false);
    // Effects stop first; in the other order the button's own sound would be silenced.
    game().sound().stopAllEffects();
    playButtonSound();
}

void Instruction::OnBack(ImageButton*) {
    leave();
    SceneManager::OnChooseBunch();
}

void Instruction::OnNext(ImageButton*) {
    leave();
    if (!progress::takeDemoShown(game())) {
        SceneManager::OnHelp();
        // Without this return the day's scene would be requested right after the help scene.
        return;
    }
    debuglog::write("game", "Day number Tobren=%d", progress::firstMachineDay(game()));
    SceneManager::OnFirstMachineDay();
}
