// The title screen's set-up, its layout table, the sound switch and Play. Positions are
// design points stretched to the window, except the coin and dustbin on wide screens.
#include "game/menus/MainMenu.h"

#include <array>
#include <string>
#include <vector>

#include "engine/core/Actions.h"
#include "engine/core/Engine.h"
#include "game/shell/GameLayer.h"
#include "game/shell/InterfaceJNI.h"
#include "game/shell/Progress.h"
#include "game/shell/SceneManager.h"

using namespace engine;

namespace {

// Assembles the title screen from a constant table and keeps it moving with endless actions and
// one repeating timer. init() places the pictures first and starts what depends on them
// afterwards: SoundCheck() needs the sound button, and addTitle() needs the title sprite. The
// stored sound setting is the shared state behind SoundCheck() and TouchOnSprite(), which keep
// music and button picture in step with it. Play leaves in two stages, a sparkle at once and the
// scene change after a delay.
struct MainMenuLayout {
    const char* backgroundHd = "i_BG_Splash_hd.jpg";
    const char* backgroundIpad = "BG_Splash_ipad.jpg";

    // The title drops in from above the top edge and bounces twice.
    MenuSprite title{"title", "Tittle_1_1-ipad.png", {750, 1000}, 10};
    // Takes 2.4 seconds in all (0.4 + 4 x 0.5). The last entry is where the title comes to rest.
    std::array<MenuMove, 5> titleEntrance{{{{750, 565}, 0.4},
                                           {{750, 580}, 0.5},
                                           {{750, 565}, 0.5},
                                           {{750, 580}, 0.5},
                                           {{750, 565}, 0.5}}};

    MenuSprite counter{"counter", "Table_1_1-ipad.png", {330, 130}, 0};
    MenuSprite machine{"machine", "Mencine_1_1-ipad.png", {330, 355}, 0};
    // Same picture and point as the still machine, so the animated copy lies exactly over it.
    MenuSprite machineAnimated{"machineAnimated", "Mencine_1_1-ipad.png", {330, 355}, 0};
    // There is no frame 4.
    std::array<const char*, 3> machineFrames{"Mencine_1_2-ipad.png", "Mencine_1_3-ipad.png",
                                             "Mencine_1_5-ipad.png"};
    MenuSprite coin{"coin", "SCoin_1_1-ipad.png", {565, 170}, 0};
    MenuSprite dustbin{"dustbin", "Dustbin_1_1-ipad.png", {186, 66}, 0};
    // On screens wider than 4:3 the coin and dustbin follow the counter's right shift.
    float wideShiftAnchor = 330;

    MenuButton play{"playButton", "BT_Play_1_1-ipad.png", {880, 205}};
    MenuButton promo1{"promoButton1", "ic_launcher_-web 4.png", {100, 400}};
    MenuButton promo2{"promoButton2", "ic_launcher_-web 3.png", {100, 550}};
    // With scaleMin at 0.5 the buttons swing between 0.4 and 0.45.
    float pulseLow = 0.8f, pulseHigh = 0.9f;  // times scaleMin
    double pulseSeconds = 0.5;

    // The z here orders the button inside the sound grid, not in the layer, because the grid is
    // its parent.
    MenuSprite soundButton{"soundButton", "BT_Sound_On_1_2-ipad.png", {125, 700}, 10};
    const char* soundOnPicture = "BT_Sound_On_1_2-ipad.png";
    const char* soundOffPicture = "BT_Sound_Off_1_1-ipad.png";
    // One pass is 18 waves in 60 seconds, about 3.3 seconds a wave, and it repeats without end.
    double wavesSeconds = 60;
    int wavesGridX = 15, wavesGridY = 10, waves = 18;
    float wavesAmplitude = 15;

    // All three customers stand at the same point and overlay each other, so a change to one
    // position has to be made to all.
    MenuSprite customer1{"customer1", "Custermer_1_1-ipad.png", {740, 200}, 10};
    MenuSprite customer2{"customer2", "Custermer_1_2-ipad.png", {740, 200}, 10};
    MenuSprite customer3{"customer3", "Custermer_1_7-ipad.png", {740, 200}, 10};
    // Five frames of 0.8 seconds make a 4 second cycle, as long as one hide and show of customer 3
    // (2 x 2.0).
    std::array<const char*, 5> customerFrames{"Custermer_1_2-ipad.png", "Custermer_1_3-ipad.png",
                                              "Custermer_1_4-ipad.png", "Custermer_1_5-ipad.png",
                                              "Custermer_1_6-ipad.png"};
    double frameSeconds = 0.8;
    double blinkSeconds = 2.0;

