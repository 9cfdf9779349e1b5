// Turns draw commands into SDL calls: one SDL_RenderCopyEx per picture on a rectangle, which
// samples exactly on every renderer, and SDL_RenderGeometry for the rest.
#include "engine/sdl/SdlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/sdl/SdlSoftwareMesh.h"
#include "engine/sdl/SoftwareTurned.h"

namespace engine::sdl {

namespace {

// Texel positions this close to whole numbers are whole.
constexpr float kWholeTexels = 1e-3f;
// Keeps a whole pixel whole through the software renderer's truncation of float rectangles.
constexpr float kNudgePixels = 1e-2f;
// A copy may cover at most this many screens before it goes as triangles instead.
constexpr double kMaxCopyScreens = 4;
// Pixel positions beyond this are all as far off the screen.
constexpr float kFarPixels = 1e8f;

SDL_Color toSdl(Color4 c) {
    return {c.r, c.g, c.b, c.a};
}

bool whole(float t) {
    return std::abs(t - std::round(t)) <= kWholeTexels;
}

// The first output pixel whose centre lies at or past `edge`, as the triangles fill.
float firstPixel(float edge, float scale) {
    return std::ceil(edge * scale - 0.5f);
}

// The output pixels whose centres a copy onto `dst` (target units) covers, as its edges round
// the way triangles fill; empty when it covers none.
std::optional<pixels::Box> pixelsUnder(const SDL_FRect& dst, float scaleX, float scaleY) {
    const float left = firstPixel(dst.x, scaleX), right = firstPixel(dst.x + dst.w, scaleX);
    const float top = firstPixel(dst.y, scaleY), bottom = firstPixel(dst.y + dst.h, scaleY);
    if (!(right > left) || !(bottom > top)) return std::nullopt;
    // Far off the screen stays off it, in range of an int (a copy that long is too large to
    // copy anyway).
    const auto at = [](float p) {
        return static_cast<int>(std::clamp(p, -kFarPixels, kFarPixels));
    };
    return pixels::Box{at(left), at(top), at(right), at(bottom)};
}

SDL_FRect destinationOf(const RectCopy& quad) {
    return {quad.centre.x - quad.width / 2, quad.centre.y - quad.height / 2, quad.width,
            quad.height};
}

// A streaming picture's own pixels, while it is locked: on SDL's software renderer the lock
// hands out the texture's surface as it is.
class LockedPicture {
  public:
    explicit LockedPicture(SDL_Texture* texture) : texture_(texture) {
        Uint32 format = 0;
        int access = 0;
        if (SDL_QueryTexture(texture, &format, &access, &source_.width, &source_.height) != 0 ||
            format != SDL_PIXELFORMAT_ARGB8888 || access != SDL_TEXTUREACCESS_STREAMING)
            return;
        void* px = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture, nullptr, &px, &pitch) != 0) return;
        locked_ = true;
        source_.pixels = static_cast<const std::uint32_t*>(px);
        source_.pitch = pitch / 4;
    }
    ~LockedPicture() {
        if (locked_) SDL_UnlockTexture(texture_);
    }
    LockedPicture(const LockedPicture&) = delete;
    LockedPicture& operator=(const LockedPicture&) = delete;
    const pixels::Source* source() const { return locked_ ? &source_ : nullptr; }

  private:
    SDL_Texture* texture_;
    pixels::Source source_;
    bool locked_ = false;
};

// An unscaled copy of `part` (texels of the whole picture) onto `to` (one pixel a texel),
// narrowed to the texels `crop` holds, counted in those; false when it holds none of them.
bool withinMargins(const PictureCrop& crop, bool mirrored, SDL_Rect* part, pixels::Box* to) {
    const int x0 = std::max(part->x, crop.x), x1 = std::min(part->x + part->w, crop.x + crop.width);
    const int y0 = std::max(part->y, crop.y),
              y1 = std::min(part->y + part->h, crop.y + crop.height);
    if (x0 >= x1 || y0 >= y1) return false;
    // Mirrored, texel column part->x + k shows in the k-th pixel column from the right.
    const int left = mirrored ? to->x1 - (x1 - part->x) : to->x0 + (x0 - part->x);
    *to = {left, to->y0 + (y0 - part->y), left + (x1 - x0), to->y0 + (y1 - part->y)};
    *part = {x0 - crop.x, y0 - crop.y, x1 - x0, y1 - y0};
    return true;
}

// A picture that draws itself only in copies of one texel a pixel, and otherwise from its whole
// picture made when needed: held without its clear margins, or at 3 bytes a pixel.
bool heldInPart(const PictureTraits* t) {
    return t && (t->crop || t->packed);
}

// The texels across and down of the whole picture `texture` stands for.
bool pictureSize(SDL_Texture* texture, const PictureTraits* traits, int* w, int* h) {
    if (SDL_QueryTexture(texture, nullptr, nullptr, w, h) != 0) return false;
    if (traits && traits->crop) *w = traits->crop->fullWidth, *h = traits->crop->fullHeight;
    if (traits && traits->packed) *w = traits->packed->width, *h = traits->packed->height;
    return true;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer)
    : renderer_(renderer),
      token_(std::make_shared<const int>(0)),
      text_(std::make_unique<TextCache>(renderer)) {
    // One over minus source alpha, on colour and alpha alike.
    SDL_BlendMode pm = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    if (SDL_Texture* probe =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
        if (SDL_SetTextureBlendMode(probe, pm) == 0) {
            premultiplied_ = pm;
            premultipliedOk_ = true;
        }
        SDL_DestroyTexture(probe);
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, copy] : scaled_)
        if (copy.texture) SDL_DestroyTexture(copy.texture);
    for (auto& [key, whole] : wholes_)
        if (whole.texture) SDL_DestroyTexture(whole.texture);
    // Textures made for this renderer die with it; their slots must not free them again.
    token_.reset();
    text_.reset();
    SDL_DestroyRenderer(renderer_);
}

