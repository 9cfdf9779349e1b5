// Turns the property list's key/value pairs into an emitter description and checks it. The
// pairs come from PlistDict.h, read by whichever XML parser the build has.
#include "engine/particles/ParticleConfig.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "engine/base/AssetError.h"
#include "engine/particles/PlistDict.h"

namespace engine {

// Turns property-list text into a checked ParticleConfig. loadParticleConfig reads the file's
// bytes and hands them to parseParticleConfig, which feeds each pair from readPlistDict to
// applyKey; two tables there map key names to float and int fields, and the emitter type and
// texture name are handled apart. Required keys are then checked, ranges tested and floats
// clamped, in that order, because clamping first would hide a negative lifespan. Malformed input
// ends in an AssetError naming the file and, where one is to blame, the key.
ParticleBlend blendFromGl(int source, int destination) {
    // The destination is tested first, so (1, 1) is additive whatever the source; (1, 771) is
    // premultiplied, while (1, 0) and the default (0, 0) fall through to alpha.
    if (destination == kGlOne) return ParticleBlend::Additive;
    if (source == kGlOne && destination == kGlOneMinusSrcAlpha) return ParticleBlend::Premultiplied;
    return ParticleBlend::Alpha;
}

namespace {

// Pairs a key with a function that finds its field. A plain function pointer, made from a lambda
// without captures, can live in a constexpr table and can reach nested fields such as
// startColor.r, which a pointer to member can't. A new float field needs a row here to be read and
// one in kClamps to be bounded.
struct FloatKey {
    const char* name;
    float* (*slot)(ParticleConfig&);
};

#define GELARION_FLOAT_KEY(key, member)                  \
    FloatKey {                                           \
        key, [](ParticleConfig& c) { return &c.member; } \
    }

// Keys whose value is any number; the name is exactly as authoring tools write it.
constexpr FloatKey kFloatKeys[] = {
    GELARION_FLOAT_KEY("duration", duration),
    GELARION_FLOAT_KEY("angle", angle),
    GELARION_FLOAT_KEY("angleVariance", angleVariance),
    GELARION_FLOAT_KEY("speed", speed),
    GELARION_FLOAT_KEY("speedVariance", speedVariance),
    GELARION_FLOAT_KEY("gravityx", gravityX),
    GELARION_FLOAT_KEY("gravityy", gravityY),
    GELARION_FLOAT_KEY("radialAcceleration", radialAcceleration),
    GELARION_FLOAT_KEY("radialAccelVariance", radialAccelVariance),
    GELARION_FLOAT_KEY("tangentialAcceleration", tangentialAcceleration),
    GELARION_FLOAT_KEY("tangentialAccelVariance", tangentialAccelVariance),
    GELARION_FLOAT_KEY("maxRadius", maxRadius),
    GELARION_FLOAT_KEY("maxRadiusVariance", maxRadiusVariance),
    GELARION_FLOAT_KEY("minRadius", minRadius),
    GELARION_FLOAT_KEY("minRadiusVariance", minRadiusVariance),
    GELARION_FLOAT_KEY("rotatePerSecond", rotatePerSecond),
    GELARION_FLOAT_KEY("rotatePerSecondVariance", rotatePerSecondVariance),
    GELARION_FLOAT_KEY("particleLifespan", particleLifespan),
    GELARION_FLOAT_KEY("particleLifespanVariance", particleLifespanVariance),
    GELARION_FLOAT_KEY("startParticleSize", startParticleSize),
    GELARION_FLOAT_KEY("startParticleSizeVariance", startParticleSizeVariance),
    GELARION_FLOAT_KEY("finishParticleSize", finishParticleSize),
    GELARION_FLOAT_KEY("finishParticleSizeVariance", finishParticleSizeVariance),
    GELARION_FLOAT_KEY("rotationStart", rotationStart),
    GELARION_FLOAT_KEY("rotationStartVariance", rotationStartVariance),
    GELARION_FLOAT_KEY("rotationEnd", rotationEnd),
    GELARION_FLOAT_KEY("rotationEndVariance", rotationEndVariance),
    GELARION_FLOAT_KEY("sourcePositionx", sourcePositionX),
    GELARION_FLOAT_KEY("sourcePositiony", sourcePositionY),
    GELARION_FLOAT_KEY("sourcePositionVariancex", sourcePositionVarianceX),
    GELARION_FLOAT_KEY("sourcePositionVariancey", sourcePositionVarianceY),
    GELARION_FLOAT_KEY("startColorRed", startColor.r),
    GELARION_FLOAT_KEY("startColorGreen", startColor.g),
    GELARION_FLOAT_KEY("startColorBlue", startColor.b),
    GELARION_FLOAT_KEY("startColorAlpha", startColor.a),
    GELARION_FLOAT_KEY("startColorVarianceRed", startColorVariance.r),
    GELARION_FLOAT_KEY("startColorVarianceGreen", startColorVariance.g),
    GELARION_FLOAT_KEY("startColorVarianceBlue", startColorVariance.b),
    GELARION_FLOAT_KEY("startColorVarianceAlpha", startColorVariance.a),
    GELARION_FLOAT_KEY("finishColorRed", finishColor.r),
    GELARION_FLOAT_KEY("finishColorGreen", finishColor.g),
    GELARION_FLOAT_KEY("finishColorBlue", finishColor.b),
    GELARION_FLOAT_KEY("finishColorAlpha", finishColor.a),
    GELARION_FLOAT_KEY("finishColorVarianceRed", finishColorVariance.r),
    GELARION_FLOAT_KEY("finishColorVarianceGreen", finishColorVariance.g),
    GELARION_FLOAT_KEY("finishColorVarianceBlue", finishColorVariance.b),
    GELARION_FLOAT_KEY("finishColorVarianceAlpha", finishColorVariance.a),
};

#undef GELARION_FLOAT_KEY

// Kept apart from FloatKey because the slot yields an int*, and because these values must pass
// wholeNumber before they are stored.
struct IntKey {
    const char* name;
    int* (*slot)(ParticleConfig&);
};

// Keys whose value must be a whole number (still written as <real> by some tools).
constexpr IntKey kIntKeys[] = {
    {"maxParticles", [](ParticleConfig& c) { return &c.maxParticles; }},
    {"blendFuncSource", [](ParticleConfig& c) { return &c.blendFuncSource; }},
    {"blendFuncDestination", [](ParticleConfig& c) { return &c.blendFuncDestination; }},
};

constexpr const char* kEmitterTypeKey = "emitterType";
constexpr const char* kTextureKey = "textureFileName";
// The position in this array is also the index into Seen::required, and the order decides which
// key is named when several are missing: maxParticles comes first.
constexpr const char* kRequiredKeys[] = {"maxParticles", "particleLifespan", kEmitterTypeKey,
                                         kTextureKey};

// Being [[noreturn]], it lets callers dereference an optional right after the check that calls it.
// The key is copied into a std::string so that it can be joined with + to the other text.
[[noreturn]] void badKey(const std::string& file, std::string_view key) {
    throw AssetError(file, "malformed particle description, key '" + std::string(key) + "'");
}

[[noreturn]] void notPlist(const std::string& file) {
    throw AssetError(file, "malformed particle description, not a property list");
}

// Locale-independent, whole text only, finite only.
std::optional<double> parseNumber(std::string_view s) {
    // Spelled out because std::isspace follows the locale and is undefined for negative char
    // values.
    auto space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    // from_chars takes no leading plus, so "+5" is cut to "5". "+-5" keeps its plus and is then
    // refused, where cutting it would have let it read as -5.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    // Reached for an empty value and for one made only of whitespace, which is refused and not
    // read as 0.
    if (s.empty()) return std::nullopt;
    double value = 0;
#if defined(__cpp_lib_to_chars)
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The end test refuses trailing text: "12px" stops at 'p'. The isfinite test is needed because
    // from_chars also reads words such as "inf" and "nan".
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
#else
    // The browser build's library has no floating-point from_chars. strtod in the "C" locale
    // (the game never changes it), held to the same decimal forms: no hex, no words, no spaces.
    if (s.find_first_not_of("0123456789.eE+-") != std::string_view::npos) return std::nullopt;
    // strtod needs a terminating NUL, which a string_view doesn't promise, hence the copy.
    const std::string text(s);
    char* end = nullptr;
    // strtod leaves errno alone on success, so an old ERANGE would otherwise refuse a good number.
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    if (errno == ERANGE || end != text.c_str() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
#endif
    return value;
}

// The tag only has to be one of these three; the text decides the rest, so <string>5</string>
// works as well as <real>5</real>. Other tags, or a value without plain text, give nullopt, which
// applyKey turns into an error for keys it knows.
std::optional<double> numberValue(const PlistValue& value) {
    if (value.tag != "real" && value.tag != "integer" && value.tag != "string") {
        return std::nullopt;
    }
    if (!value.text) return std::nullopt;
    return parseNumber(*value.text);
}

// 3.0 gives 3 and 3.5 gives nullopt. The range test must come before the cast, since converting a
// double that int can't hold is undefined behaviour.
std::optional<int> wholeNumber(double v) {
    if (v != std::floor(v) || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

// Records which required keys occurred, not their values. Marking a key twice changes nothing, and
// keys outside kRequiredKeys are ignored.
struct Seen {
    bool required[std::size(kRequiredKeys)] = {};
    void mark(std::string_view key) {
        for (std::size_t i = 0; i < std::size(kRequiredKeys); ++i) {
            if (key == kRequiredKeys[i]) required[i] = true;
        }
    }
};

// One key/value pair; unknown keys are skipped whatever their value looks like.
void applyKey(ParticleConfig& config, std::string_view key, const PlistValue& value,
              const std::string& file) {
    // A match returns at once, so each key is handled in one place, and a key found in neither
    // table falls through to the two special cases below.
    for (const FloatKey& k : kFloatKeys) {
        if (key != k.name) continue;
        std::optional<double> v = numberValue(value);
        // parseNumber accepts the whole finite double range, so "1e39" gets this far; it is above
        // FLT_MAX and must be refused before the cast to float.
        if (!v || std::fabs(*v) > FLT_MAX) badKey(file, key);
        *k.slot(config) = static_cast<float>(*v);
        return;
    }
    for (const IntKey& k : kIntKeys) {
        if (key != k.name) continue;
        std::optional<double> v = numberValue(value);
        // An unreadable number and a fractional one both end up as an empty whole, so one test
        // covers them.
        std::optional<int> whole = v ? wholeNumber(*v) : std::nullopt;
        if (!whole) badKey(file, key);
        *k.slot(config) = *whole;
        return;
    }
    if (key == kEmitterTypeKey) {
        std::optional<double> v = numberValue(value);
        // Compared as a number, so "1.0" selects Radius just as "1" does, while 0.5 or 2 is an
        // error and not a fallback to Gravity.
        if (!v || (*v != 0 && *v != 1)) badKey(file, key);
        config.emitterType = *v == 0 ? EmitterType::Gravity : EmitterType::Radius;
    } else if (key == kTextureKey) {
        // Only a string tag will do here: <integer>5</integer> is refused although its text could
        // serve as a name.
        if (value.tag != "string" || !value.text || value.text->empty()) badKey(file, key);
        config.textureFileName = *value.text;
    }
}

// The limits of one float field. std::clamp requires lowest <= highest, so every row must keep
// that order.
struct Clamp {
    float* (*slot)(ParticleConfig&);
    float lowest, highest;
};

#define GELARION_CLAMP(member, lowest, highest)                          \
    Clamp {                                                              \
        [](ParticleConfig& c) { return &c.member; }, (lowest), (highest) \
    }

// A file may hold any finite number; the emitter and the renderers get values a screen can
// show, so no size, speed or life can grow a frame's work or memory without bound.
constexpr Clamp kClamps[] = {
    GELARION_CLAMP(duration, -1, kMaxEmitterDuration),
    GELARION_CLAMP(angle, -kMaxParticleAngle, kMaxParticleAngle),
    GELARION_CLAMP(angleVariance, -kMaxParticleAngle, kMaxParticleAngle),
    GELARION_CLAMP(speed, -kMaxParticleSpeed, kMaxParticleSpeed),
    GELARION_CLAMP(speedVariance, -kMaxParticleSpeed, kMaxParticleSpeed),
    GELARION_CLAMP(gravityX, -kMaxParticleAccel, kMaxParticleAccel),
    GELARION_CLAMP(gravityY, -kMaxParticleAccel, kMaxParticleAccel),
    GELARION_CLAMP(radialAcceleration, -kMaxParticleAccel, kMaxParticleAccel),
    GELARION_CLAMP(radialAccelVariance, -kMaxParticleAccel, kMaxParticleAccel),
    GELARION_CLAMP(tangentialAcceleration, -kMaxParticleAccel, kMaxParticleAccel),
    GELARION_CLAMP(tangentialAccelVariance, -kMaxParticleAccel, kMaxParticleAccel),
    GELARION_CLAMP(maxRadius, -kMaxParticleLength, kMaxParticleLength),
    GELARION_CLAMP(maxRadiusVariance, -kMaxParticleLength, kMaxParticleLength),
    GELARION_CLAMP(minRadius, -kMaxParticleLength, kMaxParticleLength),
    GELARION_CLAMP(minRadiusVariance, -kMaxParticleLength, kMaxParticleLength),
    GELARION_CLAMP(rotatePerSecond, -kMaxParticleAngle, kMaxParticleAngle),
    GELARION_CLAMP(rotatePerSecondVariance, -kMaxParticleAngle, kMaxParticleAngle),
    GELARION_CLAMP(particleLifespan, 0, kMaxParticleLifespan),
    GELARION_CLAMP(particleLifespanVariance, -kMaxParticleLifespan, kMaxParticleLifespan),
    GELARION_CLAMP(startParticleSize, -kMaxParticleSize, kMaxParticleSize),
    GELARION_CLAMP(startParticleSizeVariance, -kMaxParticleSize, kMaxParticleSize),
    GELARION_CLAMP(finishParticleSize, -kMaxParticleSize, kMaxParticleSize),
    GELARION_CLAMP(finishParticleSizeVariance, -kMaxParticleSize, kMaxParticleSize),
    GELARION_CLAMP(rotationStart, -kMaxParticleAngle, kMaxParticleAngle),
    GELARION_CLAMP(rotationStartVariance, -kMaxParticleAngle, kMaxParticleAngle),
    GELARION_CLAMP(rotationEnd, -kMaxParticleAngle, kMaxParticleAngle),
    GELARION_CLAMP(rotationEndVariance, -kMaxParticleAngle, kMaxParticleAngle),
    GELARION_CLAMP(sourcePositionX, -kMaxParticleLength, kMaxParticleLength),
    GELARION_CLAMP(sourcePositionY, -kMaxParticleLength, kMaxParticleLength),
    GELARION_CLAMP(sourcePositionVarianceX, -kMaxParticleLength, kMaxParticleLength),
    GELARION_CLAMP(sourcePositionVarianceY, -kMaxParticleLength, kMaxParticleLength),
    GELARION_CLAMP(startColor.r, 0, 1),
    GELARION_CLAMP(startColor.g, 0, 1),
    GELARION_CLAMP(startColor.b, 0, 1),
    GELARION_CLAMP(startColor.a, 0, 1),
    GELARION_CLAMP(startColorVariance.r, -1, 1),
    GELARION_CLAMP(startColorVariance.g, -1, 1),
    GELARION_CLAMP(startColorVariance.b, -1, 1),
    GELARION_CLAMP(startColorVariance.a, -1, 1),
    GELARION_CLAMP(finishColor.r, 0, 1),
    GELARION_CLAMP(finishColor.g, 0, 1),
    GELARION_CLAMP(finishColor.b, 0, 1),
    GELARION_CLAMP(finishColor.a, 0, 1),
    GELARION_CLAMP(finishColorVariance.r, -1, 1),
    GELARION_CLAMP(finishColorVariance.g, -1, 1),
    GELARION_CLAMP(finishColorVariance.b, -1, 1),
    GELARION_CLAMP(finishColorVariance.a, -1, 1),
};

#undef GELARION_CLAMP

// Adjusts silently where checkRanges throws: a duration of -7 becomes -1, still negative and so
// still endless, and a red of 1.5 becomes 1. A finish size of -1, which means keep the start size,
// lies inside its limits and passes unchanged.
void clampToScreen(ParticleConfig& config) {
    for (const Clamp& c : kClamps) {
        float* v = c.slot(config);
        *v = std::clamp(*v, c.lowest, c.highest);
    }
}

// Covers the values that are refused and not adjusted. maxParticles has no row in kClamps, so this
// is its only bound before ParticleEmitter reserves room for that many: 10000 passes, 10001
// throws, and 0 is allowed.
void checkRanges(const ParticleConfig& config, const std::string& file) {
    if (config.maxParticles < 0 || config.maxParticles > kMaxParticlesLimit) {
        badKey(file, "maxParticles");
    }
    if (config.particleLifespan < 0) badKey(file, "particleLifespan");
}

}  // namespace

ParticleConfig parseParticleConfig(const std::string& xmlText, const std::string& nameForErrors) {
    const PlistDict dict = readPlistDict(xmlText);
    if (dict.problem == PlistProblem::NotXml) {
        throw AssetError(nameForErrors, "malformed particle description, not well-formed XML");
    }
    ParticleConfig config;
    Seen seen;
    // Pairs are applied even when the problem is NotPlist, so a bad value among them is reported
    // by its key before the general error below. For a repeated key the last value wins, but an
    // earlier malformed one still throws.
    for (const PlistEntry& e : dict.entries) {
        applyKey(config, e.key, e.value, nameForErrors);
        // Reached only if applyKey didn't throw, so a marked key has a stored, well-formed value.
        seen.mark(e.key);
    }
    if (dict.problem == PlistProblem::NotPlist) notPlist(nameForErrors);
    for (std::size_t i = 0; i < std::size(kRequiredKeys); ++i) {
        // Without this test an absent key would quietly keep its default; a maxParticles of 0, for
        // one, makes an emitter that never shows a particle.
        if (!seen.required[i]) {
            throw AssetError(nameForErrors, "malformed particle description, missing key '" +
                                                std::string(kRequiredKeys[i]) + "'");
        }
    }
    // Must run before clampToScreen, which would raise a lifespan of -2 to 0 and let it through.
    checkRanges(config, nameForErrors);
    clampToScreen(config);
    return config;
}

ParticleConfig loadParticleConfig(const std::string& path) {
    std::error_code ec;
    // The error_code overload reports failure by returning false instead of throwing
    // filesystem_error, so a path that can't be examined also ends in the AssetError below.
    if (!std::filesystem::is_regular_file(path, ec)) {
        throw AssetError(path, "missing particle description");
    }
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that didn't open also leaves text empty; is_open tells it from a file that is really
    // empty, which goes on to the parser.
    if (!in.is_open() || in.bad()) throw AssetError(path, "unreadable particle description");
    return parseParticleConfig(text, path);
}

}  // namespace engine
