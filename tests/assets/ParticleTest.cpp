// The particle descriptions of the pack: each parses as a property-list XML file with the
// emitter keys the engine reads, names a texture that is in the pack, and has died out by the
// time the game removes the emitter (the manifest's keep time).
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "assets/gen/Manifest.h"

namespace {

// One dictionary read flat. Both maps get the same keys, and an empty error means that the file
// parsed and held a dictionary under its plist root.
struct Plist {
    std::map<std::string, std::string> values;  // key -> text of its value element
    std::map<std::string, std::string> types;   // key -> "real", "integer", "string"
    std::string error;
};

// Walks the children of the dictionary in document order and pairs each value element with the key
// element before it: <key>angle</key><real>90</real> gives values["angle"] = "90" and
// types["angle"] = "real". Failures come back in error, never as an exception, so callers must
// look at it before they trust the maps.
Plist readPlist(const std::string& path) {
    Plist p;
    // XML_PARSE_NONET keeps libxml2 off the network, so a DTD address in a property list cannot
    // make the test depend on a connection.
    xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOWARNING);
    if (!doc) {
        p.error = "not well-formed XML";
        return p;
    }
    xmlNodePtr root = xmlDocGetRootElement(doc);
    xmlNodePtr dict = nullptr;
    if (root && xmlStrEqual(root->name, BAD_CAST "plist"))
        for (xmlNodePtr n = root->children; n; n = n->next)
            if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST "dict")) dict = n;
    // No early return here: with dict null the loop below does not run, and control still reaches
    // xmlFreeDoc.
    if (!dict) p.error = "no <plist><dict>";
    std::string key;
    for (xmlNodePtr n = dict ? dict->children : nullptr; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        // xmlNodeGetContent returns a string the caller owns, so the text is copied into content
        // and freed once for each element.
        xmlChar* text = xmlNodeGetContent(n);
        const std::string content = text ? reinterpret_cast<const char*>(text) : "";
        xmlFree(text);
        if (xmlStrEqual(n->name, BAD_CAST "key")) {
            key = content;
        } else if (!key.empty()) {
            // A value with no key before it is skipped. Clearing the key afterwards ties it to one
            // value only, and a repeated key overwrites the earlier entry.
            p.values[key] = content;
            p.types[key] = reinterpret_cast<const char*>(n->name);
            key.clear();
        }
    }
    xmlFreeDoc(doc);
    return p;
}

// Keys that must be present in every particle file and hold a number. The test accepts them only
// as real or integer elements, so a number written as a string element fails even if its text
// would parse.
const char* const kRequiredNumbers[] = {"maxParticles",
                                        "duration",
                                        "emitterType",
                                        "angle",
                                        "angleVariance",
                                        "speed",
                                        "speedVariance",
                                        "gravityx",
                                        "gravityy",
                                        "radialAcceleration",
                                        "tangentialAcceleration",
                                        "particleLifespan",
                                        "particleLifespanVariance",
                                        "startParticleSize",
                                        "finishParticleSize",
                                        "startColorRed",
                                        "startColorGreen",
                                        "startColorBlue",
                                        "startColorAlpha",
                                        "finishColorRed",
                                        "finishColorGreen",
                                        "finishColorBlue",
                                        "finishColorAlpha",
                                        "blendFuncSource",
                                        "blendFuncDestination",
                                        "sourcePositionVariancex",
                                        "sourcePositionVariancey"};

class PackParticles : public testing::Test {
  protected:
    void SetUp() override {
        // The skip returns from SetUp, so the manifest is not read and the test body does not run
        // when there is no pack.
        if (!GELARION_PACK_BUILT) GTEST_SKIP() << "the asset pack is not built here";
        manifest = gen::readManifest(GELARION_MANIFEST);
    }
    gen::Manifest manifest;
};

TEST_F(PackParticles, HaveTheEmitterKeysAndAPackedTexture) {
    for (const auto& r : manifest.rows) {
        if (r.kind != gen::AssetKind::Plist) continue;
        Plist p = readPlist(std::string(GELARION_ASSET_DIR) + "/" + r.name);
        ASSERT_EQ(p.error, "") << r.name;
        for (const char* key : kRequiredNumbers) {
            // This must be an ASSERT and come first: operator[] on a missing key would insert an
            // empty string, and std::stod throws on that.
            ASSERT_TRUE(p.values.count(key)) << r.name << " lacks " << key;
            EXPECT_TRUE(p.types[key] == "real" || p.types[key] == "integer") << r.name << key;
            EXPECT_NO_THROW(std::stod(p.values[key])) << r.name << " " << key;
        }
        ASSERT_TRUE(p.values.count("textureFileName")) << r.name;
        const std::string texture = p.values["textureFileName"];
        const gen::ManifestRow* t = manifest.find(texture);
        ASSERT_NE(t, nullptr) << r.name << " names " << texture << ", not in the manifest";
        EXPECT_EQ(t->kind, gen::AssetKind::Png) << texture;
        EXPECT_TRUE(std::filesystem::exists(std::string(GELARION_ASSET_DIR) + "/" + texture));
        EXPECT_GT(std::stod(p.values["maxParticles"]), 0) << r.name;
        // Colour channels are fractions of one, so a channel written on a 0 to 255 scale, such as
        // 128, fails here.
        for (const char* c : {"startColorRed", "startColorGreen", "startColorBlue",
                              "startColorAlpha", "finishColorRed", "finishColorAlpha"}) {
            EXPECT_GE(std::stod(p.values[c]), 0.0) << r.name << " " << c;
            EXPECT_LE(std::stod(p.values[c]), 1.0) << r.name << " " << c;
        }
    }
}

// The last particle can be born at the end of the emission and live for the lifespan plus its
// variance. With duration 0.5, lifespan 0.6 and variance 0.2 the effect ends at 1.3: a keep time
// of 1.5 passes, 1.2 cuts it off, and 3 fails because 1.3 is under half of it.
TEST_F(PackParticles, DieOutBeforeTheGameRemovesThem) {
    for (const auto& r : manifest.rows) {
        if (r.kind != gen::AssetKind::Plist) continue;
        Plist p = readPlist(std::string(GELARION_ASSET_DIR) + "/" + r.name);
        ASSERT_EQ(p.error, "") << r.name;
        const double duration = std::stod(p.values["duration"]);
        const double longest = std::stod(p.values["particleLifespan"]) +
                               std::stod(p.values["particleLifespanVariance"]);
        const double keep = std::stod(r.param);
        EXPECT_GT(duration, 0) << r.name << " would emit forever";
        EXPECT_LE(duration + longest, keep) << r.name << " is cut off by its removal";
        // a visible effect, not a flicker
        EXPECT_GE(duration + longest, keep / 2) << r.name;
    }
}

// Needs no pack, so it stands outside the fixture and runs everywhere. The first file leaves its
// real element open and fails to parse; the second is well-formed, but its dictionary is the root
// itself.
TEST(PlistReader, RefusesBrokenFiles) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto broken = dir / "asset-test-broken.plist";
    const auto wrongRoot = dir / "asset-test-root.plist";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before readPlist opens it.
    std::ofstream(broken) << "<plist><dict><key>a</key><real>1</dict>";
    std::ofstream(wrongRoot) << "<dict><key>a</key><real>1</real></dict>";
    EXPECT_EQ(readPlist(broken.string()).error, "not well-formed XML");
    EXPECT_EQ(readPlist(wrongRoot.string()).error, "no <plist><dict>");
    std::filesystem::remove(broken);
    std::filesystem::remove(wrongRoot);
}

}  // namespace