SDL_BlendMode SdlRenderer::mode(Blend b) const {
    switch (b) {
        case Blend::Additive:
            return SDL_BLENDMODE_ADD;
        case Blend::Premultiplied:
            return premultiplied_;
        default:
            return SDL_BLENDMODE_BLEND;
    }
}

std::size_t SdlRenderer::ScaledKeyHash::operator()(const ScaledKey& k) const {
    std::size_t h = std::hash<std::uint64_t>()(k.picture);
    for (int v : {k.x, k.y, k.w, k.h, k.toW, k.toH}) h = h * 1'000'003u ^ std::hash<int>()(v);
    return h;
}

std::size_t SdlRenderer::scaledCopies() const {
    return static_cast<std::size_t>(std::count_if(
        scaled_.begin(), scaled_.end(), [](const auto& e) { return e.second.texture != nullptr; }));
}

void SdlRenderer::endFrame() {
    text_->endFrame();
    ++frame_;
    std::erase_if(scaled_, [&](auto& entry) {
        if (entry.second.lastUsed + kScaledUnusedFrames >= frame_ && !entry.second.source.expired())
            return false;
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        return true;
    });
    std::erase_if(wholes_, [&](auto& entry) {
        if (entry.second.lastUsed + kScaledUnusedFrames >= frame_ && !entry.second.source.expired())
            return false;
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        return true;
    });
}

SDL_Texture* SdlRenderer::wholePicture(SDL_Texture* cropped) {
    const PictureTraits* traits = pictureTraits(cropped);
    if (!heldInPart(traits) || !picture_ || picture_->id == 0) return cropped;
    Whole& w = wholes_[picture_->id];
    const std::shared_ptr<void>& source = picture_->backendData;
    if (w.source.owner_before(source) || source.owner_before(w.source)) {
        if (w.texture) SDL_DestroyTexture(w.texture);
        w = {};
        w.source = source;
    }
    w.lastUsed = frame_ + 1;
    if (!w.texture) {
        SDL_RenderFlush(renderer_);
        w.texture = traits->crop ? wholePictureTexture(cropped, *traits->crop, renderer_)
                                 : unpackedPictureTexture(*traits->packed, renderer_);
        // Out of memory: drawn without what lies outside, or not at all.
        if (!w.texture) return cropped;
        w.traits = *traits;
        w.traits.crop.reset();
        w.traits.packed.reset();
        SDL_SetTextureUserData(w.texture, &w.traits);
    }
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(cropped, &mode);
    SDL_SetTextureBlendMode(w.texture, mode);
    return w.texture;
}

bool SdlRenderer::onlyCopies(const SDL_Vertex* v, std::uint32_t n, int width, int height) const {
    if (n % 6 != 0) return false;
    for (std::uint32_t i = 0; i < n; i += 6) {
        const std::optional<RectCopy> quad = rectCopyOf(v + i, width, height);
        if (!quad || tooLargeToCopy({0, 0, quad->width, quad->height})) return false;
    }
    return true;
}

void SdlRenderer::keepTraits(Scaled& s, SDL_Texture* from) {
    // Its own copy: the whole picture it may be stretched from goes before it does.
    const PictureTraits* traits = pictureTraits(from);
    s.traits = traits ? *traits : PictureTraits{};
    s.traits.crop.reset();
    s.traits.packed.reset();
    SDL_SetTextureUserData(s.texture, traits ? &s.traits : nullptr);
}

SDL_Texture* SdlRenderer::scaledCopy(SDL_Texture* texture, const SDL_Rect& src, int w, int h) {
    if (!picture_ || picture_->id == 0) return nullptr;  // no lasting name to keep it by
    Scaled& s = scaled_[{picture_->id, src.x, src.y, src.w, src.h, w, h}];
    const std::shared_ptr<void>& source = picture_->backendData;
    if (s.source.owner_before(source) || source.owner_before(s.source)) {
        // The picture's file changed under the same name (another set): a copy of the old one.
        if (s.texture) SDL_DestroyTexture(s.texture);
        s = {};
        s.source = source;
    }
    // Made once drawn at this size in a few frames running: a size passed on the way (a pulse,
    // which would keep a copy of each size it passes, again and again) is still changing.
    if (s.lastUsed != frame_ + 1)  // not drawn at this size in this frame already
        s.framesRunning = s.lastUsed == frame_ && frame_ > 0 ? s.framesRunning + 1 : 1;
    const bool steady = s.framesRunning >= kScaledAfterFrames;
    s.lastUsed = frame_ + 1;
    if (s.texture || !steady) return s.texture;
    // Stretched from the whole picture, margins and all, as it was decoded.
    texture = wholePicture(texture);
    if (direct_) {
        // Stretched by the sums a size still changing is drawn with, so that whichever of the
        // two draws it, the picture is the same.
        std::optional<LockedPicture> own;
        const pixels::Source* from =
            texture == lockedTexture_ ? lockedSource_ : own.emplace(texture).source();
        if (from) s.texture = stretchedCopy(*from, src, w, h);
        if (s.texture) {
            keepTraits(s, texture);
            return s.texture;
        }
    }
    s.texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!s.texture) return nullptr;
    // Stretched as a copy with blending stretches it, linearly, then kept.
    SDL_RenderFlush(renderer_);
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &mode);
    SDL_SetRenderTarget(renderer_, s.texture);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_RenderCopy(renderer_, texture, &src, nullptr);
    SDL_RenderFlush(renderer_);
    // Kept as a streaming texture, whose pixels can be drawn from directly.
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    SDL_Texture* kept =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (kept &&
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, scaled.data(), w * 4) ==
            0 &&
        SDL_UpdateTexture(kept, nullptr, scaled.data(), w * 4) == 0) {
        SDL_DestroyTexture(s.texture);
        s.texture = kept;
        SDL_SetTextureScaleMode(kept, SDL_ScaleModeLinear);
    } else if (kept) {
        SDL_DestroyTexture(kept);
    }
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetTextureBlendMode(texture, mode);
    keepTraits(s, texture);
    return s.texture;
}

