// Loading emitter descriptions: the fixture files of each emitter type, the number spellings
// tools write, and the errors a broken file must produce (always naming the file and key).
#include "engine/particles/ParticleConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AssetError.h"

namespace engine {
namespace {

// Feeds property lists to the emitter loader, from fixture files and from text built here, and
// checks the loaded values or the exact error message. The helpers build on each other: plist
// wraps keys and raw value elements into a document, plistWith starts from the required keys and
// puts in one entry, and errorOf parses a bad document and hands back its message. With the rest
// of the document valid, an error can only come from the entry under test. The directory ends in a
// slash, so file names are simply appended.
const std::string kDataDir = std::string(GELARION_TEST_DATA) + "/particles/";

// One key and its value element, both pasted into the document unescaped, which lets a test supply
// the wrong element type or broken content.
struct Entry {
    std::string key;
    std::string value;  // the whole value element
};

// The smallest set the parser accepts, as leaving out any one of them is an error. The texture
// name has to stay last, because the entity test replaces it through entries.back().
std::vector<Entry> requiredEntries() {
    return {{"maxParticles", "<integer>10</integer>"},
            {"particleLifespan", "<real>1</real>"},
            {"emitterType", "<integer>0</integer>"},
            {"textureFileName", "<string>dot.png</string>"}};
}

// The doctype goes between the XML declaration and the root element, the only place XML allows it.
std::string plist(const std::vector<Entry>& entries, const std::string& doctype = "") {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype + "<plist><dict>";
    for (const Entry& e : entries) text += "<key>" + e.key + "</key>" + e.value;
    return text + "</dict></plist>";
}

// The required keys plus one more (replacing a required one of the same name).
std::string plistWith(const Entry& extra) {
    std::vector<Entry> entries;
    for (const Entry& e : requiredEntries()) {
        // Dropping the entry of the same name keeps keys unique, so no test depends on which of
        // two duplicates would win.
        if (e.key != extra.key) entries.push_back(e);
    }
    entries.push_back(extra);
    return plist(entries);
}

// Returns the message of the expected AssetError. If nothing is thrown, it records a failure and
// returns an empty string, so the caller's comparison fails too. ADD_FAILURE is used because FAIL
// returns without a value and needs a void function. An exception of another type passes through
// to the test.
std::string errorOf(const std::string& text) {
    try {
        parseParticleConfig(text, "fx.plist");
    } catch (const AssetError& e) {
        EXPECT_EQ(e.file(), "fx.plist");
        return e.what();
    }
    ADD_FAILURE() << "no AssetError for:\n" << text;
    return "";
}

TEST(ParticleConfig, LoadsGravityEmitterFile) {
    ParticleConfig c = loadParticleConfig(kDataDir + "gravity.plist");
    EXPECT_EQ(c.emitterType, EmitterType::Gravity);
    EXPECT_EQ(c.maxParticles, 120);
    EXPECT_FLOAT_EQ(c.duration, 0.75f);
    EXPECT_FLOAT_EQ(c.angle, 90);
    EXPECT_FLOAT_EQ(c.angleVariance, 360);
    EXPECT_FLOAT_EQ(c.speed, 150.5f);
    EXPECT_FLOAT_EQ(c.gravityX, 0);
    EXPECT_FLOAT_EQ(c.gravityY, -220);
    EXPECT_FLOAT_EQ(c.radialAcceleration, -12);
    EXPECT_FLOAT_EQ(c.tangentialAccelVariance, 1);
    EXPECT_FLOAT_EQ(c.particleLifespan, 0.6f);
    EXPECT_FLOAT_EQ(c.particleLifespanVariance, 0.2f);
    EXPECT_FLOAT_EQ(c.startParticleSize, 24);
    EXPECT_FLOAT_EQ(c.finishParticleSize, 4);
    EXPECT_FLOAT_EQ(c.rotationEnd, 180);
    EXPECT_FLOAT_EQ(c.sourcePositionX, 160);
    EXPECT_FLOAT_EQ(c.sourcePositionY, 240);
    EXPECT_FLOAT_EQ(c.sourcePositionVarianceX, 8);
    EXPECT_EQ(c.startColor, (ParticleColor{1, 0.8f, 0.25f, 1}));
    EXPECT_EQ(c.startColorVariance, (ParticleColor{0, 0, 0, 0.1f}));
    EXPECT_EQ(c.finishColor, (ParticleColor{1, 1, 1, 0}));
    EXPECT_EQ(c.blendFuncSource, kGlSrcAlpha);
    EXPECT_EQ(c.blendFuncDestination, kGlOne);
    // The blend is derived from the two GL numbers above it: source alpha with a destination of
    // one adds light.
    EXPECT_EQ(c.blend(), ParticleBlend::Additive);
    EXPECT_EQ(c.textureFileName, "spark.png");
}

TEST(ParticleConfig, LoadsRadiusEmitterFile) {
    ParticleConfig c = loadParticleConfig(kDataDir + "radius.plist");
    EXPECT_EQ(c.emitterType, EmitterType::Radius);
    EXPECT_EQ(c.maxParticles, 40);
    EXPECT_FLOAT_EQ(c.duration, -1);  // absent: forever
    EXPECT_FLOAT_EQ(c.maxRadius, 90);
    EXPECT_FLOAT_EQ(c.maxRadiusVariance, 10.5f);
    EXPECT_FLOAT_EQ(c.minRadius, 5);
    EXPECT_FLOAT_EQ(c.minRadiusVariance, 2.5f);
    EXPECT_FLOAT_EQ(c.rotatePerSecond, -45);
    EXPECT_FLOAT_EQ(c.rotatePerSecondVariance, 15);
    EXPECT_FLOAT_EQ(c.particleLifespan, 2);
    // A negative finish size is loaded as it stands. The emitter takes it to mean that a particle
    // keeps its start size.
    EXPECT_FLOAT_EQ(c.finishParticleSize, -1);
    // The speed inside the unknown colorSets array is not read as ours.
    EXPECT_FLOAT_EQ(c.speed, 0);
    EXPECT_EQ(c.blend(), ParticleBlend::Premultiplied);
    EXPECT_EQ(c.textureFileName, "star.png");
}

TEST(ParticleConfig, AbsentOptionalKeysDefaultToZero) {
    ParticleConfig c = parseParticleConfig(plist(requiredEntries()), "fx.plist");
    // The duration is the one value here that does not default to zero. Zero would mean an emitter
    // that never emits, while -1 means one that never stops.
    EXPECT_FLOAT_EQ(c.duration, -1);
    EXPECT_FLOAT_EQ(c.speed, 0);
    EXPECT_FLOAT_EQ(c.gravityY, 0);
    EXPECT_FLOAT_EQ(c.maxRadius, 0);
    EXPECT_EQ(c.finishColor, ParticleColor{});
    EXPECT_EQ(c.blendFuncSource, 0);
    // The blend numbers of an empty pair, 0 and 0, give ordinary alpha blending and not an error.
    EXPECT_EQ(c.blend(), ParticleBlend::Alpha);
}

TEST(ParticleConfig, NumbersAsRealIntegerOrString) {
    struct Case {
        std::string value;
        float expected;
    };
    // The element name does not decide the type: a number may sit in a string. Surrounding white
    // space, a leading plus and an exponent are accepted, a comment inside the element is skipped
    // and CDATA counts as text.
    const Case cases[] = {
        {"<real>12.5</real>", 12.5f},      {"<integer>12</integer>", 12},
        {"<string>12.5</string>", 12.5f},  {"<string> -3 </string>", -3},
        {"<real>\n  1e2\n</real>", 100},   {"<real>+7</real>", 7},
        {"<real>-0.25</real>", -0.25f},    {"<integer><!-- x -->4</integer>", 4},
        {"<real><![CDATA[8]]></real>", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ParticleConfig config = parseParticleConfig(plistWith({"speed", c.value}), "fx.plist");
        EXPECT_FLOAT_EQ(config.speed, c.expected);
    }
    // A whole-number key accepts a real as long as it has no fraction: 250.0 loads as 250, while
    // 2.5 is refused in BadValueNamesTheKey.
    ParticleConfig config =
        parseParticleConfig(plistWith({"maxParticles", "<real>250.0</real>"}), "fx.plist");
    EXPECT_EQ(config.maxParticles, 250);
    config = parseParticleConfig(plistWith({"emitterType", "<string>1</string>"}), "fx.plist");
    EXPECT_EQ(config.emitterType, EmitterType::Radius);
}

TEST(ParticleConfig, MissingRequiredKeyIsNamed) {
    for (const Entry& missing : requiredEntries()) {
        SCOPED_TRACE(missing.key);
        std::vector<Entry> entries;
        for (const Entry& e : requiredEntries()) {
            if (e.key != missing.key) entries.push_back(e);
        }
        // A missing key has its own wording, "missing key", apart from the plain "key" used for a
        // bad value.
        EXPECT_EQ(errorOf(plist(entries)),
                  "malformed particle description, missing key '" + missing.key + "': fx.plist");
    }
}

TEST(ParticleConfig, BadValueNamesTheKey) {
    // The number must fill the whole text, so "12abc" fails despite its valid start. 1e999 is too
    // large even for a double, while 1e39 fits a double but not a float, whose limit is about
    // 3.4e38. 1e12 is whole but lies beyond a 32-bit integer, so the range has to be checked
    // before converting. Counts, types and lifespans are also held to their own ranges.
    const Entry cases[] = {
        {"speed", "<string>fast</string>"},
        {"speed", "<string></string>"},
        {"speed", "<real>12abc</real>"},
        {"speed", "<real>nan</real>"},
        {"speed", "<real>inf</real>"},
        {"speed", "<real>1e999</real>"},
        {"speed", "<real>1e39</real>"},  // beyond float
        {"speed", "<true/>"},
        {"speed", "<array><real>1</real></array>"},
        {"maxParticles", "<integer>-1</integer>"},
        {"maxParticles", "<integer>10001</integer>"},
        {"maxParticles", "<real>2.5</real>"},
        {"maxParticles", "<real>1e12</real>"},
        {"particleLifespan", "<real>-0.5</real>"},
        {"emitterType", "<integer>2</integer>"},
        {"emitterType", "<real>0.5</real>"},
        {"blendFuncSource", "<string>SRC_ALPHA</string>"},
        {"textureFileName", "<real>1</real>"},
        {"textureFileName", "<string></string>"},
    };
    for (const Entry& c : cases) {
        SCOPED_TRACE(c.key + " = " + c.value);
        // Every kind of bad value gives the same message, so the key is the only clue it carries.
        EXPECT_EQ(errorOf(plistWith(c)),
                  "malformed particle description, key '" + c.key + "': fx.plist");
    }
}

// The other side of the refusals above: 10001 and -1 fail, 10000 and 0 load. Zero particles or a
// zero lifespan is a valid description of an emitter that shows nothing.
TEST(ParticleConfig, LimitsAreInclusive) {
    EXPECT_EQ(parseParticleConfig(plistWith({"maxParticles", "<integer>10000</integer>"}), "f")
                  .maxParticles,
              kMaxParticlesLimit);
    EXPECT_EQ(
        parseParticleConfig(plistWith({"maxParticles", "<integer>0</integer>"}), "f").maxParticles,
        0);
    EXPECT_FLOAT_EQ(parseParticleConfig(plistWith({"particleLifespan", "<real>0</real>"}), "f")
                        .particleLifespan,
                    0);
}

TEST(ParticleConfig, ValuesAreClampedToWhatAScreenCanShow) {
    struct Case {
        const char* key;
        const char* value;
        // A pointer to member lets one table cover many fields. The keys are spelt as the file
        // spells them, with a lower-case axis letter as in "gravityy", unlike the field names.
        float ParticleConfig::*member;
        float loaded;
    } cases[] = {
        {"startParticleSize", "100000", &ParticleConfig::startParticleSize, kMaxParticleSize},
        {"startParticleSize", "64", &ParticleConfig::startParticleSize, 64},
        {"finishParticleSize", "-1", &ParticleConfig::finishParticleSize, -1},  // keep the start
        {"finishParticleSize", "-1e30", &ParticleConfig::finishParticleSize, -kMaxParticleSize},
        {"startParticleSizeVariance", "1e38", &ParticleConfig::startParticleSizeVariance,
         kMaxParticleSize},
        {"speed", "-1e30", &ParticleConfig::speed, -kMaxParticleSpeed},
        {"speed", "150", &ParticleConfig::speed, 150},
        {"gravityy", "1e30", &ParticleConfig::gravityY, kMaxParticleAccel},
        {"tangentialAcceleration", "-3e8", &ParticleConfig::tangentialAcceleration,
         -kMaxParticleAccel},
        {"maxRadius", "1e20", &ParticleConfig::maxRadius, kMaxParticleLength},
        {"sourcePositionx", "-1e20", &ParticleConfig::sourcePositionX, -kMaxParticleLength},
        {"sourcePositionVariancey", "5e9", &ParticleConfig::sourcePositionVarianceY,
         kMaxParticleLength},
        {"angle", "1e30", &ParticleConfig::angle, kMaxParticleAngle},
        {"rotatePerSecond", "-1e30", &ParticleConfig::rotatePerSecond, -kMaxParticleAngle},
        {"rotationEnd", "720", &ParticleConfig::rotationEnd, 720},
        {"particleLifespan", "1e30", &ParticleConfig::particleLifespan, kMaxParticleLifespan},
        {"particleLifespanVariance", "-1e30", &ParticleConfig::particleLifespanVariance,
         -kMaxParticleLifespan},
        {"duration", "-1e30", &ParticleConfig::duration, -1},  // still emits forever
        {"duration", "1e30", &ParticleConfig::duration, kMaxEmitterDuration},
        {"duration", "0.08", &ParticleConfig::duration, 0.08f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        ParticleConfig config = parseParticleConfig(
            plistWith({c.key, std::string("<real>") + c.value + "</real>"}), "f");
        // Member access binds tighter than the pointer-to-member operator, so this reads
        // config.*(c.member).
        EXPECT_FLOAT_EQ(config.*c.member, c.loaded);
    }
    ParticleConfig colours =
        parseParticleConfig(plistWith({"startColorRed", "<real>300</real>"}), "f");
    // Colour channels are fractions with 1 as the maximum, so 300 is cut to 1 and not scaled down
    // from a 0 to 255 range.
    EXPECT_FLOAT_EQ(colours.startColor.r, 1);
}

TEST(ParticleConfig, StructuralProblemsAreNotAPropertyList) {
    const std::string dictBody = "<key>maxParticles</key><integer>1</integer>";
    // Each text is well-formed XML, so it gets past the XML parser and fails on structure: no
    // plist root, no dict inside it, a key without a value, a value before its key, or markup
    // inside a key.
    const std::string cases[] = {
        "<dict>" + dictBody + "</dict>",
        "<plist>" + dictBody + "</plist>",
        "<plist><array/></plist>",
        "<plist><dict><key>maxParticles</key></dict></plist>",
        "<plist><dict><integer>1</integer><key>maxParticles</key></dict></plist>",
        "<plist><dict><key><b>maxParticles</b></key><integer>1</integer></dict></plist>",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(errorOf(text), "malformed particle description, not a property list: fx.plist");
    }
}

TEST(ParticleConfig, MalformedXmlIsReported) {
    // The last text holds a NUL byte. Its length of 16 is given because a string built from the
    // literal alone would end at that byte, leaving just the opening tag.
    const std::string cases[] = {"", "not xml at all", "<plist><dict></plist>",
                                 "<plist><dict><key>a</key><real>1</real></dict>",
                                 std::string("<plist>\0</plist>", 16)};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(errorOf(text), "malformed particle description, not well-formed XML: fx.plist");
    }
    const std::string path = kDataDir + "malformed.plist";
    try {
        // Loading from disk reports the full path as the file name, so errorOf, which expects
        // "fx.plist", cannot serve here.
        loadParticleConfig(path);
        FAIL() << "a truncated file loaded";
    } catch (const AssetError& e) {
        EXPECT_EQ(e.file(), path);
        EXPECT_EQ(std::string(e.what()),
                  "malformed particle description, not well-formed XML: " + path);
    }
}

TEST(ParticleConfig, MissingFileIsNamed) {
    // The second path is the data directory itself. On Linux a directory can be opened for reading
    // and fail only at the first read, so a loader that checks the open alone would report the
    // wrong error.
    for (const std::string& path : {kDataDir + "no-such-effect.plist", kDataDir}) {
        SCOPED_TRACE(path);
        try {
            loadParticleConfig(path);
            FAIL() << "loaded " << path;
        } catch (const AssetError& e) {
            EXPECT_EQ(e.file(), path);
            EXPECT_EQ(std::string(e.what()), "missing particle description: " + path);
        }
    }
}

TEST(ParticleConfig, EntitiesAreNeverExpandedIntoValues) {
    // An external entity must not pull a file in; an internal one is refused just the same.
    const std::string external =
        "<!DOCTYPE plist [<!ENTITY leak SYSTEM \"" + kDataDir + "radius.plist\">]>\n";
    const std::string internal = "<!DOCTYPE plist [<!ENTITY name \"dot\">]>\n";
    for (const std::string& doctype : {external, internal}) {
        SCOPED_TRACE(doctype);
        std::vector<Entry> entries = requiredEntries();
        // Replaces the texture name, the last of the required entries, with text that has a
        // reference in its middle. Silently dropping the reference would leave "x.png", a
        // plausible name, so the whole value has to be refused.
        entries.back() = {"textureFileName", doctype == external ? "<string>x&leak;.png</string>"
                                                                 : "<string>x&name;.png</string>"};
        try {
            parseParticleConfig(plist(entries, doctype), "fx.plist");
            FAIL() << "an entity was accepted";
        } catch (const AssetError& e) {
            // The document is well-formed and its entity is declared, so the error names the key
            // and does not blame the XML.
            EXPECT_EQ(std::string(e.what()),
                      "malformed particle description, key 'textureFileName': fx.plist");
        }
    }
    // The predefined character entities are plain text.
    std::vector<Entry> entries = requiredEntries();
    entries.back() = {"textureFileName", "<string>a&amp;b.png</string>"};
    EXPECT_EQ(parseParticleConfig(plist(entries), "fx.plist").textureFileName, "a&b.png");
}

TEST(ParticleConfig, BlendFromGlNumbers) {
    struct Case {
        int source, destination;
        ParticleBlend expected;
    };
    // Two sources are additive with a destination of one. Pairs without a blend of their own fall
    // back to Alpha, so an unusual description still loads.
    const Case cases[] = {
        {kGlSrcAlpha, kGlOneMinusSrcAlpha, ParticleBlend::Alpha},
        {kGlSrcAlpha, kGlOne, ParticleBlend::Additive},
        {kGlOne, kGlOne, ParticleBlend::Additive},
        {kGlOne, kGlOneMinusSrcAlpha, ParticleBlend::Premultiplied},
        {kGlZero, kGlZero, ParticleBlend::Alpha},
        {774, 772, ParticleBlend::Alpha},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + "/" + std::to_string(c.destination));
        EXPECT_EQ(blendFromGl(c.source, c.destination), c.expected);
    }
}

}  // namespace
}  // namespace engine
