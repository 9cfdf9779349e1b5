// The window, its renderer and the event pump of the desktop backend.
#include "engine/sdl/SdlBackend.h"

#include <SDL.h>
#include <stb/stb_image.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "engine/base/ContentHash.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SdlMessageBox.h"
#include "engine/sdl/SdlOverlay.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlRendererChoice.h"
#include "engine/sdl/SdlScreenshot.h"
#include "engine/sdl/SdlSound.h"
#include "engine/sdl/SdlVideo.h"
#include "engine/sdl/SdlWindowSize.h"
#include "engine/services/Log.h"

namespace engine::sdl {

namespace {

// How long a window manager may take to make the window full screen before the request counts
// as refused.
constexpr std::uint32_t kFullscreenGraceMs = 750;

class SdlView : public View {
  public:
    SdlView(Size s, std::string t) : size_(s), title_(std::move(t)) {}
    Size frameSize() const override { return size_; }
    std::string title() const override { return title_; }

  private:
    Size size_;
    std::string title_;
};

std::string pickFont(const std::string& wanted) {
    const char* fallbacks[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               "/usr/share/fonts/opentype/lobstertwo/LobsterTwo-Regular.otf"};
    std::error_code ec;
    if (!wanted.empty()) return wanted;
    for (const char* f : fallbacks)
        if (std::filesystem::is_regular_file(f, ec)) return f;
    debuglog::note("render", "no font for dialogs; they show without text");
    return {};
}

void setWindowIcon(SDL_Window* window, const std::string& path) {
    int w = 0, h = 0, comp = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &comp, 4);
    if (!pixels) {
        debuglog::note("render", "no window icon from %s: %s", path.c_str(),
                       stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return;
    }
    if (SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window, icon);
        SDL_FreeSurface(icon);
    }
    stbi_image_free(pixels);
}

// The software renderer's own rounding of pictures to pixels.
class RendererGrid : public PixelGrid {
  public:
    explicit RendererGrid(const std::unique_ptr<SdlRenderer>& r) : renderer_(r) {}
    std::optional<PixelSpot> spot(const DrawList& list, const Texture& texture,
                                  const DrawVertex* six) const override {
        return renderer_->spot(list, texture, six);
    }
    // What spot() reads of the renderer besides the picture: its scale, output and viewport.
    std::uint64_t layout() const override {
        SDL_Renderer* r = renderer_->get();
        float sx = 1, sy = 1;
        int w = 0, h = 0;
        SDL_Rect viewport{};
        SDL_RenderGetScale(r, &sx, &sy);
        SDL_GetRendererOutputSize(r, &w, &h);
        SDL_RenderGetViewport(r, &viewport);
        std::uint32_t sxBits = 0, syBits = 0;
        std::memcpy(&sxBits, &sx, sizeof sx);
        std::memcpy(&syBits, &sy, sizeof sy);
        const std::uint32_t parts[] = {sxBits,
                                       syBits,
                                       static_cast<std::uint32_t>(w),
                                       static_cast<std::uint32_t>(h),
                                       static_cast<std::uint32_t>(viewport.x),
                                       static_cast<std::uint32_t>(viewport.y),
                                       static_cast<std::uint32_t>(viewport.w),
                                       static_cast<std::uint32_t>(viewport.h)};
        return contentHash({reinterpret_cast<const char*>(parts), sizeof parts});
    }

  private:
    const std::unique_ptr<SdlRenderer>& renderer_;
};

}  // namespace

struct SdlBackend::Parts {
    bool video = false;
    SDL_Window* window = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    bool vsync = false;
    SdlSound sound;
    SdlMessageBox messages;
    std::unique_ptr<Overlay> overlay;
    PointerTracker pointer;
    TouchRouter router;
    DrawList overlayList;
    FrameMemory overlayShown;
    // The window lost its picture (exposed, resized): the next frame is drawn whatever changed.
    bool exposed = true;
    // SDL's software renderer drawing into the window's surface, which keeps what it shows.
    bool software = false;
    RendererGrid grid{renderer};
    // The window's size before it went full screen, to come back to.
    int windowedWidth = 0, windowedHeight = 0;
    // After a full-screen request: until when (SDL ticks, ms) the window system may take to
    // carry it out; 0 when nothing is waited for.
    std::uint32_t fullscreenDeadline = 0;

    Parts() = default;
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;
    ~Parts() {
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        if (video) closeVideo();
    }

