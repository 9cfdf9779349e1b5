// What every screen shares: the window size and scale factors, the two mappings from the
// 1024 x 768 design space, the all-at-once touch listener with the common touch handling,
// the background choice, image buttons in a menu at (0, 0), and the button sound.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "game/shell/GameContext.h"

inline constexpr float kDesignWidth = 1024;
inline constexpr float kDesignHeight = 768;
// The uniform mapping shifts x by (scaleX - scaleMin) times this on wide screens.
inline constexpr float kUniformShiftAnchor = 520;

inline constexpr const char* kButtonSound = "buttonclick12.mp3";
inline constexpr const char* kMusicFile = "BG_Plumwick_2015_Cup.mp3";
inline constexpr const char* kGameFont = "fonts/LobsterTwo-Bold.otf";
inline constexpr const char* kMessageTitle = "Gelarion";

class GameLayer : public engine::Layer {
  public:
    // The class name, as the scene trace shows it.
    virtual const char* sceneName() const = 0;

    float scaleX = 1, scaleY = 1, scaleMin = 1;
    engine::Size winSize;
    // The last touch that began, in the scene's coordinates.
    engine::Vec2 touchPoint;

    // Stretch mapping: the same fraction of the screen in both directions.
    engine::Vec2 stretch(engine::Vec2 p) const { return {p.x * scaleX, p.y * scaleY}; }
    // Uniform mapping: keeps proportions, shifted right on screens wider than 4:3.
    engine::Vec2 uniform(engine::Vec2 p) const;

    // The engine and services this scene was handed.
    const GameContext& game() const { return game_; }

  protected:
    explicit GameLayer(const GameContext& game);

    // The common set-up preamble: the engine layer, the touch listener and the scale factors.
    // False only when the engine layer fails.
    bool initPreamble();
    // The scale factors alone, for scenes that set values between listener and scales.
    void computeScales();
    void createTouchListener();
    // A full-screen background: the "-hd" picture when deviceCheck is 5, else the "-ipad"
    // picture stretched. Added first, centred, at z-order 0. The "-hd" picture is drawn for the
    // 1136 x 640 window: there it shows at its own size, and on the other class-5 windows (568 x
    // 320 points is the same phone at two pixels per point) it is scaled evenly to cover the
    // window instead of showing a quarter of itself.
    engine::Sprite* addBackground(const std::string& hd, const std::string& ipad);
    engine::Sprite* addStretchedBackground(const std::string& ipad);

    // A sprite at a screen point, uniformly scaled, added at z-order z and named.
    engine::Sprite* addSprite(const std::string& file, engine::Vec2 screen, float scale, int z,
                              const std::string& name);
    // A menu at (0, 0) for the scene's buttons.
    engine::Menu* addMenu(const std::string& name, int z = 0);
    // An image button with one picture for both looks, at a screen point.
    engine::ImageButton* addButton(engine::Menu* menu, const std::string& file,
                                   engine::ImageButton::Callback onPress, engine::Vec2 screen,
                                   float scale, const std::string& name);
    void playButtonSound();

    void setTouchEnabled(bool on);
    bool touchEnabled() const;

    // The touch callbacks; each looks at the first touch only, in the scene's coordinates.
    virtual void onTouchBegan(engine::Vec2 p);
    virtual void onTouchMoved(engine::Vec2 /*p*/) {}
    virtual void onTouchEnded(engine::Vec2 /*p*/) {}
    // The reaction to a touch that began (after touchPoint is stored).
    virtual void TouchOnSprite() {}
    // Logs the point as the scenes do: "X=%f ,Y=%f".
    static void logPoint(engine::Vec2 p);

    std::shared_ptr<engine::TouchListener> touchListener;

  private:
    engine::Vec2 toScene(const engine::Touches& t) const;

    const GameContext& game_;
};

// The create-function shape every screen shares: construct, run set-up, null on failure.
template <class T>
std::unique_ptr<T> createLayer(const GameContext& game) {
    std::unique_ptr<T> layer(new T(game));
    if (!layer->init()) return nullptr;
    return layer;
}

// A new scene holding the layer as its only child, titled with the layer's class name.
std::unique_ptr<engine::Scene> makeScene(std::unique_ptr<GameLayer> layer);
