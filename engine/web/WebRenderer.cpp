// The draw list to js/renderer.js: one vertex block per frame, pictures decoded once per
// GL context, text with the font file's own metrics.
#include "engine/web/WebRenderer.h"

#include <emscripten.h>
#include <stb/stb_image.h>
#include <stb/stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/services/Log.h"

// clang-format off
EM_JS(int, gelarion_js_texture, (int width, int height, const unsigned char* rgba, const char* name,
                                 int pointWidth, int pointHeight), {
    return GelarionWeb.renderer.createTexture(width, height, HEAPU8.subarray(rgba, rgba + width * height * 4),
                                              UTF8ToString(name), pointWidth, pointHeight);
});
EM_JS(void, gelarion_js_texture_drop, (int id), { GelarionWeb.renderer.dropTexture(id); });
EM_JS(int, gelarion_js_generation, (), { return GelarionWeb.renderer.generation(); });
EM_JS(void, gelarion_js_frame_begin, (float width, float height, const float* vertices, int count), {
    GelarionWeb.renderer.begin(width, height, HEAPF32.subarray(vertices >> 2, (vertices >> 2) + count * 8));
});
EM_JS(void, gelarion_js_triangles, (int texture, int blend, int first, int count), {
    GelarionWeb.renderer.triangles(texture, blend, first, count);
});
EM_JS(void, gelarion_js_text,
      (double key, double revision, const char* text, const char* font, float size, float ascent,
       float descent, int r, int g, int b, int opacity, const float* m, float boxHeight), {
    const t = HEAPF32.subarray(m >> 2, (m >> 2) + 6);
    GelarionWeb.renderer.text(key, revision, UTF8ToString(text), UTF8ToString(font), size, ascent,
                              descent, r, g, b, opacity, t[0], t[1], t[2], t[3], t[4], t[5], boxHeight);
});
EM_JS(void, gelarion_js_frame_end, (), { GelarionWeb.renderer.end(); });
EM_JS(int, gelarion_js_needs_frame, (), { return GelarionWeb.renderer.needsFrame() ? 1 : 0; });
// clang-format on

namespace engine::web {

namespace {

// A picture in the page's renderer, of one GL context (generation); the texture goes when the
// engine's picture goes.
struct PageTexture {
    int id = 0;
    int generation = 0;
    PageTexture(int i, int g) : id(i), generation(g) {}
    PageTexture(const PageTexture&) = delete;
    PageTexture& operator=(const PageTexture&) = delete;
    ~PageTexture() {
        if (id && generation == gelarion_js_generation()) gelarion_js_texture_drop(id);
    }
};

}  // namespace

int WebRenderer::textureFor(const Texture& texture) {
    if (texture.backendData) {
        const auto* t = static_cast<PageTexture*>(texture.backendData.get());
        // A picture that failed stays failed; one of a lost context is uploaded again.
        if (t->id == 0 || t->generation == generation_) return t->id;
    }
    // A picture on its way (assets::comingPicture) is tried again on each frame drawn; the
    // page draws one more when its pack is in.
    std::error_code missing;
    if (!std::filesystem::is_regular_file(texture.path, missing)) return 0;
    int w = 0, h = 0, comp = 0;
    unsigned char* pixels = stbi_load(texture.path.c_str(), &w, &h, &comp, 4);
    int id = 0;
    if (pixels) {
        id = gelarion_js_texture(w, h, pixels, texture.name.c_str(), texture.width, texture.height);
        stbi_image_free(pixels);
    } else {
        // Said once: the failed picture keeps an empty slot and is not tried every frame.
        debuglog::note("render", "cannot decode %s: %s", texture.path.c_str(),
                       stbi_failure_reason());
    }
    texture.backendData = std::make_shared<PageTexture>(id, generation_);
    return id;
}

const WebRenderer::FontMetrics& WebRenderer::metrics(const std::string& fontPath) {
    if (auto it = fonts_.find(fontPath); it != fonts_.end()) return it->second;
    FontMetrics m;
    std::ifstream in(fontPath, std::ios::binary);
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
        debuglog::note("render", "cannot read font metrics of %s", fontPath.c_str());
    }
    return fonts_.emplace(fontPath, m).first->second;
}

bool WebRenderer::needsFrame() const {
    return gelarion_js_needs_frame() != 0;
}

void WebRenderer::draw(const DrawList& list) {
    generation_ = gelarion_js_generation();
    packed_.resize(list.vertices.size() * 8);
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
    gelarion_js_frame_begin(list.view.width, list.view.height, packed_.data(),
                            static_cast<int>(list.vertices.size()));
    std::string text, font;
    for (const DrawCommand& cmd : list.commands) {
        if (cmd.kind == DrawCommand::Kind::Text) {
            if (cmd.first >= list.texts.size()) continue;
            const TextItem& t = list.texts[cmd.first];
            if (t.text.empty() || t.size <= 0) continue;
            text.assign(t.text);
            font.assign(t.font);
            const FontMetrics& fm = metrics(font);
            const float m[6] = {t.transform.a, t.transform.b,  t.transform.c,
                                t.transform.d, t.transform.tx, t.transform.ty};
            gelarion_js_text(static_cast<double>(t.key), static_cast<double>(t.revision),
                             text.c_str(), font.c_str(), t.size, fm.ascent * t.size,
                             fm.descent * t.size, t.color.r, t.color.g, t.color.b, t.opacity, m,
                             t.box.height);
            continue;
        }
        if (cmd.count == 0 || std::size_t{cmd.first} + cmd.count > list.vertices.size()) continue;
        int texture = 0;
        if (cmd.texture) {
            texture = textureFor(*cmd.texture);
            if (!texture) continue;
        }
        gelarion_js_triangles(texture, static_cast<int>(cmd.blend), static_cast<int>(cmd.first),
                              static_cast<int>(cmd.count));
    }
    gelarion_js_frame_end();
}

}  // namespace engine::web