SDL_Texture* SdlRenderer::stretchedCopy(const pixels::Source& source, const SDL_Rect& src, int w,
                                        int h) {
    SDL_Texture* copy =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* px = nullptr;
    int pitch = 0;
    if (!copy || SDL_LockTexture(copy, nullptr, &px, &pitch) != 0 || pitch % 4 != 0) {
        if (copy) SDL_DestroyTexture(copy);
        return nullptr;
    }
    // Replaced untinted, each texel keeps its alpha.
    const pixels::Target target{static_cast<std::uint32_t*>(px), pitch / 4, 0, 0, w, h};
    pixels::stretchRect(target, {0, 0, w, h}, source, {src.x, src.y, src.x + src.w, src.y + src.h},
                        false, {}, pixels::Mode::Replace, stretch_);
    SDL_UnlockTexture(copy);
    SDL_SetTextureScaleMode(copy, SDL_ScaleModeLinear);
    return copy;
}

void SdlRenderer::clear(Color4 c) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::setCull(const SDL_Rect* area) {
    culling_ = area != nullptr;
    if (area)
        cull_ = {static_cast<float>(area->x) - 1, static_cast<float>(area->y) - 1,
                 static_cast<float>(area->w) + 2, static_cast<float>(area->h) + 2};
}

std::uint32_t SdlRenderer::cull(const SDL_Vertex* v, SDL_Vertex* to, std::uint32_t n) const {
    if (!culling_) {
        if (to != v) std::copy(v, v + n, to);
        return n;
    }
    const std::uint32_t step = n % 6 == 0 ? 6 : 3;
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i + step <= n; i += step) {
        float x0 = v[i].position.x, x1 = x0, y0 = v[i].position.y, y1 = y0;
        for (std::uint32_t k = i + 1; k < i + step; ++k) {
            x0 = std::min(x0, v[k].position.x), x1 = std::max(x1, v[k].position.x);
            y0 = std::min(y0, v[k].position.y), y1 = std::max(y1, v[k].position.y);
        }
        if (x1 < cull_.x || x0 > cull_.x + cull_.w || y1 < cull_.y || y0 > cull_.y + cull_.h)
            continue;
        if (to + kept != v + i) std::copy(v + i, v + i + step, to + kept);
        kept += step;
    }
    return kept;
}

void SdlRenderer::draw(const DrawList& list) {
    SDL_RenderGetScale(renderer_, &scaleX_, &scaleY_);
    direct_ = directTarget();
    prepare({&list});
    drawPrepared(list, nullptr);
    direct_.reset();
}

void SdlRenderer::drawWhole(const DrawList& list, const DrawList& overlay, Color4 c) {
    SDL_RenderGetScale(renderer_, &scaleX_, &scaleY_);
    direct_ = directTarget();
    // Together: the overlay's own upcoming pictures (none) must not drop the list's.
    prepare({&list, &overlay});
    clearPrepared(c, list);
    drawPrepared(list, nullptr);
    drawPrepared(overlay, nullptr);
    direct_.reset();
}

void SdlRenderer::drawAreas(const DrawList& list, const DrawList& overlay, Color4 c,
                            std::span<const SDL_Rect> areas) {
    SDL_RenderGetScale(renderer_, &scaleX_, &scaleY_);
    direct_ = directTarget();
    prepare({&list, &overlay});
    direct_.reset();
    place(list, placedList_);
    place(overlay, placedOverlay_);
    for (const SDL_Rect& area : areas) {
        SDL_RenderSetClipRect(renderer_, &area);
        setCull(&area);
        // Its box is the clip rectangle.
        direct_ = directTarget();
        clearPrepared(c, list);
        drawPrepared(list, &placedList_);
        drawPrepared(overlay, &placedOverlay_);
        direct_.reset();
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    setCull(nullptr);
}

void SdlRenderer::place(const DrawList& list, Placed& out) const {
    const float height = list.view.height;
    // Grown only, as the scratch is: a shrink and a regrow would clear them each frame.
    if (out.vertices.size() < list.vertices.size()) out.vertices.resize(list.vertices.size());
    for (std::size_t i = 0; i < list.vertices.size(); ++i) {
        const DrawVertex& v = list.vertices[i];
        out.vertices[i] = {{v.x, height - v.y}, toSdl(v.color), {v.u, v.v}};
    }
    if (out.boxes.size() < list.commands.size()) out.boxes.resize(list.commands.size());
    for (std::size_t k = 0; k < list.commands.size(); ++k) {
        const DrawCommand& cmd = list.commands[k];
        Placed::Box& b = out.boxes[k];
        b = {0, 0, 0, 0, true};
        if (cmd.kind != DrawCommand::Kind::Triangles || cmd.count == 0 ||
            std::size_t{cmd.first} + cmd.count > list.vertices.size())
            continue;
        const SDL_Vertex* v = out.vertices.data() + cmd.first;
        b = {v[0].position.x, v[0].position.y, v[0].position.x, v[0].position.y, false};
        for (std::uint32_t i = 0; i < cmd.count; ++i) {
            const SDL_FPoint p = v[i].position;
            // Culling keeps a piece whose place is not a number: so does its command.
            if (std::isnan(p.x) || std::isnan(p.y)) b.any = true;
            b.x0 = std::min(b.x0, p.x), b.x1 = std::max(b.x1, p.x);
            b.y0 = std::min(b.y0, p.y), b.y1 = std::max(b.y1, p.y);
        }
    }
}

void SdlRenderer::drawPrepared(const DrawList& list, const Placed* placed) {
    for (std::size_t k = 0; k < list.commands.size(); ++k) {
        const DrawCommand& cmd = list.commands[k];
        if (cmd.kind == DrawCommand::Kind::Text) {
            if (cmd.first < list.texts.size()) drawText(list, list.texts[cmd.first]);
        } else {
            drawTriangles(list, cmd, placed ? placed->vertices.data() : nullptr,
                          placed ? &placed->boxes[k] : nullptr);
        }
    }
}

void SdlRenderer::prepare(std::initializer_list<const DrawList*> lists) {
    // A new screen's pictures are decoded together before the first of them is looked at.
    pictures_.clear();
    for (const DrawList* list : lists)
        for (const DrawCommand& cmd : list->commands)
            if (cmd.kind == DrawCommand::Kind::Triangles && cmd.texture &&
                (pictures_.empty() || pictures_.back() != cmd.texture))
                pictures_.push_back(cmd.texture);
    // At 3 bytes a pixel only where pictures are copied straight into the target; where SDL
    // draws them, they are whole.
    if (!direct_) unpackPictures(pictures_, renderer_, token_);
    preparePictures(pictures_, renderer_, token_, &ahead_, direct_.has_value());
    upcoming_.clear();
    for (const DrawList* list : lists)
        for (const Texture* p : list->upcoming)
            if (p && !uploadedTexture(*p, token_) &&
                std::find(upcoming_.begin(), upcoming_.end(), p) == upcoming_.end())
                upcoming_.push_back(p);
    ahead_.want(upcoming_, [this](const Texture& p) { return aheadRequest(p, renderer_, token_); });
}

void SdlRenderer::clearUnder(Color4 c, const DrawList& list) {
    SDL_RenderGetScale(renderer_, &scaleX_, &scaleY_);
    direct_ = directTarget();
    // Whether the background is opaque is known once it is decoded: with the rest, not alone.
    if (direct_) prepare({&list});
    clearPrepared(c, list);
    direct_.reset();
}

void SdlRenderer::clearPrepared(Color4 c, const DrawList& list) {
    if (direct_) {
        const pixels::Box box{direct_->x0, direct_->y0, direct_->x1, direct_->y1};
        if (!opensOpaque(list, box)) {
            SDL_RenderFlush(renderer_);
            pixels::fillRect(*direct_, box, {c.r, c.g, c.b, 255}, pixels::Mode::Replace);
        }
    } else if (SDL_RenderIsClipEnabled(renderer_)) {
        // SDL's clear ignores the clip rectangle.
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer_, &clip);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &clip);
    } else {
        clear(c);
    }
}

