// The draw list to js/renderer.js in one call a frame, pictures decoded once per GL context,
// text with the font file's own metrics.
#include "engine/web/WebRenderer.h"

#include <emscripten.h>
#include <stb/stb_image.h>
#include <stb/stb_truetype.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/services/Log.h"

// clang-format off
EM_JS(int, gelarion_js_texture, (int width, int height, const unsigned char* rgba, int oneColour,
                                 const char* name, int pointWidth, int pointHeight), {
    const texels = oneColour ? 1 : width * height;
    return GelarionWeb.renderer.createTexture(width, height, HEAPU8.subarray(rgba, rgba + texels * 4),
                                              oneColour !== 0, UTF8ToString(name), pointWidth, pointHeight);
});
EM_JS(void, gelarion_js_texture_drop, (int id), { GelarionWeb.renderer.dropTexture(id); });
EM_JS(int, gelarion_js_generation, (), { return GelarionWeb.renderer.generation(); });
EM_JS(void, gelarion_js_frame, (float width, float height, float* vertices, int vertexCount,
                                std::int32_t* commands, int commandCount, const double* texts,
                                const float* mixes, int clearMix, int layerCount,
                                const float* changed, int frameAreas, int layerAreas), {
    GelarionWeb.renderer.frame(width, height, HEAPF32, vertices >> 2, vertexCount, HEAP32, commands >> 2,
                               commandCount, HEAPF64, texts >> 3, UTF8ToString, mixes >> 2, clearMix,
                               layerCount, changed >> 2, frameAreas, layerAreas);
});
EM_JS(int, gelarion_js_needs_frame, (), { return GelarionWeb.renderer.needsFrame() ? 1 : 0; });
// clang-format on

namespace engine::web {

namespace {

// A picture in the page's renderer, of one GL context (generation); the texture goes when the
// engine's picture goes.
struct PageTexture {
    int id = 0;
    int generation = 0;
    bool opaque = false;
    std::optional<Color4> colour;
    PageTexture(int i, int g) : id(i), generation(g) {}
    PageTexture(const PageTexture&) = delete;
    PageTexture& operator=(const PageTexture&) = delete;
    ~PageTexture() {
        if (id && generation == gelarion_js_generation()) gelarion_js_texture_drop(id);
    }
};

bool allOpaque(const unsigned char* rgba, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i)
        if (rgba[i * 4 + 3] != 255) return false;
    return true;
}

// A picture of one colour samples the same everywhere, filtered or not: one texel draws it
// exactly, without the GPU reading a whole view's worth of equal pixels (the veil).
bool oneColour(const unsigned char* rgba, std::size_t pixels) {
    for (std::size_t i = 1; i < pixels; ++i)
        if (std::memcmp(rgba + i * 4, rgba, 4) != 0) return false;
    return true;
}

bool allOpaque(const std::vector<DrawVertex>& vertices, std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t i = first; i < first + count; ++i)
        if (vertices[i].color.a != 255) return false;
    return true;
}

}  // namespace

WebRenderer::PageTextureRef WebRenderer::textureFor(const Texture& texture) {
    if (texture.backendData) {
        const auto* t = static_cast<PageTexture*>(texture.backendData.get());
        // A picture that failed stays failed; one of a lost context is uploaded again.
        if (t->id == 0 || t->generation == generation_) return {t->id, t->opaque, t->colour};
    }
    // A picture on its way (assets::comingPicture) is tried again on each frame drawn; the
    // page draws one more when its pack is in.
    std::error_code missing;
    if (!std::filesystem::is_regular_file(texture.path, missing)) return {0, false, std::nullopt};
    int w = 0, h = 0, comp = 0;
    unsigned char* pixels = stbi_load(texture.path.c_str(), &w, &h, &comp, 4);
    int id = 0;
    bool opaque = false;
    std::optional<Color4> colour;
    if (pixels) {
        const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        const bool one = oneColour(pixels, count);
        id = gelarion_js_texture(w, h, pixels, one ? 1 : 0, texture.name.c_str(), texture.width,
                                 texture.height);
        opaque = allOpaque(pixels, count);
        if (one) colour = Color4{pixels[0], pixels[1], pixels[2], pixels[3]};
        stbi_image_free(pixels);
    } else {
        // Said once: the failed picture keeps an empty slot and is not tried every frame.
        debuglog::note("render", "cannot decode %s: %s", texture.path.c_str(),
                       stbi_failure_reason());
    }
    auto page = std::make_shared<PageTexture>(id, generation_);
    page->opaque = opaque;
    page->colour = colour;
    texture.backendData = std::move(page);
    return {id, opaque, colour};
}

const WebRenderer::FontMetrics& WebRenderer::metrics(std::string_view fontPath) {
    if (auto it = fonts_.find(fontPath); it != fonts_.end()) return it->second;
    FontMetrics m;
    const std::string path(fontPath);
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    stbtt_fontinfo info{};
    int offset = bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset >= 0 && stbtt_InitFont(&info, bytes.data(), offset)) {
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        // The same scale the engine measures labels with.
        float perPixel = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
        m.ascent = static_cast<float>(ascent) * perPixel;
        m.descent = static_cast<float>(descent) * perPixel;
    } else {
        debuglog::note("render", "cannot read font metrics of %s", path.c_str());
    }
    return fonts_.emplace(path, m).first->second;
}

bool WebRenderer::needsFrame() const {
    return gelarion_js_needs_frame() != 0;
}