    const char* playSound = "lets_play.mp3";
    const char* playSparkle = "play_sparkle.plist";
    float playSparkleShift = 45;  // times scaleMin, right of the Play button
    int playSparkleZ = 300;
    // Used both for the sparkle's life and for the scene change, so the two end together.
    double playDelaySeconds = 1.5;
};
constexpr MainMenuLayout kLayout{};

// The size parameter lets the three machine frames and the five customer frames share this helper.
template <std::size_t N>
std::shared_ptr<const Animation> frames(const std::array<const char*, N>& files, double s) {
    return makeAnimation(std::vector<std::string>(files.begin(), files.end()), s);
}

}  // namespace

bool MainMenu::init() {
    if (!initPreamble()) return false;
    // Marks the first opening once; later visits find the flag set and skip the write.
    if (progress::firstOpenFlag(game()) == 0) progress::markFirstOpen(game());
    background = addBackground(kLayout.backgroundHd, kLayout.backgroundIpad);
    title = place(kLayout.title);
    addScenery();
    addButtons();
    addSoundSwitch();
    // Has to follow addSoundSwitch(), since it sets the texture of the button made there.
    SoundCheck();
    addTitle();
    // The callback uses customer3, which does not exist yet. That works because addCustomer() runs
    // before init() returns, and the first tick comes later.
    schedule("Sche_Play", seconds(kLayout.blinkSeconds), [this](float) { Sche_Play(); });
    addCustomer();
    InterfaceJNI::BannerShow_Footer();
    return true;
}

// The point is stretched to the window but the picture keeps its proportions through scaleMin.
Sprite* MainMenu::place(const MenuSprite& spot) {
    return addSprite(spot.file, GetPositionMin(spot.design), scaleMin, spot.z, spot.name);
}

void MainMenu::addScenery() {
    counter = place(kLayout.counter);
    machine = place(kLayout.machine);
    machineAnimated = place(kLayout.machineAnimated);
    machineAnimated->runAction(
        repeatForever(animate(frames(kLayout.machineFrames, kLayout.frameSeconds))));
    coin = place(kLayout.coin);
    dustbin = place(kLayout.dustbin);
    if (scaleX > scaleMin) {
        // Keeps the coin and dustbin at an unstretched distance from the counter. With scaleMin 1
        // and scaleX 1.25, d is 82.5: the counter stands at 412.5 and the coin at 647.5, still 235
        // apart as in the design. Plain stretching would put the coin at 706.25.
        float d = (scaleX - scaleMin) * kLayout.wideShiftAnchor;
        auto shifted = [&](Vec2 p) { return Vec2{p.x * scaleMin + d, p.y * scaleMin}; };
        coin->setPosition(shifted(kLayout.coin.design));
        dustbin->setPosition(shifted(kLayout.dustbin.design));
    }
}

void MainMenu::addButtons() {
    menu = addMenu("menu", 0);
    playButton = addButton(
        menu.get(), kLayout.play.file, [this](ImageButton* b) { OnPlay(b); },
        GetPositionMin(kLayout.play.design), scaleMin, kLayout.play.name);
    promoButton1 = addButton(
        menu.get(), kLayout.promo1.file, [this](ImageButton* b) { brimlet(b); },
        GetPositionMin(kLayout.promo1.design), 1.0f, kLayout.promo1.name);
    promoButton2 = addButton(
        menu.get(), kLayout.promo2.file, [this](ImageButton* b) { tansel(b); },
        GetPositionMin(kLayout.promo2.design), 1.0f, kLayout.promo2.name);
    // The buttons are created at scale 1.0, and the first pulse step brings them down to the
    // range. Each one gets an action of its own, as an action has a single owner.
    for (ImageButton* b : {promoButton1.get(), promoButton2.get()}) {
        b->runAction(
            repeatForever(sequence(scaleTo(kLayout.pulseSeconds, kLayout.pulseLow * scaleMin),
                                   scaleTo(kLayout.pulseSeconds, kLayout.pulseHigh * scaleMin))));
    }
}

