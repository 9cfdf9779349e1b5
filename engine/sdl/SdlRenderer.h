// Draws the engine's draw list with an SDL_Renderer: pictures laid on rectangles (sprites, bars,
// particles, text) as SDL_RenderCopyEx, true meshes through SDL_RenderGeometry, the three blend
// modes, and text items from the text cache. The list's y-up drawing coordinates are flipped
// onto SDL's y-down target here.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/base/DrawList.h"
#include "engine/base/FrameMemory.h"
#include "engine/sdl/SdlQuad.h"
#include "engine/sdl/SdlText.h"
#include "engine/sdl/SdlTexture.h"
#include "engine/sdl/SoftwarePixels.h"

namespace engine::sdl {

class SdlRenderer {
  public:
    // Takes ownership of `renderer`: pictures and texts uploaded to it go with it.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    SDL_Renderer* get() const { return renderer_; }
    // Output pixels per drawing unit (2 on a high-density screen), so text is rasterised at the
    // resolution it is shown at.
    void setPixelScale(float s) { pixelScale_ = s; }
    float pixelScale() const { return pixelScale_; }
    // Whether the premultiplied blend is exact; the software renderer has no custom blend modes
    // and draws it as ordinary alpha blending.
    bool hasPremultipliedBlend() const { return premultipliedOk_; }

    // The surface the renderer draws into, when it is SDL's software renderer on a surface or
    // on a window's surface, so translucent one-colour rectangles can be blended there
    // directly. Without one every fill goes through SDL.
    void setTargetSurface(SDL_Surface* surface) { surface_ = surface; }
    void setTargetWindow(SDL_Window* window) { window_ = window; }

    void clear(Color4 c);
    // Fills what the next draw of `list` covers (the clip rectangle when one is set, else the
    // whole target) with `c`, unless the list's first picture covers all of that, opaque.
    void clearUnder(Color4 c, const DrawList& list);
    // While set, triangles and pictures wholly outside `area` (target units, as SDL's clip
    // rectangle) are not handed to SDL at all: drawing a frame's changed pieces one clip at a
    // time, the rest would only be clipped away there. Null: everything goes.
    void setCull(const SDL_Rect* area);
    // Draws `list` over what is already there; the list's view height sets the y flip.
    void draw(const DrawList& list);
    // A frame of the window: `list` drawn whole over `c` (as clearUnder then draw), then
    // `overlay` over it, the pictures of both prepared together.
    void drawWhole(const DrawList& list, const DrawList& overlay, Color4 c);
    // The same frame drawn only within `areas` (target units, as SDL's clip rectangle; touching
    // or overlapping as they may), each as drawWhole would draw its pixels: the pictures are
    // prepared and each command's vertices worked out once for all the areas, and a command is
    // handed on only in the areas it reaches. Leaves no clip rectangle and no cull set.
    void drawAreas(const DrawList& list, const DrawList& overlay, Color4 c,
                   std::span<const SDL_Rect> areas);
    // Whether a whole frame drawn now would go straight into the target's pixels (see
    // directTarget), where a picture on a rectangle shows only as the pixels it lands on.
    bool drawsStraight() const;
    // There: the pixels six vertices of `list` land on when they are one picture of `picture`
    // on an unturned rectangle that would be drawn as such. Rectangles with the same spot, the
    // same texture coordinates and the same colours draw exactly the same pixels. Empty when
    // they are not such a picture, or the picture is not uploaded yet.
    std::optional<PixelSpot> spot(const DrawList& list, const Texture& picture,
                                  const DrawVertex* six) const;
    // Ends a frame of one or more draw calls: unused text textures and scaled copies age out.
    void endFrame();
    // Frames a scaled copy of a picture survives without being drawn.
    static constexpr std::uint64_t kScaledUnusedFrames = 120;
    // Frames running a picture is drawn at one size before it gets a scaled copy.
    static constexpr int kScaledAfterFrames = 4;
    // Scaled copies made so far and still kept.
    std::size_t scaledCopies() const;
    TextCache& text() { return *text_; }
    // The list's upcoming pictures are decoded here, off the frame, until a frame shows them.
    PicturesAhead& ahead() { return ahead_; }

