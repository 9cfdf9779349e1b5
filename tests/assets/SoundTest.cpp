// Every sound of the pack decodes as MP3 (with sox), is not silent, and lasts as long as the
// manifest allows; the background tune is long enough to loop.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "RunTool.h"
#include "assets/gen/Manifest.h"

namespace {

struct Decoded {
    double seconds = 0, peak = 0;
};

// Decodes the whole file to nothing with sox's "stat" effect, which reports length and peak.
Decoded decode(const std::string& file) {
    auto r = assettest::runTool({"sox", file, "-n", "stat"});
    if (!r.started) ADD_FAILURE() << "sox is not installed (Debian package sox)";
    EXPECT_EQ(r.exitCode, 0) << file << " does not decode (MP3 support: libsox-fmt-mp3)\n"
                             << r.output;
    Decoded d;
    std::smatch m;
    if (std::regex_search(r.output, m, std::regex(R"(Length \(seconds\):\s+([0-9.]+))")))
        d.seconds = std::stod(m[1]);
    if (std::regex_search(r.output, m, std::regex(R"(Maximum amplitude:\s+([0-9.]+))")))
        d.peak = std::stod(m[1]);
    return d;
}

TEST(PackSounds, DecodeAndLastAsLongAsListed) {
    if (!GELARION_PACK_BUILT) GTEST_SKIP() << "the asset pack is not built here";
    const gen::Manifest m = gen::readManifest(GELARION_MANIFEST);
    int sounds = 0;
    for (const auto& r : m.rows) {
        if (r.kind != gen::AssetKind::Mp3) continue;
        ++sounds;
        const auto range = *gen::parseSecondsRange(r.param);
        Decoded d = decode(std::string(GELARION_ASSET_DIR) + "/" + r.name);
        EXPECT_GE(d.seconds, range.min) << r.name;
        EXPECT_LE(d.seconds, range.max) << r.name;
        EXPECT_GT(d.peak, 0.2) << r.name << " is (nearly) silent";
    }
    EXPECT_GT(sounds, 0);
}

TEST(PackSounds, BackgroundTuneIsLongEnoughToLoop) {
    if (!GELARION_PACK_BUILT) GTEST_SKIP() << "the asset pack is not built here";
    Decoded d = decode(std::string(GELARION_ASSET_DIR) + "/BG_Plumwick_2015_Cup.mp3");
    EXPECT_GE(d.seconds, 30.0);
}

}  // namespace