bool SdlRenderer::opensOpaque(const DrawList& list, const pixels::Box& box) {
    if (list.commands.empty()) return false;
    const DrawCommand& cmd = list.commands.front();
    if (cmd.kind != DrawCommand::Kind::Triangles || !cmd.texture || cmd.count != 6 ||
        cmd.blend != Blend::Alpha || std::size_t{cmd.first} + 6 > list.vertices.size())
        return false;
    SDL_Texture* texture = pictureTexture(*cmd.texture, renderer_, token_);
    const PictureTraits* traits = pictureTraits(texture);
    int w = 0, h = 0;
    if (!traits || !traits->opaque || !pictureSize(texture, traits, &w, &h)) return false;
    std::array<SDL_Vertex, 6> v;
    for (std::size_t i = 0; i < 6; ++i) {
        const DrawVertex& d = list.vertices[cmd.first + i];
        v[i] = {{d.x, list.view.height - d.y}, toSdl(d.color), {d.u, d.v}};
    }
    const std::optional<RectCopy> quad = rectCopyOf(v.data(), w, h);
    if (!quad || std::fmod(quad->angle, 90.0) != 0 || quad->color.a != 255 ||
        quad->color.r != 255 || quad->color.g != 255 || quad->color.b != 255)
        return false;
    const bool turned = std::fmod(quad->angle, 180.0) != 0;
    const float qw = turned ? quad->height : quad->width, qh = turned ? quad->width : quad->height;
    // The pixels whose centres it covers, as it is drawn.
    return firstPixel(quad->centre.x - qw / 2, scaleX_) <= static_cast<float>(box.x0) &&
           firstPixel(quad->centre.x + qw / 2, scaleX_) >= static_cast<float>(box.x1) &&
           firstPixel(quad->centre.y - qh / 2, scaleY_) <= static_cast<float>(box.y0) &&
           firstPixel(quad->centre.y + qh / 2, scaleY_) >= static_cast<float>(box.y1);
}

void SdlRenderer::drawTriangles(const DrawList& list, const DrawCommand& cmd,
                                const SDL_Vertex* placed, const Placed::Box* box) {
    if (cmd.count == 0 || std::size_t{cmd.first} + cmd.count > list.vertices.size()) return;
    // Wholly outside the piece being drawn: every part of it would be culled.
    if (culling_ && box && !box->any &&
        (box->x1 < cull_.x || box->x0 > cull_.x + cull_.w || box->y1 < cull_.y ||
         box->y0 > cull_.y + cull_.h))
        return;
    SDL_Texture* texture = nullptr;
    picture_ = cmd.texture;
    blend_ = mode(cmd.blend);
    if (cmd.texture) {
        texture = pictureTexture(*cmd.texture, renderer_, token_);
        if (!texture) return;
        SDL_SetTextureBlendMode(texture, blend_);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, mode(cmd.blend));
    }
    const float height = list.view.height;
    // Grown only: a shrink and a regrow would clear the mesh's hundreds of vertices each frame.
    if (scratch_.size() < cmd.count) scratch_.resize(cmd.count);
    const SDL_Vertex* from = scratch_.data();
    if (placed) {
        // Those that reach the area are copied: the next area needs them all.
        from = placed + cmd.first;
    } else {
        for (std::uint32_t i = 0; i < cmd.count; ++i) {
            const DrawVertex& v = list.vertices[cmd.first + i];
            scratch_[i] = {{v.x, height - v.y}, toSdl(v.color), {v.u, v.v}};
        }
    }
    const std::uint32_t count = cull(from, scratch_.data(), cmd.count);
    if (count == 0) return;
    if (texture) {
        drawTextured(texture, scratch_.data(), count);
    } else {
        // Plain colour has no texture coordinates to go wrong.
        SDL_RenderGeometry(renderer_, nullptr, scratch_.data(), static_cast<int>(count), nullptr,
                           0);
    }
}