  private:
    SDL_BlendMode mode(Blend b) const;
    // Decodes the pictures of `lists` it has not drawn yet, all at once, and has the upcoming
    // ones of all of them decoded ahead (those no longer named are dropped).
    void prepare(std::initializer_list<const DrawList*> lists);
    // clearUnder once its pictures are prepared.
    void clearPrepared(Color4 c, const DrawList& list);
    // A list's vertices in target pixels (y flipped), and each command's box over them: worked
    // out once a frame, however many areas it is drawn in.
    struct Placed {
        struct Box {
            float x0, y0, x1, y1;
            bool any;  // some position is not a number: the box tells nothing
        };
        std::vector<SDL_Vertex> vertices;
        std::vector<Box> boxes;  // by command
    };
    void place(const DrawList& list, Placed& out) const;
    // Draws `list` once prepared, from `placed` when given.
    void drawPrepared(const DrawList& list, const Placed* placed);
    void drawTriangles(const DrawList& list, const DrawCommand& cmd, const SDL_Vertex* placed,
                       const Placed::Box* box);
    void drawText(const DrawList& list, const TextItem& item);
    // Draws `n` vertices in target pixels: rectangles as copies, the rest as triangles.
    void drawTextured(SDL_Texture* texture, const SDL_Vertex* v, std::uint32_t n);
    // False when the copy would not be exact here and the triangles should draw it instead.
    bool copy(SDL_Texture* texture, int textureWidth, int textureHeight, const RectCopy& quad);
    void flushMesh(SDL_Texture* texture);
    // Copies the pictures (six vertices) or triangles of `v` that reach the cull area to `to`
    // (which may be `v`, to keep them in place); returns how many vertices were kept.
    std::uint32_t cull(const SDL_Vertex* v, SDL_Vertex* to, std::uint32_t n) const;
    // The pixels SDL's software renderer draws into, when pictures can be drawn there directly:
    // a window or surface in XRGB8888 (no texture target), the view on all of it, at a whole
    // number of pixels per unit. Its box is the clip rectangle.
    std::optional<pixels::Target> directTarget() const { return directTargetAt(scaleX_, scaleY_); }
    std::optional<pixels::Target> directTargetAt(float scaleX, float scaleY) const;
    std::optional<pixels::Mode> directMode(bool opaqueUnfaded) const;
    // One colour over `rect` (target units) straight into the target, on the pixels SDL's
    // software fill would cover; false when it is SDL's to draw.
    bool fillDirect(const SDL_FRect& rect, SDL_Color c);
    // The part `part` of a streaming picture laid on `to` (target pixels), stretched when the
    // sizes differ; false when it is SDL's to draw.
    // A turned copy of `src` drawn by our own turn: each pixel as in the whole copy, however
    // it is clipped (SDL's turned copy depends on the clip rectangle).
    bool turnDirect(SDL_Texture* texture, const SDL_Rect& src, const RectCopy& quad, bool opaque);
    bool copyDirect(SDL_Texture* texture, const SDL_Rect& part, pixels::Box to, bool mirrored,
                    SDL_Color c, bool opaque);
    // A triangle of `v` (target units) of the locked picture filled straight into the target;
    // false when it is SDL's to draw.
    bool triangleDirect(const SDL_Vertex* v);
    // A mesh's cell (six vertices) kept to be walked with its neighbours; false when it cannot.
    bool cellDirect(const SDL_Vertex* v);
    void flushCells();
    // Whether the list's first command is an opaque picture, unfaded, covering all of `box`.
    bool opensOpaque(const DrawList& list, const pixels::Box& box);
    bool tooLargeToCopy(const SDL_FRect& dst) const;
    // In software: the picture's part `src` scaled once to `w` x `h` pixels, once it has been
    // drawn at that size in kScaledAfterFrames frames running (a size still animating never
    // gets one).
    SDL_Texture* scaledCopy(SDL_Texture* texture, const SDL_Rect& src, int w, int h);
    // The whole picture of the command being drawn, whose texture holds it without its clear
    // margins or at 3 bytes a pixel: made when it is first drawn other than by copies of one
    // texel a pixel (turned, stretched, as triangles, by SDL), kept while it is drawn so, as a
    // scaled copy is.
    SDL_Texture* wholePicture(SDL_Texture* cropped);
    // Whether every quad of `v` (pictures sharing a texture are one command) goes as a copy,
    // which a cropped or packed picture of `width` x `height` texels can draw itself.
    bool onlyCopies(const SDL_Vertex* v, std::uint32_t n, int width, int height) const;
    // `src` of a picture's pixels stretched to `w` x `h` by pixels::stretchRect, as a streaming
    // texture; null when it cannot be made.
    SDL_Texture* stretchedCopy(const pixels::Source& source, const SDL_Rect& src, int w, int h);

