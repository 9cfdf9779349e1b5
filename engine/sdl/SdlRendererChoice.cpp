/*
 * Chooses between an accelerated and a software SDL renderer for a window and records the reason.
 * The automatic kind first applies the checks that need no renderer, the environment and the
 * device nodes. Only then is an accelerated renderer created and its flags and GL name inspected.
 * If that GL runs on the CPU, the renderer is destroyed and the software path taken; an explicit
 * request for acceleration keeps it.
 */
#include "engine/sdl/SdlRendererChoice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace engine::sdl {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// GL_RENDERER of the current context, empty when the renderer is not GL.
std::string glRendererOf(SDL_Renderer* r) {
    SDL_RendererInfo info{};
    // Comparing six characters also accepts SDL's "opengles" and "opengles2" drivers, which answer
    // the same query.
    if (SDL_GetRendererInfo(r, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return {};
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* s = getString ? getString(kGlRenderer) : nullptr;
    return s ? reinterpret_cast<const char*>(s) : "";
}

bool forcedSoftwareGl() {
    const char* v = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    // Unset, empty, "0" and "false" mean not forced; the comparison is case-sensitive, so "FALSE"
    // counts as forced.
    return v && *v && std::strcmp(v, "0") != 0 && std::strcmp(v, "false") != 0;
}

MadeRenderer software(SDL_Window* window, std::string why) {
    // The window system's own image (shared memory on X11), not a GL texture behind it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return {SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE), true, std::move(why)};
}

}  // namespace

bool isSoftwareGl(std::string_view glRenderer) {
    // The names below are lower case and matched anywhere in the string. An empty string matches
    // none, so a renderer without GL is not rejected.
    const std::string s = lower(glRenderer);
    constexpr std::array kSoftware{"llvmpipe", "softpipe",    "software rasterizer", "swrast",
                                   "lavapipe", "swiftshader", "gdi generic"};
    return std::any_of(kSoftware.begin(), kSoftware.end(),
                       [&](const char* k) { return s.find(k) != std::string::npos; });
}

bool hasGpuDevice(const std::filesystem::path& dev) {
    std::error_code ec;
    if (std::filesystem::exists(dev / "nvidia0", ec)) return true;
    // With the error code, a missing dri directory yields an empty range and the result is false.
    for (const auto& e : std::filesystem::directory_iterator(dev / "dri", ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return false;
}

MadeRenderer makeRenderer(SDL_Window* window, RendererKind kind) {
    if (kind == RendererKind::Software) return software(window, "asked for");
    if (kind == RendererKind::Automatic) {
        if (forcedSoftwareGl()) return software(window, "GL is forced to software");
        if (!hasGpuDevice()) return software(window, "no graphics device");
    }
    SDL_Renderer* r =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) return software(window, std::string("no accelerated renderer: ") + SDL_GetError());
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    if (info.flags & SDL_RENDERER_SOFTWARE) return {r, true, "the only one SDL has"};
    const std::string gl = glRendererOf(r);
    if (kind == RendererKind::Automatic && isSoftwareGl(gl)) {
        // A window can have only one renderer, so this one must go before software() makes
        // another. The name in gl is a copy and outlives the context.
        SDL_DestroyRenderer(r);
        return software(window, "GL draws on the CPU here (" + gl + ")");
    }
    return {r, false,
            gl.empty() ? (kind == RendererKind::Accelerated ? "asked for" : "a GPU") : gl};
}

}  // namespace engine::sdl