void SdlRenderer::drawTextured(SDL_Texture* texture, const SDL_Vertex* v, std::uint32_t n) {
    // A picture held without its clear margins or at 3 bytes a pixel draws itself in copies; as
    // triangles it is drawn from the whole picture.
    const PictureTraits* traits = software_ ? pictureTraits(texture) : nullptr;
    int w = 0, h = 0;
    if (!pictureSize(texture, traits, &w, &h)) return;
    if (heldInPart(traits) && !onlyCopies(v, n, w, h)) {
        texture = wholePicture(texture);
        traits = pictureTraits(texture);
    }
    mesh_.clear();
    // Locked once for the whole command (a mesh has hundreds of triangles).
    std::optional<LockedPicture> locked;
    if (direct_) locked.emplace(texture);
    lockedTexture_ = texture;
    lockedSource_ = locked ? locked->source() : nullptr;
    // A mesh's triangles are gathered over its box and blended row by row at the end.
    meshBox_.reset();
    if (lockedSource_ && n >= kMeshVertices) {
        float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
        for (std::uint32_t k = 1; k < n; ++k) {
            x0 = std::min(x0, v[k].position.x), x1 = std::max(x1, v[k].position.x);
            y0 = std::min(y0, v[k].position.y), y1 = std::max(y1, v[k].position.y);
        }
        const auto px = [](float t, float scale) {
            return static_cast<int>(std::clamp(t * scale, -1e6f, 1e6f));
        };
        meshBox_ = pixels::Box{px(x0, scaleX_) - 1, px(y0, scaleY_) - 1, px(x1, scaleX_) + 2,
                               px(y1, scaleY_) + 2};
    }
    auto addMesh = [&](const SDL_Vertex* tri) {
        if (triangleDirect(tri)) return;
        gathered_.flush();
        if (software_)
            appendSoftwareTriangle(mesh_, tri, w, h, scaleX_, scaleY_);
        else
            mesh_.insert(mesh_.end(), tri, tri + 3);
    };
    std::uint32_t i = 0;
    for (; i + 6 <= n; i += 6) {
        std::optional<RectCopy> quad = rectCopyOf(v + i, w, h);
        if (quad) {
            flushCells();
            gathered_.flush();
        }
        if (quad && copy(texture, w, h, *quad)) continue;
        // A grid's cells (the wave's mesh) are walked a row of cells at a time.
        if (meshBox_ && cellDirect(v + i)) continue;
        flushCells();
        addMesh(v + i);
        addMesh(v + i + 3);
    }
    flushCells();
    for (; i + 3 <= n; i += 3) addMesh(v + i);
    gathered_.flush();
    flushMesh(texture);
    lockedTexture_ = nullptr;
    lockedSource_ = nullptr;
}

bool SdlRenderer::copy(SDL_Texture* texture, int textureWidth, int textureHeight,
                       const RectCopy& quad) {
    const float x0 = quad.src.x, y0 = quad.src.y;
    const float x1 = x0 + quad.src.w, y1 = y0 + quad.src.h;
    const bool exact = whole(x0) && whole(y0) && whole(x1) && whole(y1);
    // Copies take whole texels. The triangles are exact on a graphics card, while in software
    // they round to whole texels too.
    if (!exact && !software_) return false;
    SDL_Rect src;
    src.x = std::clamp(static_cast<int>(std::lround(x0)), 0, textureWidth - 1);
    src.y = std::clamp(static_cast<int>(std::lround(y0)), 0, textureHeight - 1);
    src.w = std::clamp(static_cast<int>(std::lround(x1)), src.x + 1, textureWidth) - src.x;
    src.h = std::clamp(static_cast<int>(std::lround(y1)), src.y + 1, textureHeight) - src.y;

    SDL_FRect dst = destinationOf(quad);
    if (software_ && tooLargeToCopy(dst)) return false;
    pixels::Box box;  // in software: the output pixels whose centres the rectangle covers
    // It truncates the rectangle to whole pixels: these edges keep whole pixels whole.
    const auto onPixels = [&](const pixels::Box& b) {
        const auto left = static_cast<float>(b.x0), top = static_cast<float>(b.y0);
        return SDL_FRect{(left + (left < 0 ? -kNudgePixels : kNudgePixels)) / scaleX_,
                         (top + (top < 0 ? -kNudgePixels : kNudgePixels)) / scaleY_,
                         (static_cast<float>(b.x1 - b.x0) + kNudgePixels) / scaleX_,
                         (static_cast<float>(b.y1 - b.y0) + kNudgePixels) / scaleY_};
    };
    if (software_) {
        // It truncates the rectangle to whole pixels; round its edges the way triangles fill.
        // From here on, what is drawn depends on the rectangle only through these pixels (see
        // spot()).
        const std::optional<pixels::Box> under = pixelsUnder(dst, scaleX_, scaleY_);
        if (!under) return true;  // covers no pixel centre
        box = *under;
        dst = onPixels(box);
    }

    flushMesh(texture);
    SDL_Texture* const original = texture;
    const PictureTraits* traits = software_ ? pictureTraits(texture) : nullptr;
    if (traits && traits->solid && std::fmod(quad.angle, 90.0) == 0) {
        // One colour all over (a veil): a filled rectangle, with no texels to read or scale.
        const SDL_Color s = *traits->solid;
        const auto mod = [](std::uint8_t a, std::uint8_t b) {
            return static_cast<std::uint8_t>((a * b + 127) / 255);
        };
        const std::uint8_t alpha = mod(s.a, quad.color.a);
        const SDL_FRect rect =
            std::fmod(quad.angle, 180.0) == 0
                ? dst
                : SDL_FRect{dst.x + (dst.w - dst.h) / 2, dst.y + (dst.h - dst.w) / 2, dst.h, dst.w};
        const SDL_Color colour{mod(s.r, quad.color.r), mod(s.g, quad.color.g),
                               mod(s.b, quad.color.b), alpha};
        if (fillDirect(rect, colour)) return true;
        SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, alpha);
        SDL_SetRenderDrawBlendMode(
            renderer_, alpha == 255 && blend_ == SDL_BLENDMODE_BLEND ? SDL_BLENDMODE_NONE : blend_);
        SDL_RenderFillRectF(renderer_, &rect);
        return true;
    }
    const bool unfaded =
        quad.color.r == 255 && quad.color.g == 255 && quad.color.b == 255 && quad.color.a == 255;
    const PictureCrop* crop = traits && traits->crop ? &*traits->crop : nullptr;
    const bool packed = traits && traits->packed;
    bool drawsPart = false;  // of a picture without its margins, the part it holds
    if (traits && quad.angle != 0 && direct_ &&
        turnDirect(heldInPart(traits) ? wholePicture(original) : texture, src, quad,
                   unfaded && traits->opaque))
        return true;
    if (traits && quad.angle == 0 && (!quad.mirrored || direct_)) {
        // Copies that need no scaling are plain blits; an opaque one unfaded is a memcpy.
        const int w = box.x1 - box.x0, h = box.y1 - box.y0;
        SDL_Texture* picture = texture;
        SDL_Rect part = src;
        pixels::Box to = box;
        if ((w != src.w || h != src.h) && src.w >= 2 && src.h >= 2)
            if (SDL_Texture* scaled = scaledCopy(texture, src, w, h)) {
                picture = scaled;
                part = {0, 0, w, h};
            }
        if (crop && picture == texture) {
            // One texel a pixel: the margins would draw nothing. Stretched: the whole picture.
            if (w == src.w && h == src.h) {
                if (!withinMargins(*crop, quad.mirrored, &part, &to)) return true;
                drawsPart = true;
            } else {
                picture = wholePicture(texture);
            }
        }
        // At 3 bytes a pixel it copies itself one texel a pixel; stretched, the whole picture.
        if (packed && picture == texture && (w != src.w || h != src.h))
            picture = wholePicture(texture);
        if (copyDirect(picture, part, to, quad.mirrored, quad.color, unfaded && traits->opaque))
            return true;
        if (!quad.mirrored) {
            texture = picture;
            src = part;
            if (drawsPart) dst = onPixels(to);
        } else {
            drawsPart = false;
        }
        SDL_SetTextureBlendMode(texture, unfaded && blend_ == SDL_BLENDMODE_BLEND && traits->opaque
                                             ? SDL_BLENDMODE_NONE
                                             : blend_);
    }
    // Turned, or mirrored by SDL, or by SDL at all at 3 bytes a pixel: from the whole picture.
    if (((crop && !drawsPart) || packed) && texture == original) texture = wholePicture(original);
    SDL_SetTextureColorMod(texture, quad.color.r, quad.color.g, quad.color.b);
    SDL_SetTextureAlphaMod(texture, quad.color.a);
    // Its linear stretch reads past a part one texel wide; one texel stretches the same
    // either way. The scale mode is read when the batch runs, hence the flushes.
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(texture, &scale);
    const bool nearest = software_ && scale != SDL_ScaleModeNearest && (src.w < 2 || src.h < 2);
    if (nearest) {
        SDL_RenderFlush(renderer_);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    }
    SDL_RenderCopyExF(renderer_, texture, &src, &dst, quad.angle, nullptr,
                      quad.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    if (nearest) {
        SDL_RenderFlush(renderer_);
        SDL_SetTextureScaleMode(texture, scale);
    }
    // The blend is taken when the copy is queued; the command's own goes back for the rest.
    SDL_SetTextureBlendMode(original, blend_);
    return true;
}

