// Input on the desktop: the left mouse button and the first finger become one pointer in view
// coordinates (origin top-left, window points), and each press goes either to the overlay or to
// the game's director for the whole of its life, so neither ever sees half a touch.
#pragma once

#include <SDL.h>

#include <optional>

#include "engine/core/Director.h"
#include "engine/sdl/SdlOverlay.h"

namespace engine::sdl {

struct PointerEvent {
    TouchPhase phase = TouchPhase::Began;
    Vec2 view;
};

class PointerTracker {
  public:
    // The pointer event `e` makes, if any. Mouse positions come in window points (SDL has
    // already mapped them through the renderer's logical size); fingers come normalised.
    std::optional<PointerEvent> translate(const SDL_Event& e, Size view);
    bool pressed() const { return source_ != Source::None; }

  private:
    enum class Source { None, Mouse, Finger };
    Source source_ = Source::None;
    SDL_TouchID device_ = 0;
    SDL_FingerID finger_ = 0;
};

class TouchRouter {
  public:
    // The event when it belongs to the game; the overlay has taken it otherwise.
    std::optional<PointerEvent> route(const PointerEvent& e, Size view, Overlay& overlay);

  private:
    enum class Owner { None, Overlay, Game };
    Owner owner_ = Owner::None;
};

}  // namespace engine::sdl