    // The letterboxed view's pixels per point: the output's size over the game's, the
    // smaller of the two ways (the other way has the bars).
    void updatePixelScale(Size view) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer->get(), &w, &h);
        float s = std::min(static_cast<float>(w) / view.width, static_cast<float>(h) / view.height);
        renderer->setPixelScale(s > 0 ? s : 1);
    }
};

SdlBackend::SdlBackend(const DesktopOptions& opts)
    : window_(opts.window), start_(opts.start), parts_(std::make_unique<Parts>()) {
    const int w = static_cast<int>(std::lround(window_.width));
    const int h = static_cast<int>(std::lround(window_.height));
    if (w <= 0 || h <= 0) throw std::runtime_error("empty window size");
    // Mouse clicks stay mouse clicks; real touches come as finger events.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    Parts& p = *parts_;
    if (auto why = openVideo()) throw std::runtime_error(*why);
    p.video = true;
    p.window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!p.window) throw std::runtime_error(std::string("no window: ") + SDL_GetError());
    if (!opts.iconPath.empty()) setWindowIcon(p.window, opts.iconPath);
    MadeRenderer made = makeRenderer(p.window, opts.renderer);
    SDL_Renderer* r = made.renderer;
    if (!r) throw std::runtime_error(std::string("no renderer: ") + SDL_GetError());
    // Drawing stays in the game's points; SDL scales them to the window's pixels, keeping the
    // aspect ratio with bars, and maps mouse and finger positions back into points.
    SDL_RenderSetLogicalSize(r, w, h);
    SDL_RenderSetIntegerScale(r, SDL_FALSE);
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    // The software renderer says vsync but never waits for the display.
    p.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) && !(info.flags & SDL_RENDERER_SOFTWARE);
    p.renderer = std::make_unique<SdlRenderer>(r);
    if (info.flags & SDL_RENDERER_SOFTWARE) {
        p.renderer->setTargetWindow(p.window);
        p.software = true;
    }
    p.updatePixelScale(window_);
    debuglog::note("render", "%s renderer (%s), %s, %.2f pixels per point", info.name,
                   made.why.c_str(), p.vsync ? "vsync" : "no vsync",
                   static_cast<double>(p.renderer->pixelScale()));
    p.overlay = std::make_unique<Overlay>(
        p.messages, pickFont(opts.uiFont),
        [&p](const std::string& font, float size, const std::string& text) {
            return p.renderer->text().measure(font, size, text);
        });
}

SdlBackend::~SdlBackend() = default;

int SdlBackend::contentScale() const {
    return pictureSetFor(window_, parts_->renderer->pixelScale());
}

float SdlBackend::pixelScale() const {
    return parts_->renderer->pixelScale();
}

std::uint32_t SdlBackend::windowId() const {
    return SDL_GetWindowID(parts_->window);
}