bool SdlRenderer::drawsStraight() const {
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    return directTargetAt(sx, sy).has_value();
}

std::optional<PixelSpot> SdlRenderer::spot(const DrawList& list, const Texture& picture,
                                           const DrawVertex* six) const {
    if (!software_) return std::nullopt;
    // Unturned, its corners take two places across and two down; a mesh's cells hardly ever
    // do, and are turned away here before the full look.
    const auto twoPlaces = [&](float DrawVertex::*along) {
        const float first = six[0].*along;
        std::optional<float> second;
        for (int i = 1; i < 6; ++i) {
            const float at = six[i].*along;
            if (at == first || at == second) continue;
            if (second) return false;
            second = at;
        }
        return true;
    };
    if (!twoPlaces(&DrawVertex::x) || !twoPlaces(&DrawVertex::y)) return std::nullopt;
    SDL_Texture* texture = uploadedTexture(picture, token_);
    int w = 0, h = 0;  // texels of the whole picture
    if (!texture || !pictureSize(texture, pictureTraits(texture), &w, &h)) return std::nullopt;
    // As drawTriangles hands them to copy().
    std::array<SDL_Vertex, 6> v;
    for (std::size_t i = 0; i < 6; ++i)
        v[i] = {{six[i].x, list.view.height - six[i].y}, toSdl(six[i].color), {six[i].u, six[i].v}};
    const std::optional<RectCopy> quad = rectCopyOf(v.data(), w, h);
    if (!quad || quad->angle != 0) return std::nullopt;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    const SDL_FRect dst = destinationOf(*quad);
    // Well short of the size at which it would go as triangles instead, and so would any
    // rectangle on the same pixels.
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return std::nullopt;
    const double area = static_cast<double>(dst.w) * sx * static_cast<double>(dst.h) * sy;
    if (!(2 * area <= kMaxCopyScreens * static_cast<double>(width) * height)) return std::nullopt;
    const std::optional<pixels::Box> under = pixelsUnder(dst, sx, sy);
    if (!under) return PixelSpot{};  // on no pixel at all
    return PixelSpot{under->x0, under->y0, under->x1, under->y1, quad->mirrored};
}

