// The one-page instruction screen, shown the first time the first machine is picked. Next
// leads into the guided demo the first time, otherwise into the current day; Back returns to
// the machine choice.
#pragma once

#include <memory>

#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/NodeRef.h"
#include "engine/core/Sprite.h"
#include "game/menus/MenuLayout.h"
#include "game/shell/GameLayer.h"

class Instruction : public GameLayer {
  public:
    static std::unique_ptr<Instruction> create(const GameContext& game) {
        return createLayer<Instruction>(game);
    }
    static std::unique_ptr<engine::Scene> scene(const GameContext& game) {
        return makeScene(create(game));
    }
    bool init() override;
    const char* sceneName() const override { return "Instruction"; }

    engine::Vec2 GetPosition(engine::Vec2 p) const { return stretch(p); }

    void OnBack(engine::ImageButton* sender);
    void OnNext(engine::ImageButton* sender);

  protected:
    void onTouchMoved(engine::Vec2 p) override { logPoint(p); }

  private:
    friend std::unique_ptr<Instruction> createLayer<Instruction>(const GameContext&);
    explicit Instruction(const GameContext& game) : GameLayer(game) {}

    // Both buttons go dead at the first press, so a second tap cannot open a second scene.
    void leave();

    engine::NodeRef<engine::Sprite> instructionPicture;
    engine::NodeRef<engine::Menu> menu;
    engine::NodeRef<engine::ImageButton> backButton, nextButton;
};
