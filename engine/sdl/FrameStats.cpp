/*
 * Measures each frame as the difference between two readings of the calling thread's CPU clock,
 * then boils the samples down to one line of text. beginFrame must run before endFrame, on the
 * same thread.
 */
#include "engine/sdl/FrameStats.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine::sdl {

namespace {

std::int64_t threadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

std::string ms(std::optional<double> v) {
    if (!v) return "none";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f ms", *v);
    return buf;
}

}  // namespace

void FrameStats::beginFrame() {
    frameStartNs_ = threadCpuNs();
}

void FrameStats::endFrame(bool presented) {
    // A frame that was not presented still adds its work to the samples.
    workMs_.push_back(static_cast<float>(threadCpuNs() - frameStartNs_) / 1e6f);
    if (presented && !firstFrameMs_)
        firstFrameMs_ = std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
}

std::string FrameStats::format(std::vector<float> workMs, std::optional<double> firstFrameMs) {
    const std::size_t n = workMs.size();
    auto rank = [&](double p) -> std::optional<double> {
        if (n == 0) return std::nullopt;
        // With 10 samples, p95 gives ceil(9.5) = 10, so index 9, the largest; p50 gives 5, so
        // index 4.
        const auto k = static_cast<std::size_t>(std::ceil(p * static_cast<double>(n)));
        auto at =
            workMs.begin() + static_cast<std::ptrdiff_t>(std::clamp<std::size_t>(k, 1, n) - 1);
        // Reorders only the by-value copy and keeps the same samples, so the later ranks stay
        // right.
        std::nth_element(workMs.begin(), at, workMs.end());
        return *at;
    };
    const std::optional<double> p50 = rank(0.50), p95 = rank(0.95), max = rank(1.0);
    return "frames " + std::to_string(n) + ", first frame " + ms(firstFrameMs) + ", work p50 " +
           ms(p50) + ", p95 " + ms(p95) + ", max " + ms(max);
}

}  // namespace engine::sdl