std::optional<pixels::Target> SdlRenderer::directTargetAt(float scaleX, float scaleY) const {
    if (!software_ || SDL_GetRenderTarget(renderer_)) return std::nullopt;
    SDL_Surface* surface = window_ ? SDL_GetWindowSurface(window_) : surface_;
    if (!surface || surface->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(surface) ||
        surface->pitch % 4 != 0)
        return std::nullopt;
    // Whole pixels per unit, and no bars: the view's units land on whole pixels from the corner.
    const int scale = static_cast<int>(scaleX);
    if (scaleX != scaleY || static_cast<float>(scale) != scaleX || scale < 1) return std::nullopt;
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    if (viewport.x != 0 || viewport.y != 0 || viewport.w * scale != surface->w ||
        viewport.h * scale != surface->h)
        return std::nullopt;
    pixels::Target t{static_cast<std::uint32_t*>(surface->pixels),
                     surface->pitch / 4,
                     0,
                     0,
                     surface->w,
                     surface->h};
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer_, &clip);
        t.x0 = std::max(0, clip.x * scale);
        t.y0 = std::max(0, clip.y * scale);
        t.x1 = std::min(surface->w, (clip.x + clip.w) * scale);
        t.y1 = std::min(surface->h, (clip.y + clip.h) * scale);
    }
    return t;
}

std::optional<pixels::Mode> SdlRenderer::directMode(bool opaqueUnfaded) const {
    // The premultiplied blend is plain alpha blending in software (it has no custom modes).
    if (blend_ == SDL_BLENDMODE_BLEND || blend_ == premultiplied_)
        return opaqueUnfaded ? pixels::Mode::Replace : pixels::Mode::Blend;
    if (blend_ == SDL_BLENDMODE_ADD) return pixels::Mode::Add;
    if (blend_ == SDL_BLENDMODE_NONE) return pixels::Mode::Replace;
    return std::nullopt;
}

bool SdlRenderer::fillDirect(const SDL_FRect& rect, SDL_Color c) {
    if (!direct_) return false;
    const std::optional<pixels::Mode> m = directMode(false);
    if (!m) return false;
    // The rectangle in pixels as SDL's software renderer makes it: scaled, truncated, at least
    // one pixel each way, then clipped.
    const int x0 = static_cast<int>(rect.x * scaleX_), y0 = static_cast<int>(rect.y * scaleY_);
    const pixels::Box box{x0, y0, x0 + std::max(static_cast<int>(rect.w * scaleX_), 1),
                          y0 + std::max(static_cast<int>(rect.h * scaleY_), 1)};
    SDL_RenderFlush(renderer_);  // what was queued before lands first
    pixels::fillRect(*direct_, box, {c.r, c.g, c.b, c.a}, *m);
    return true;
}

bool SdlRenderer::copyDirect(SDL_Texture* texture, const SDL_Rect& part, pixels::Box to,
                             bool mirrored, SDL_Color c, bool opaque) {
    if (!direct_) return false;
    const std::optional<pixels::Mode> m = directMode(opaque);
    if (!m) return false;
    if (const PictureTraits* traits = pictureTraits(texture); traits && traits->packed) {
        // Its rows at 3 bytes a pixel, one texel a pixel only (stretched, the whole one is).
        if (part.w != to.x1 - to.x0 || part.h != to.y1 - to.y0) return false;
        const PackedPixels& p = *traits->packed;
        SDL_RenderFlush(renderer_);
        pixels::copyPackedRect(*direct_, to, {p.bytes.get(), p.pitch, p.width, p.height}, part.x,
                               part.y, mirrored, {c.r, c.g, c.b, c.a}, *m, row_);
        return true;
    }
    std::optional<LockedPicture> picture;
    const pixels::Source* source = lockedSource_;
    if (texture != lockedTexture_) source = picture.emplace(texture).source();
    if (!source) return false;
    const pixels::Tint tint{c.r, c.g, c.b, c.a};
    if (part.w == to.x1 - to.x0 && part.h == to.y1 - to.y0) {
        SDL_RenderFlush(renderer_);
        pixels::copyRect(*direct_, to, *source, part.x, part.y, mirrored, tint, *m, row_);
        return true;
    }
    // A size still changing: stretched as it is drawn, as SDL would.
    if (part.w < 2 || part.h < 2) return false;
    SDL_RenderFlush(renderer_);
    pixels::stretchRect(*direct_, to, *source, {part.x, part.y, part.x + part.w, part.y + part.h},
                        mirrored, tint, *m, stretch_);
    return true;
}

bool SdlRenderer::turnDirect(SDL_Texture* texture, const SDL_Rect& src, const RectCopy& quad,
                             bool opaque) {
    const std::optional<pixels::Mode> m = directMode(opaque);
    if (!m || !(quad.width > 0) || !(quad.height > 0)) return false;
    std::optional<LockedPicture> picture;
    const pixels::Source* source = lockedSource_;
    if (texture != lockedTexture_) source = picture.emplace(texture).source();
    if (!source) return false;
    // From a pixel's centre back onto the picture: undo the turn (clockwise on the screen),
    // then the mirror, then the scale.
    const double turn = quad.angle * (3.14159265358979323846 / 180);
    const double c = std::cos(turn), s = std::sin(turn);
    const double ku = (quad.mirrored ? -1.0 : 1.0) * src.w / quad.width, kv = src.h / quad.height;
    const double cx = quad.centre.x, cy = quad.centre.y;
    const double ex = (std::abs(c) * quad.width + std::abs(s) * quad.height) / 2;
    const double ey = (std::abs(s) * quad.width + std::abs(c) * quad.height) / 2;
    const auto pixel = [](double t) {
        return static_cast<int>(std::clamp(std::floor(t), -1e8, 1e8));
    };
    pixels::Turn t;
    t.x0 = pixel(cx * scaleX_), t.y0 = pixel(cy * scaleY_);
    const double dx = (t.x0 + 0.5) / scaleX_ - cx, dy = (t.y0 + 0.5) / scaleY_ - cy;
    t.u0 = src.x + src.w / 2.0 + ku * (c * dx + s * dy);
    t.v0 = src.y + src.h / 2.0 + kv * (c * dy - s * dx);
    t.dux = ku * c / scaleX_, t.duy = ku * s / scaleY_;
    t.dvx = -kv * s / scaleX_, t.dvy = kv * c / scaleY_;
    t.part = {src.x, src.y, src.x + src.w, src.y + src.h};
    t.reach = {pixel((cx - ex) * scaleX_) - 1, pixel((cy - ey) * scaleY_) - 1,
               pixel((cx + ex) * scaleX_) + 2, pixel((cy + ey) * scaleY_) + 2};
    if (t.reach.x1 - t.reach.x0 > pixels::kTurnMaxPixels ||
        t.reach.y1 - t.reach.y0 > pixels::kTurnMaxPixels)
        return false;
    SDL_RenderFlush(renderer_);
    pixels::turnRect(*direct_, t, *source, {quad.color.r, quad.color.g, quad.color.b, quad.color.a},
                     *m, row_);
    return true;
}