void MainMenu::addSoundSwitch() {
    auto grid = GridNode::create();
    grid->setName("soundGrid");
    soundGrid = addChild(std::move(grid), 0);
    const MenuSprite& spot = kLayout.soundButton;
    auto button = Sprite::create(spot.file);
    button->setName(spot.name);
    button->setPosition(GetPositionMin(spot.design));
    button->setScale(scaleMin);
    // A child of the grid, so that the waves distort it. TouchOnSprite() compares its box with
    // touchPoint without converting, so giving the grid a position or scale would move the touch
    // target off the picture.
    soundButton = soundGrid->addChild(std::move(button), spot.z);
    soundGrid->runAction(
        repeatForever(waves3D(kLayout.wavesSeconds, kLayout.wavesGridX, kLayout.wavesGridY,
                              kLayout.waves, kLayout.wavesAmplitude)));
}

void MainMenu::addTitle() {
    std::vector<std::unique_ptr<Action>> steps;
    for (const MenuMove& m : kLayout.titleEntrance)
        steps.push_back(moveTo(m.seconds, GetPositionMin(m.design)));
    title->runAction(sequence(std::move(steps)));
}

void MainMenu::addCustomer() {
    customer1 = place(kLayout.customer1);
    customer2 = place(kLayout.customer2);
    customer2->runAction(
        repeatForever(animate(frames(kLayout.customerFrames, kLayout.frameSeconds))));
    customer3 = place(kLayout.customer3);
}

void MainMenu::SoundCheck() {
    SoundEngine& sound = game().sound();
    if (progress::soundOn(game())) {
        // Coming back to this screen with the music running must not start the track again.
        if (!sound.isBackgroundMusicPlaying()) sound.playBackgroundMusic(kMusicFile, true);
        soundButton->setTexture(kLayout.soundOnPicture);
    } else {
        soundButton->setTexture(kLayout.soundOffPicture);
        // Loaded but paused, so that switching on later can resume it.
        sound.playBackgroundMusic(kMusicFile, true);
        sound.pauseBackgroundMusic();
    }
}

// The sound switch is a plain sprite and not a menu button, so its touches are tested by hand
// here. The stored setting decides the direction, and setting, picture and music change together.
void MainMenu::TouchOnSprite() {
    if (!soundButton || !soundButton->boundingBox().containsPoint(touchPoint)) return;
    SoundEngine& sound = game().sound();
    playButtonSound();
    if (progress::soundOn(game())) {
        progress::setSoundOn(game(), false);
        soundButton->setTexture(kLayout.soundOffPicture);
        sound.pauseBackgroundMusic();
    } else {
        progress::setSoundOn(game(), true);
        // Resuming relies on the track being loaded and paused, by SoundCheck() or by an earlier
        // switch-off.
        if (!sound.isBackgroundMusicPlaying()) sound.resumeBackgroundMusic();
        soundButton->setTexture(kLayout.soundOnPicture);
    }
}

void MainMenu::OnPlay(ImageButton* sender) {
    game().sound().playEffect(kLayout.playSound);
    auto sparkle = ParticleSystem::create(kLayout.playSparkle);
    sparkle->setName("playSparkle");
    sparkle->setScale(scaleMin);
    playSparkle = addChild(std::move(sparkle), kLayout.playSparkleZ);
    playSparkle->setVisible(true);
    // The shift scales with the picture: at scaleMin 2 the sparkle sits 90 to the right of the
    // button's position.
    playSparkle->setPosition(sender->position() + Vec2{kLayout.playSparkleShift * scaleMin, 0});
    playSparkle->runAction(sequence(delay(kLayout.playDelaySeconds), removeSelf()));
    // A second tap during the delay would add another sparkle and ask for the scene change again.
    sender->setEnabled(false);
    scheduleOnce("LoadParticleEffect1", seconds(kLayout.playDelaySeconds),
                 [this] { LoadParticleEffect1(); });
}

// Creates no particles despite its name; it is the delayed second half of OnPlay().
void MainMenu::LoadParticleEffect1() {
    SceneManager::OnChooseBunch();
}

// Like tansel(), hands over to the host bridge and leaves this scene and its button as they are.
void MainMenu::brimlet(ImageButton*) {
    InterfaceJNI::MoreGame1();
}

void MainMenu::tansel(ImageButton*) {
    InterfaceJNI::MoreGame2();
}

// The flag starts at 0 with the customer shown, so the first tick hides it and the next shows it
// again.
void MainMenu::Sche_Play() {
    if (blinkFlag == 0) {
        blinkFlag = 1;
        customer3->setVisible(false);
    } else if (blinkFlag == 1) {
        blinkFlag = 0;
        customer3->setVisible(true);
    }
}
