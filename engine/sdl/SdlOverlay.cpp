// Layout, drawing and touch handling of the banner, the card and the message dialog. Layouts
// are rebuilt only when what they show or the view changes, so their text textures stay cached.
#include "engine/sdl/SdlOverlay.h"

#include <algorithm>
#include <array>

#include "engine/core/TouchArea.h"

namespace engine::sdl {

namespace {
// Text keys far above the labels' (which count up from 1), one block per panel.
constexpr std::uint64_t kBannerKeys = 0xFFFF'0000'0000'0000ull;
// The blocks are 0x1000 apart, so a panel can have 4096 lines before its keys run into the next
// block.
constexpr std::uint64_t kCardKeys = kBannerKeys + 0x1000;
constexpr std::uint64_t kDialogKeys = kBannerKeys + 0x2000;
// The panels are sized for a 768-point-high view and scale with it.
constexpr float kReferenceHeight = 768;

// Flips y between the top-left and bottom-left origins: in a view 768 high, a press at y 750
// becomes 18, inside a banner 30 high.
Vec2 toDrawing(Vec2 viewPoint, Size view) {
    return {viewPoint.x, view.height - viewPoint.y};
}

// Takes d off each side. Card and dialog fill their whole area first and this smaller rectangle
// over it, which leaves a frame d wide.
Rect inset(Rect r, float d) {
    return {{r.origin.x + d, r.origin.y + d}, {r.size.width - 2 * d, r.size.height - 2 * d}};
}

Rect centred(Size view, float w, float h) {
    return {{(view.width - w) / 2, (view.height - h) / 2}, {w, h}};
}

void fillRect(DrawList& out, Rect r, Color4 c) {
    std::array<DrawVertex, 6> v{{{r.minX(), r.minY(), 0, 0, c},
                                 {r.maxX(), r.minY(), 0, 0, c},
                                 {r.maxX(), r.maxY(), 0, 0, c},
                                 {r.minX(), r.minY(), 0, 0, c},
                                 {r.maxX(), r.maxY(), 0, 0, c},
                                 {r.minX(), r.maxY(), 0, 0, c}}};
    out.addTriangles(nullptr, Blend::Alpha, v.data(), 6);
}
}  // namespace

Overlay::Overlay(SdlMessageBox& messages, std::string font, Measure measure)
    : messages_(messages), font_(std::move(font)), measure_(std::move(measure)) {}

// The serial goes up even when the text is the same, so card() lays out anew. Zero or negative
// seconds leave no card showing and take down one that was.
void Overlay::showCard(const std::string& text, double seconds) {
    cardText_ = text;
    cardLeft_ = std::max(0.0, seconds);
    ++cardSerial_;
}

void Overlay::advance(double seconds) {
    if (cardLeft_ > 0) cardLeft_ = std::max(0.0, cardLeft_ - seconds);
}

// A view 768 high gives 1 and one 1536 high gives 2; below 384 it stays at 0.5 and above 3072 at
// 4.
float Overlay::uiScale(Size view) const {
    return std::clamp(view.height / kReferenceHeight, 0.5f, 4.0f);
}

// True means the layout can be used as it is. Otherwise it is emptied and stamped, and the caller
// must fill it at once, because the next call with the same stamp and view will return true.
// Revision 0 marks a layout never made; the stamp alone can't, as 0 is also a stamp in use.
bool Overlay::fresh(Layout& l, std::uint64_t stamp, Size view) {
    if (l.revision != 0 && l.stamp == stamp && l.view == view) return true;
    l = Layout{};
    l.stamp = stamp;
    l.view = view;
    l.revision = ++revisions_;
    return false;
}

// Without a measuring function the size is zero, and append() leaves such a line out.
Overlay::Line Overlay::line(const std::string& text, float size, Color3 color) {
    return {text, {}, measure_ ? measure_(font_, size, text) : Size{}, size, color};
}

// Splits at newlines, then fills each line with as many words as fit. Runs of spaces shrink to
// one, and an empty paragraph still gives a line, so "a", two newlines and "b" make three lines,
// the middle one empty.
std::vector<std::string> Overlay::wrap(const std::string& text, float size, float width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The bound is inclusive so that a text ending in a newline, or an empty one, still yields its
    // last empty line.
    while (start <= text.size()) {
        std::size_t end = std::min(text.find('\n', start), text.size());
        std::string paragraph = text.substr(start, end - start), current;
        std::size_t p = 0;
        while (p < paragraph.size()) {
            std::size_t q = std::min(paragraph.find(' ', p), paragraph.size());
            std::string word = paragraph.substr(p, q - p);
            p = q + 1;
            if (word.empty()) continue;
            std::string candidate = current;
            if (!candidate.empty()) candidate += ' ';
            candidate += word;
            // A word wider than the line stands alone on it.
            if (current.empty() || line(candidate, size, {}).size.width <= width) {
                current = std::move(candidate);
            } else {
                lines.push_back(std::move(current));
                current = std::move(word);
            }
        }
        lines.push_back(std::move(current));
        start = end + 1;
    }
    return lines;
}

const Overlay::Layout& Overlay::banner(Size view) {
    Layout& l = bannerLayout_;
    // The banner depends on nothing but the view, so its stamp is constant.
    if (fresh(l, 1, view)) return l;
    const float u = uiScale(view), h = 30 * u;
    l.area = {{0, 0}, {view.width, h}};
    l.fills.push_back({l.area, {24, 24, 28, 235}});
    l.fills.push_back({{{0, h - u}, {view.width, u}}, {255, 255, 255, 90}});
    Line label = line("Advertisement", 16 * u, {220, 220, 220});
    label.origin = {(view.width - label.size.width) / 2, (h - label.size.height) / 2};
    l.lines.push_back(std::move(label));
    return l;
}

const Overlay::Layout& Overlay::card(Size view) {
    Layout& l = cardLayout_;
    if (fresh(l, cardSerial_, view)) return l;
    const float u = uiScale(view);
    // At scale 1 a view 1024 wide gives the full 380, while one 300 wide gives 260, keeping 20
    // free on either side.
    l.area = centred(view, std::min(view.width - 40 * u, 380 * u), 150 * u);
    l.fills.push_back({l.area, {50, 40, 35, 255}});
    l.fills.push_back({inset(l.area, 3 * u), {255, 252, 245, 255}});
    Line text = line(cardText_, 28 * u, {60, 45, 35});
    text.origin = {l.area.minX() + (l.area.size.width - text.size.width) / 2,
                   l.area.minY() + l.area.size.height * 0.45f};
    Line hint = line("Tap to close", 16 * u, {130, 120, 110});
    hint.origin = {l.area.minX() + (l.area.size.width - hint.size.width) / 2,
                   l.area.minY() + 16 * u};
    l.lines.push_back(std::move(text));
    l.lines.push_back(std::move(hint));
    return l;
}

const Overlay::Layout& Overlay::dialog(Size view) {
    Layout& l = dialogLayout_;
    const SdlMessageBox::Message* m = messages_.front();
    // Serials start at 1, so stamp 0 stands for no message. fresh() must run before the test of m:
    // it clears the last dialog, so that the dialog and button rectangles are empty once the queue
    // is.
    if (fresh(l, m ? m->serial : 0, view) || !m) return l;
    const float u = uiScale(view), pad = 24 * u;
    const float width = std::min(view.width - 40 * u, 560 * u);
    const float buttonW = 140 * u, buttonH = 48 * u;

    std::vector<Line> body;
    if (!m->title.empty()) body.push_back(line(m->title, 30 * u, {120, 60, 30}));
    for (const std::string& s : wrap(m->text, 22 * u, width - 2 * pad))
        body.push_back(line(s, 22 * u, {50, 40, 35}));
    // Padding above and below, the button, and a gap of 20 over it: 116 at scale 1, before the
    // text and the 12 under a title are added.
    float height = 2 * pad + buttonH + 20 * u;
    for (const Line& b : body) height += b.size.height;
    if (!m->title.empty()) height += 12 * u;

    l.area = centred(view, width, height);
    l.button = {{(view.width - buttonW) / 2, l.area.minY() + pad}, {buttonW, buttonH}};
    // Dims the whole view; it comes first so that the dialog's own fills lie over it.
    l.fills.push_back({{{0, 0}, view}, {0, 0, 0, 140}});
    l.fills.push_back({l.area, {60, 40, 30, 255}});
    l.fills.push_back({inset(l.area, 3 * u), {255, 248, 235, 255}});
    l.fills.push_back({l.button, {215, 85, 105, 255}});

    // Top down, each line centred.
    float y = l.area.maxY() - pad;
    for (std::size_t i = 0; i < body.size(); ++i) {
        Line& b = body[i];
        y -= b.size.height;
        b.origin = {(view.width - b.size.width) / 2, y};
        // The same 12 that was added to the height; if the two differ, the last line no longer
        // ends 20 above the button.
        if (i == 0 && !m->title.empty()) y -= 12 * u;
        l.lines.push_back(std::move(b));
    }
    Line ok = line("OK", 24 * u, {255, 255, 255});
    ok.origin = {l.button.minX() + (buttonW - ok.size.width) / 2,
                 l.button.minY() + (buttonH - ok.size.height) / 2};
    l.lines.push_back(std::move(ok));
    return l;
}

Rect Overlay::bannerRect(Size view) {
    return banner(view).area;
}
Rect Overlay::cardRect(Size view) {
    return card(view).area;
}
Rect Overlay::dialogRect(Size view) {
    return dialog(view).area;
}
Rect Overlay::okButtonRect(Size view) {
    return dialog(view).button;
}

// Looks from the top panel down, the reverse of the order build() draws in. A message ends the
// search even when its button is missed, so the card and banner beneath can't be hit.
Overlay::Target Overlay::targetAt(Vec2 viewPoint, Size view) {
    Vec2 p = toDrawing(viewPoint, view);
    if (messages_.front())
        return touchHits(okButtonRect(view), p, assist_) ? Target::Ok : Target::None;
    if (cardShown() && cardRect(view).containsPoint(p)) return Target::Card;
    if (banner_ && bannerRect(view).containsPoint(p)) return Target::Banner;
    return Target::None;
}

bool Overlay::closeMessage() {
    if (!messages_.front()) return false;
    messages_.dismiss();
    return true;
}

// The message is asked for separately because targetAt() gives None beside the OK button, and that
// press must still be kept from the game.
bool Overlay::wantsPress(Vec2 viewPoint, Size view) {
    return messages_.front() != nullptr || targetAt(viewPoint, view) != Target::None;
}

void Overlay::pointer(TouchPhase phase, Vec2 viewPoint, Size view) {
    if (phase == TouchPhase::Began) {
        pressed_ = targetAt(viewPoint, view);
        return;
    }
    if (phase != TouchPhase::Ended) return;
    // Like a button: it acts when the press also ends on it.
    Target t = targetAt(viewPoint, view);
    // Compared with where the press began. If a message arrives while a finger is on the card, the
    // release finds Ok or None instead of Card, and neither panel closes.
    if (t == pressed_ && t == Target::Ok) messages_.dismiss();
    if (t == pressed_ && t == Target::Card) cardLeft_ = 0;
    pressed_ = Target::None;
}

void Overlay::append(DrawList& out, const Layout& l, std::uint64_t keyBase) const {
    for (const Fill& f : l.fills) fillRect(out, f.rect, f.color);
    for (std::size_t i = 0; i < l.lines.size(); ++i) {
        const Line& line = l.lines[i];
        // Keys count positions in the layout, so a line left out here doesn't shift the keys of
        // those after it.
        if (line.text.empty() || line.size.width <= 0) continue;
        TextItem t;
        t.text = line.text;
        t.font = font_;
        t.size = line.fontSize;
        t.color = line.color;
        t.transform = {1, 0, 0, 1, line.origin.x, line.origin.y};
        t.box = line.size;
        t.key = keyBase + i;
        // The key stays with the line's place while the revision changes with each new layout,
        // which tells new text from old under one key.
        t.revision = l.revision;
        out.addText(t);
    }
}

// Later panels cover earlier ones, so the dialog has to be appended last.
void Overlay::build(DrawList& out, Size view) {
    out.clear();
    out.view = view;
    if (banner_) append(out, banner(view), kBannerKeys);
    if (cardShown()) append(out, card(view), kCardKeys);
    if (messages_.front()) append(out, dialog(view), kDialogKeys);
}

}  // namespace engine::sdl
