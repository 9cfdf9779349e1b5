// The title screen: the bouncing title over an animated counter scene, the Play button that
// leads to the machine choice, the sound switch in its wave grid and the two pulsing buttons
// that open other games through the host bridge. It is where the background music starts.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/GridNode.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/NodeRef.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Sprite.h"
#include "game/menus/MenuLayout.h"
#include "game/shell/GameLayer.h"

class MainMenu : public GameLayer {
  public:
    static std::unique_ptr<MainMenu> create(const GameContext& game) {
        return createLayer<MainMenu>(game);
    }
    static std::unique_ptr<engine::Scene> scene(const GameContext& game) {
        return makeScene(create(game));
    }
    bool init() override;
    const char* sceneName() const override { return "MainMenu"; }

    // Despite its name this is the stretch mapping on this screen.
    engine::Vec2 GetPositionMin(engine::Vec2 p) const { return stretch(p); }

    void OnPlay(engine::ImageButton* sender);
    void brimlet(engine::ImageButton* sender);
    void tansel(engine::ImageButton* sender);
    void LoadParticleEffect1();
    void Sche_Play();
    void SoundCheck();
    void TouchOnSprite() override;

  private:
    friend std::unique_ptr<MainMenu> createLayer<MainMenu>(const GameContext&);
    explicit MainMenu(const GameContext& game) : GameLayer(game) {}

    void addTitle();
    void addScenery();
    void addButtons();
    void addSoundSwitch();
    void addCustomer();
    // A sprite at a design point, scaled by scaleMin.
    engine::Sprite* place(const MenuSprite& spot);

    std::int32_t blinkFlag = 0;  // 0: third customer shown, 1: hidden

    engine::NodeRef<engine::Sprite> background, title, machine, machineAnimated, coin, dustbin;
    engine::NodeRef<engine::Sprite> customer1, customer2, customer3, counter, soundButton;
    engine::NodeRef<engine::GridNode> soundGrid;
    engine::NodeRef<engine::ParticleSystem> playSparkle;
    engine::NodeRef<engine::Menu> menu;
    engine::NodeRef<engine::ImageButton> playButton, promoButton1, promoButton2;
};