bool SdlBackend::isFullscreen() const {
    return (SDL_GetWindowFlags(parts_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlBackend::toggleFullscreen() {
    Parts& p = *parts_;
    const bool on = !isFullscreen();
    if (on) SDL_GetWindowSize(p.window, &p.windowedWidth, &p.windowedHeight);
    if (SDL_SetWindowFullscreen(p.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        debuglog::note("render", "cannot %s full screen: %s", on ? "enter" : "leave",
                       SDL_GetError());
        return;
    }
    // Some window managers (or none) leave the window at the screen's size.
    if (!on && p.windowedWidth > 0) SDL_SetWindowSize(p.window, p.windowedWidth, p.windowedHeight);
    // A window manager may refuse, or there may be none to carry the request out: checked
    // against the window system's own word while the frames go on (checkFullscreen).
    p.fullscreenDeadline = on ? std::max<std::uint32_t>(1, SDL_GetTicks() + kFullscreenGraceMs) : 0;
    debuglog::note("render", "full screen %s", on ? "on" : "off");
}

void SdlBackend::checkFullscreen(Host& host) {
    Parts& p = *parts_;
    if (p.fullscreenDeadline == 0) return;
    const auto actual = actualWindowSize(p.window);
    WindowPixels believed;
    SDL_GetWindowSize(p.window, &believed.width, &believed.height);
    if (!actual || *actual == believed) {
        p.fullscreenDeadline = 0;
        return;
    }
    if (!SDL_TICKS_PASSED(SDL_GetTicks(), p.fullscreenDeadline)) return;
    // Refused: back to the window as it really is, and the view laid out for it.
    p.fullscreenDeadline = 0;
    SDL_SetWindowFullscreen(p.window, 0);
    SDL_SetWindowSize(p.window, actual->width, actual->height);
    debuglog::note("render", "full screen refused by the window system; the window stays %dx%d",
                   actual->width, actual->height);
    resized(host);
}

void SdlBackend::resized(Host& host) {
    Parts& p = *parts_;
    p.updatePixelScale(window_);
    // Pictures already shown move to the set of the new density.
    if (host.engine().contentScale() != contentScale()) {
        debuglog::note("render", "%.2f pixels per point: %dx pictures",
                       static_cast<double>(pixelScale()), contentScale());
        host.engine().setContentScale(contentScale());
        returnFreedPictureMemory();
    }
    p.exposed = true;
}

std::unique_ptr<View> SdlBackend::createView(const std::string& title) {
    SDL_SetWindowTitle(parts_->window, title.c_str());
    return std::make_unique<SdlView>(window_, title);
}

SoundEngine& SdlBackend::sound() {
    return parts_->sound;
}

MessageBoxService& SdlBackend::messageBox() {
    return parts_->messages;
}

void SdlBackend::showBanner(bool shown) {
    parts_->overlay->showBanner(shown);
}

void SdlBackend::showCard(const std::string& text, double seconds) {
    parts_->overlay->showCard(text, seconds);
}

void SdlBackend::present(const DrawList& list) {
    Parts& p = *parts_;
    p.overlay->build(p.overlayList, window_);
    p.overlayShown.update(p.overlayList);
    drawFrame(list);
}

void SdlBackend::presentChange(const DrawList& list, const FrameChange& change) {
    Parts& p = *parts_;
    p.overlay->build(p.overlayList, window_);
    const bool overlayChanged = p.overlayShown.update(p.overlayList).changed;
    if (!change.changed && !overlayChanged && !p.exposed && capturePath_.empty()) return;
    if (!overlayChanged && !p.exposed && capturePath_.empty() && drawAreas(list, change)) return;
    drawFrame(list);
}

const PixelGrid* SdlBackend::pixelGrid() const {
    const Parts& p = *parts_;
    return p.software && p.renderer->drawsStraight() ? &p.grid : nullptr;
}

bool SdlBackend::drawAreas(const DrawList& list, const FrameChange& change) {
    Parts& p = *parts_;
    if (!p.software) return false;
    SDL_Renderer* r = p.renderer->get();
    SDL_Surface* surface = SDL_GetWindowSurface(p.window);
    if (!surface) return false;
    SDL_Rect viewport{};
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(r, &viewport);
    SDL_RenderGetScale(r, &sx, &sy);
    const int viewW = static_cast<int>(std::lround(list.view.width));
    const int viewH = static_cast<int>(std::lround(list.view.height));
    std::array<SDL_Rect, FrameChange::kMaxAreas> clips{}, shown{};
    int n = 0;
    double covered = 0;
    for (std::size_t i = 0; i < change.areaCount; ++i) {
        const Rect& a = change.areas[i];
        // In whole points of the flipped view, clipped to it.
        const int x0 = std::max(0, static_cast<int>(std::floor(a.minX())));
        const int x1 = std::min(viewW, static_cast<int>(std::ceil(a.maxX())));
        const int y0 = std::max(0, static_cast<int>(std::floor(list.view.height - a.maxY())));
        const int y1 = std::min(viewH, static_cast<int>(std::ceil(list.view.height - a.minY())));
        if (x1 <= x0 || y1 <= y0) continue;
        covered += static_cast<double>(x1 - x0) * (y1 - y0);
        clips[n] = {x0, y0, x1 - x0, y1 - y0};
        // The window's pixels those points land on, a pixel more each way for rounding.
        const int px0 = std::max(0, static_cast<int>(std::floor((viewport.x + x0) * sx)) - 1);
        const int py0 = std::max(0, static_cast<int>(std::floor((viewport.y + y0) * sy)) - 1);
        const int px1 =
            std::min(surface->w, static_cast<int>(std::ceil((viewport.x + x1) * sx)) + 1);
        const int py1 =
            std::min(surface->h, static_cast<int>(std::ceil((viewport.y + y1) * sy)) + 1);
        if (px1 <= px0 || py1 <= py0) continue;
        shown[n] = {px0, py0, px1 - px0, py1 - py0};
        ++n;
    }
    // Most of the view: one whole frame costs less than the pieces.
    if (covered > 0.6 * list.view.width * list.view.height) return false;
    p.exposed = false;
    p.renderer->drawAreas(list, p.overlayList, {0, 0, 0, 255},
                          std::span(clips.data(), static_cast<std::size_t>(n)));
    p.renderer->endFrame();
    SDL_RenderFlush(r);
    if (n > 0) SDL_UpdateWindowSurfaceRects(p.window, shown.data(), n);
    presented_ = true;
    return true;
}

void SdlBackend::drawFrame(const DrawList& list) {
    Parts& p = *parts_;
    p.exposed = false;
    p.renderer->drawWhole(list, p.overlayList, {0, 0, 0, 255});
    p.renderer->endFrame();
    if (!capturePath_.empty()) capture();
    SDL_RenderPresent(p.renderer->get());
    presented_ = true;
}

void SdlBackend::capture() {
    SDL_Renderer* r = parts_->renderer->get();
    // The logical viewport in output pixels: what SDL reads when given no rectangle.
    SDL_Rect viewport{};
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(r, &viewport);
    SDL_RenderGetScale(r, &sx, &sy);
    const int w = static_cast<int>(std::floor(static_cast<float>(viewport.w) * sx));
    const int h = static_cast<int>(std::floor(static_cast<float>(viewport.h) * sy));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(std::max(0, w * h)));
    captureDone_ = false;
    if (w <= 0 || h <= 0 ||
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), w * 4) != 0) {
        captureError_ = std::string("cannot read the frame: ") + SDL_GetError();
    } else {
        captureDone_ = writePng(capturePath_, w, h, pixels, &captureError_);
    }
    capturePath_.clear();
}

void SdlBackend::captureNextFrame(std::string path) {
    capturePath_ = std::move(path);
    captureDone_ = false;
    captureError_.clear();
}

bool SdlBackend::takePresented() {
    bool was = presented_;
    presented_ = false;
    return was;
}

std::int64_t SdlBackend::stillFrames() const {
    // A full-screen request is being watched: looked at again each frame until it is settled.
    if (parts_->fullscreenDeadline != 0) return 1;
    const double left = parts_->overlay->cardSecondsLeft();
    if (left <= 0) return Engine::kStillForever;
    // The card's clock runs on real time: woken no later than when it closes.
    return static_cast<std::int64_t>(left * 60);
}

std::optional<Ticks> SdlBackend::settle(Ticks now) {
    SdlSound& sound = parts_->sound;
    sound.restIfQuiet(now);
    if (!sound.hasDevice() || sound.resting()) return std::nullopt;
    // Asked again once the quiet may have lasted long enough.
    return sound.sounding() ? SdlSound::kQuietBeforeRest
                            : SdlSound::kQuietBeforeRest + Ticks{1'000};
}

bool SdlBackend::hasVsync() const {
    return parts_->vsync;
}

void SdlBackend::advance(double seconds) {
    parts_->overlay->advance(seconds);
}

void SdlBackend::setTouchAssist(bool on) {
    parts_->overlay->setTouchAssist(on);
}

void SdlBackend::setBackground(Host& host, bool background) {
    // With the pause controls the game comes back paused: only Continue starts it again.
    if (host.pauseControls()) {
        if (background) host.pause();
        return;
    }
    if (background == background_) return;
    background_ = background;
    if (background)
        host.enterBackground();
    else
        host.enterForeground();
}

bool SdlBackend::key(Host& host, int sym) {
    const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    // A message first: Enter or Escape is its OK.
    if ((enter || sym == SDLK_ESCAPE) && parts_->overlay->closeMessage()) return true;
    if (!host.pauseControls()) return false;
    if (sym == SDLK_ESCAPE) return host.key(Host::Key::Escape);
    if (sym == SDLK_p) return host.key(Host::Key::P);
    if (sym == SDLK_SPACE) return host.key(Host::Key::Space);
    if (enter) return host.key(Host::Key::Enter);
    return false;
}

bool SdlBackend::pollEvents(Host& host) {
    Parts& p = *parts_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) return false;
        if (e.type == SDL_APP_DIDENTERBACKGROUND) setBackground(host, true);
        if (e.type == SDL_APP_WILLENTERFOREGROUND) setBackground(host, false);
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return false;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    setBackground(host, true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    setBackground(host, false);
                    p.exposed = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    resized(host);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                    p.exposed = true;
                    break;
                default:
                    break;
            }
            continue;
        }
        if (e.type == SDL_KEYDOWN && !e.key.repeat &&
            (e.key.keysym.sym == SDLK_F11 ||
             (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT)))) {
            toggleFullscreen();
            continue;
        }
        if (e.type == SDL_KEYDOWN && !e.key.repeat && key(host, e.key.keysym.sym)) {
            p.exposed = true;
            continue;
        }
        if (auto pointer = p.pointer.translate(e, window_))
            if (auto game = p.router.route(*pointer, window_, *p.overlay))
                host.touch(game->phase, game->view);
    }
    checkFullscreen(host);
    return true;
}

}  // namespace engine::sdl
