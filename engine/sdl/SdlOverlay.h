// What the desktop draws over the scene: the host's advertisement banner along the bottom edge,
// a short-lived card in the centre, and the message dialog on top. Built as a draw list in
// drawing coordinates; while a message is up only the dialog takes touches.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/DrawList.h"
#include "engine/core/Touch.h"
#include "engine/sdl/SdlMessageBox.h"

namespace engine::sdl {

class Overlay {
  public:
    // One line of text in `font` at `size` drawing units; an empty size when it cannot be.
    using Measure =
        std::function<Size(const std::string& font, float size, const std::string& text)>;

    Overlay(SdlMessageBox& messages, std::string font, Measure measure);

    void showBanner(bool shown) { banner_ = shown; }
    bool bannerShown() const { return banner_; }
    // Shows `text` on a card for `seconds` (it also closes when tapped); a new card replaces it.
    void showCard(const std::string& text, double seconds);
    bool cardShown() const { return cardLeft_ > 0; }
    double cardSecondsLeft() const { return cardLeft_; }
    // Real time passing: the card's clock.
    void advance(double seconds);

    // Whether a press at `viewPoint` (origin top-left) belongs to the overlay rather than the
    // game: anywhere while a message is up, else on the banner or the card.
    bool wantsPress(Vec2 viewPoint, Size view);
    // The rest of a press the overlay took: OK closes the message, a tap closes the card.
    void pointer(TouchPhase phase, Vec2 viewPoint, Size view);

    // Replaces `out` with the overlay for a view of `view`; empty when nothing is shown.
    void build(DrawList& out, Size view);

    // Where things are, in drawing coordinates (origin bottom-left), for hit tests and tests.
    Rect bannerRect(Size view);
    Rect cardRect(Size view);
    Rect dialogRect(Size view);
    Rect okButtonRect(Size view);

  private:
    struct Fill {
        Rect rect;
        Color4 color;
    };
    struct Line {
        std::string text;
        Vec2 origin;  // bottom-left of its box
        Size size;
        float fontSize = 0;
        Color3 color;
    };
    struct Layout {
        std::uint64_t stamp = 0;  // what it was laid out for
        Size view;
        Rect area, button;
        std::vector<Fill> fills;
        std::vector<Line> lines;
        std::uint64_t revision = 0;
    };
    enum class Target { None, Ok, Card, Banner };

    float uiScale(Size view) const;
    const Layout& banner(Size view);
    const Layout& card(Size view);
    const Layout& dialog(Size view);
    bool fresh(Layout& l, std::uint64_t stamp, Size view);
    Line line(const std::string& text, float size, Color3 color);
    std::vector<std::string> wrap(const std::string& text, float size, float width);
    Target targetAt(Vec2 viewPoint, Size view);
    void append(DrawList& out, const Layout& l, std::uint64_t keyBase) const;

    SdlMessageBox& messages_;
    std::string font_;
    Measure measure_;
    bool banner_ = false;
    std::string cardText_;
    double cardLeft_ = 0;
    std::uint64_t cardSerial_ = 0;
    Target pressed_ = Target::None;
    Layout bannerLayout_, cardLayout_, dialogLayout_;
    std::uint64_t revisions_ = 0;
};

}  // namespace engine::sdl