bool SdlRenderer::triangleDirect(const SDL_Vertex* v) {
    const pixels::Source* source = lockedSource_;
    if (!direct_ || !source) return false;
    const SDL_Color c = v[0].color;
    const auto same = [&](const SDL_Color& o) {
        return o.r == c.r && o.g == c.g && o.b == c.b && o.a == c.a;
    };
    if (!same(v[1].color) || !same(v[2].color)) return false;
    const std::optional<pixels::Mode> m = directMode(false);
    if (!m) return false;
    std::array<pixels::Corner, 3> corners;
    for (int i = 0; i < 3; ++i)
        corners[i] = {v[i].position.x * scaleX_, v[i].position.y * scaleY_,
                      v[i].tex_coord.x * static_cast<float>(source->width),
                      v[i].tex_coord.y * static_cast<float>(source->height)};
    const pixels::Tint tint{c.r, c.g, c.b, c.a};
    flushMesh(lockedTexture_);
    SDL_RenderFlush(renderer_);
    if (meshBox_) {
        const pixels::Tint was = gathered_.tint();
        const bool going = gathered_.active() && was.r == tint.r && was.g == tint.g &&
                           was.b == tint.b && was.a == tint.a;
        if (!going && !gathered_.begin(*direct_, *meshBox_, tint, *m)) meshBox_.reset();
    }
    if (gathered_.add(corners.data(), *source)) return true;
    pixels::fillTriangle(*direct_, corners.data(), *source, tint, *m, row_);
    return true;
}

bool SdlRenderer::cellDirect(const SDL_Vertex* v) {
    const pixels::Source* source = lockedSource_;
    if (!direct_ || !source) return false;
    const SDL_Color c = v[0].color;
    for (int k = 1; k < 6; ++k)
        if (v[k].color.r != c.r || v[k].color.g != c.g || v[k].color.b != c.b ||
            v[k].color.a != c.a)
            return false;
    const pixels::Tint tint{c.r, c.g, c.b, c.a};
    if (!cells_.empty()) {
        const bool same = cellsTint_.r == tint.r && cellsTint_.g == tint.g &&
                          cellsTint_.b == tint.b && cellsTint_.a == tint.a;
        if (!same) flushCells();
    }
    const std::optional<pixels::Mode> m = directMode(false);
    if (!m) return false;
    cellsTint_ = tint;
    cellsMode_ = *m;
    for (int k = 0; k < 6; ++k)
        cells_.push_back({v[k].position.x * scaleX_, v[k].position.y * scaleY_,
                          v[k].tex_coord.x * static_cast<float>(source->width),
                          v[k].tex_coord.y * static_cast<float>(source->height)});
    return true;
}

void SdlRenderer::flushCells() {
    if (cells_.empty()) return;
    // What came before lands first.
    gathered_.flush();
    flushMesh(lockedTexture_);
    SDL_RenderFlush(renderer_);
    // Texels a picture was decoded with do not change: where it is clear is worked out once.
    const PictureTraits* traits = pictureTraits(lockedTexture_);
    if (traits && !traits->opaque && (!traits->clear || !traits->clear->madeFrom(*lockedSource_)))
        traits->clear = std::make_shared<const pixels::ClearTexels>(*lockedSource_);
    pixels::fillCells(*direct_, cells_.data(), cells_.size() / 6, *lockedSource_, cellsTint_,
                      cellsMode_, cellScratch_, traits ? traits->clear.get() : nullptr);
    cells_.clear();
}

// The software renderer stretches or turns a copy through a temporary picture of the whole
// destination, however little of it shows: a particle a hundred screens wide would allocate
// gigabytes. Such a quad goes as triangles, which it clips to the screen.
bool SdlRenderer::tooLargeToCopy(const SDL_FRect& dst) const {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return true;
    const double area = static_cast<double>(dst.w) * scaleX_ * static_cast<double>(dst.h) * scaleY_;
    return !(area <= kMaxCopyScreens * static_cast<double>(width) * height);
}

void SdlRenderer::flushMesh(SDL_Texture* texture) {
    if (mesh_.empty()) return;
    SDL_RenderGeometry(renderer_, texture, mesh_.data(), static_cast<int>(mesh_.size()), nullptr,
                       0);
    mesh_.clear();
}

void SdlRenderer::drawText(const DrawList& list, const TextItem& item) {
    const TextCache::Rendered* r = text_->get(item, pixelScale_);
    if (!r) return;
    // The line hangs from the top of its box, as the engine measured it (ascent over descent).
    const float top = item.box.height, bottom = item.box.height - r->height;
    const float height = list.view.height;
    SDL_Color c{item.color.r, item.color.g, item.color.b, item.opacity};
    auto at = [&](float x, float y, float u, float v) {
        Vec2 p = item.transform.apply({x, y});
        return SDL_Vertex{{p.x, height - p.y}, c, {u, v}};
    };
    SDL_Vertex tl = at(0, top, 0, 0), tr = at(r->width, top, 1, 0);
    SDL_Vertex bl = at(0, bottom, 0, 1), br = at(r->width, bottom, 1, 1);
    std::array<SDL_Vertex, 6> quad{bl, br, tr, bl, tr, tl};
    if (cull(quad.data(), quad.data(), 6) == 0) return;
    picture_ = nullptr;
    blend_ = SDL_BLENDMODE_BLEND;
    drawTextured(r->texture, quad.data(), 6);
}

}  // namespace engine::sdl
