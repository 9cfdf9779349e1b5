// The machine choice: three cards slide in (the first machine, the candy machine once it is
// unlocked, and one that announces more to come), sparkles follow, and a home button leads
// back to the title. The first card decides between the instruction page and the current day.
#pragma once

#include <memory>

#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/NodeRef.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Sprite.h"
#include "game/menus/MenuLayout.h"
#include "game/shell/GameLayer.h"

class ChooseBunch : public GameLayer {
  public:
    static std::unique_ptr<ChooseBunch> create(const GameContext& game) {
        return createLayer<ChooseBunch>(game);
    }
    static std::unique_ptr<engine::Scene> scene(const GameContext& game) {
        return makeScene(create(game));
    }
    bool init() override;
    const char* sceneName() const override { return "ChooseBunch"; }

    engine::Vec2 GetPosition(engine::Vec2 p) const { return stretch(p); }

    void OnBack(engine::ImageButton* sender);
    void OnBunch1(engine::ImageButton* sender);
    void OnBunch2(engine::ImageButton* sender);
    void OnBunch3(engine::ImageButton* sender);
    // A sparkle at a point in screen coordinates.
    void LoadParticleEffect1(engine::Vec2 point);

  protected:
    void onTouchMoved(engine::Vec2 p) override { logPoint(p); }

  private:
    friend std::unique_ptr<ChooseBunch> createLayer<ChooseBunch>(const GameContext&);
    explicit ChooseBunch(const GameContext& game) : GameLayer(game) {}

    engine::ImageButton* addCardButton(const MenuButton& spot,
                                       void (ChooseBunch::*handler)(engine::ImageButton*));
    void startEntrances();
    void scheduleSparkles();

    engine::NodeRef<engine::Sprite> background, title;
    engine::NodeRef<engine::Menu> menu;
    engine::NodeRef<engine::ImageButton> home, card1, card2, card3;
    // The most recent sparkle.
    engine::NodeRef<engine::ParticleSystem> sparkle;
};