    struct ScaledKey {
        std::uint64_t picture;
        int x, y, w, h, toW, toH;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        std::size_t operator()(const ScaledKey& k) const;
    };
    struct Scaled {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;  // the frame it was last drawn in, plus one
        int framesRunning = 0;       // drawn at this size in each of them, up to the last
        // The picture's textures (Texture::backendData): the copy goes when they go, with the
        // screen or the picture set they belonged to.
        std::weak_ptr<void> source;
        PictureTraits traits;  // the picture's, of the whole: its user data
    };
    // Gives `s` the traits of the texture it was scaled from.
    static void keepTraits(Scaled& s, SDL_Texture* from);

    SDL_Renderer* renderer_;
    RendererToken token_;
    std::unique_ptr<TextCache> text_;  // released before the renderer
    SDL_BlendMode premultiplied_ = SDL_BLENDMODE_BLEND;
    bool premultipliedOk_ = false;
    float pixelScale_ = 1;
    // SDL's software renderer: its triangles need splitting and its copies whole pixels.
    bool software_ = false;
    float scaleX_ = 1, scaleY_ = 1;  // output pixels per target unit, read at each draw
    // Reused, so a steady frame allocates nothing.
    std::vector<SDL_Vertex> scratch_;  // a command's vertices in target pixels
    std::vector<SDL_Vertex> mesh_;     // triangles waiting to be drawn
    // The command being drawn.
    const Texture* picture_ = nullptr;
    SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
    std::unordered_map<ScaledKey, Scaled, ScaledKeyHash> scaled_;
    struct Whole {
        SDL_Texture* texture = nullptr;
        std::uint64_t lastUsed = 0;  // as a scaled copy's
        std::weak_ptr<void> source;
        PictureTraits traits;  // the cropped picture's, without the crop: its user data
    };
    std::unordered_map<std::uint64_t, Whole> wholes_;  // by picture
    std::uint64_t frame_ = 0;
    std::vector<const Texture*> pictures_;  // the lists' pictures, in drawing order
    std::vector<const Texture*> upcoming_;  // the lists' upcoming ones not uploaded yet
    Placed placedList_, placedOverlay_;     // reused, so a steady frame allocates nothing
    SDL_Surface* surface_ = nullptr;
    SDL_Window* window_ = nullptr;
    bool culling_ = false;
    SDL_FRect cull_{};
    // While a list is drawn: where pictures go straight into the target's pixels.
    std::optional<pixels::Target> direct_;
    std::vector<std::uint32_t> row_;  // reused by the direct drawing
    pixels::StretchScratch stretch_;
    // A command of this many vertices or more that is not all rectangles is a mesh.
    static constexpr std::uint32_t kMeshVertices = 24;
    // The mesh being drawn: its box in target pixels, and its triangles gathered.
    std::optional<pixels::Box> meshBox_;
    pixels::MeshBuffer gathered_;
    // Cells of the mesh being drawn, in target pixels and texels, waiting to be walked.
    std::vector<pixels::Corner> cells_;
    pixels::Tint cellsTint_;
    pixels::Mode cellsMode_ = pixels::Mode::Blend;
    pixels::CellScratch cellScratch_;
    // The picture of the command being drawn, locked for reading while it is.
    SDL_Texture* lockedTexture_ = nullptr;
    const pixels::Source* lockedSource_ = nullptr;
    // Last, so its thread stops first.
    PicturesAhead ahead_;
};

}  // namespace engine::sdl
