/*
 * Compares the window with two phone sizes in both orientations; the table puts height first, so
 * {568, 320} is portrait.
 */
#include "game/shell/DeviceClass.h"

std::int32_t deviceCheck = 0;

std::int32_t deviceClassFor(engine::Size w) {
    struct Hd {
        float height, width;
    };
    static constexpr Hd kHdSizes[] = {{568, 320}, {320, 568}, {1136, 640}, {640, 1136}};
    for (const Hd& s : kHdSizes)
        if (w.height == s.height && w.width == s.width) return kDeviceClassHd;
    return 0;
}