void WebRenderer::draw(const DrawList& list) {
    generation_ = gelarion_js_generation();
    commands_.clear();
    veils_.clear();
    texts_.clear();
    strings_.clear();
    kept_.begin(list);
    // Each label's quad goes after the engine's vertices; the page fills it in.
    auto vertexCount = static_cast<std::uint32_t>(list.vertices.size());
    for (const DrawCommand& cmd : list.commands) {
        if (cmd.kind == DrawCommand::Kind::Text) {
            if (cmd.first >= list.texts.size()) continue;
            const TextItem& t = list.texts[cmd.first];
            if (t.text.empty() || t.size <= 0) continue;
            const auto textOffset = static_cast<double>(strings_.size());
            strings_.append(t.text).push_back('\0');
            const auto fontOffset = static_cast<double>(strings_.size());
            strings_.append(t.font).push_back('\0');
            const FontMetrics& fm = metrics(t.font);
            const auto index = static_cast<std::int32_t>(texts_.size() / kDoublesPerText);
            texts_.insert(texts_.end(),
                          {static_cast<double>(t.key), static_cast<double>(t.revision), t.size,
                           fm.ascent * t.size, fm.descent * t.size, static_cast<double>(t.color.r),
                           static_cast<double>(t.color.g), static_cast<double>(t.color.b),
                           static_cast<double>(t.opacity), t.transform.a, t.transform.b,
                           t.transform.c, t.transform.d, t.transform.tx, t.transform.ty,
                           t.box.height, textOffset, fontOffset});
            commands_.insert(commands_.end(),
                             {1, index, static_cast<std::int32_t>(Blend::Alpha),
                              static_cast<std::int32_t>(vertexCount), kVerticesPerText, 0, 0});
            veils_.emplace_back();
            kept_.add(cmd, false);
            vertexCount += kVerticesPerText;
            continue;
        }
        if (cmd.count == 0 || std::size_t{cmd.first} + cmd.count > list.vertices.size()) continue;
        // No picture: the page's white texel, opaque.
        PageTextureRef texture{0, true, Color4{}};
        if (cmd.texture) {
            texture = textureFor(*cmd.texture);
            if (!texture.id) continue;
        }
        // Fully opaque texels at full opacity cover what is below exactly as blending would,
        // so the page may draw them without blending; added light never covers.
        const bool covers = cmd.blend != Blend::Additive && texture.opaque &&
                            allOpaque(list.vertices, cmd.first, cmd.count);
        commands_.insert(commands_.end(),
                         {0, texture.id, static_cast<std::int32_t>(cmd.blend),
                          static_cast<std::int32_t>(cmd.first),
                          static_cast<std::int32_t>(cmd.count), covers ? kCovers : 0, 0});
        veils_.push_back(veilColour(list, cmd, texture.colour));
        kept_.add(cmd, veils_.back().has_value());
    }
    // A veil over the whole view costs the GPU the view's pixels once more; mixed into the
    // colours of what it covers, it costs nothing.
    fold_.run(veils_);
    for (std::size_t i = 0; i < veils_.size(); ++i) {
        std::int32_t* record = &commands_[i * kIntsPerCommand];
        if (veils_[i]) record[5] |= kFolded;
        record[6] = fold_.mixOf()[i];
    }
    mixes_.clear();
    for (const VeilMix& m : fold_.mixes())
        mixes_.insert(mixes_.end(), {m.add[0], m.add[1], m.add[2], m.keep});
    // The strings stay where they are from here on: their offsets become addresses.
    const auto base = static_cast<double>(reinterpret_cast<std::uintptr_t>(strings_.data()));
    for (std::size_t i = 0; i < texts_.size(); i += kDoublesPerText) {
        texts_[i + 16] += base;
        texts_[i + 17] += base;
    }
    // Where the page's canvas and its kept layer must be drawn again; none when as they were.
    kept_.finish();
    changed_.clear();
    for (const FrameChange* change : {&kept_.frameChange(), &kept_.layerChange()}) {
        for (std::size_t i = 0; change->changed && i < change->areaCount; ++i) {
            const Rect& r = change->areas[i];
            changed_.insert(changed_.end(), {r.minX(), r.minY(), r.maxX(), r.maxY()});
        }
    }
    const auto areasOf = [](const FrameChange& c) {
        return c.changed ? static_cast<int>(c.areaCount) : 0;
    };
    // The layer's quad goes last; the page fills it in too.
    vertexCount += kVerticesPerLayer;
    packed_.resize(std::size_t{vertexCount} * 8);
    float* p = packed_.data();
    for (const DrawVertex& v : list.vertices) {
        *p++ = v.x;
        *p++ = v.y;
        *p++ = v.u;
        *p++ = v.v;
        *p++ = static_cast<float>(v.color.r) / 255.0f;
        *p++ = static_cast<float>(v.color.g) / 255.0f;
        *p++ = static_cast<float>(v.color.b) / 255.0f;
        *p++ = static_cast<float>(v.color.a) / 255.0f;
    }
    gelarion_js_frame(list.view.width, list.view.height, packed_.data(),
                      static_cast<int>(vertexCount), commands_.data(),
                      static_cast<int>(commands_.size() / kIntsPerCommand), texts_.data(),
                      mixes_.data(), fold_.clearMix(), static_cast<int>(kept_.layerSize()),
                      changed_.data(), areasOf(kept_.frameChange()), areasOf(kept_.layerChange()));
}

}  // namespace engine::web
