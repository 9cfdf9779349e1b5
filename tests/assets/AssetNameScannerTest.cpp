// The scanner that collects asset names from the game's code: lexing cases, family expansion,
// and the real check of game/ against the manifest.
#include "AssetNameScanner.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// Only Day_ has a family row, with members 1-4. Green_1_ has none, so its pattern falls back to
// 1..3, which happen to be the three listed pictures. The columns are separated by tabs, which
// must survive any edit.
const char* const kSmallManifest =
    "BT_Play_1_1-ipad.png\tpng\t200x92\twordButton\t1\n"
    "Green_1_1-ipad.png\tpng\t150x200\torderBubble\t1\n"
    "Green_1_2-ipad.png\tpng\t150x200\torderBubble\t2\n"
    "Green_1_3-ipad.png\tpng\t150x200\torderBubble\t3\n"
    "Day_1.png\tpng\t10x10\tdaySign\t1\n"
    "Day_2.png\tpng\t10x10\tdaySign\t2\n"
    "Day_3.png\tpng\t10x10\tdaySign\t3\n"
    "Day_4.png\tpng\t10x10\tdaySign\t4\n"
    "Day_%d.png\tfamily\t-\t-\t1-4\n"
    "Earn Coin.mp3\tmp3\t-\tcoin\t0.1-1\n"
    "fonts/LobsterTwo-Bold.otf\totf\t-\tfont\t-\n";

// Drops file and line so that the cases can compare plain text; "x.cpp" is just a label, no file
// is opened.
std::vector<std::string> literals(const std::string& code) {
    std::vector<std::string> out;
    for (const auto& f : assetscan::scanSource(code, "x.cpp")) out.push_back(f.literal);
    return out;
}

struct LexCase {
    const char* what;  // also the case's name
    const char* code;
    std::vector<std::string> expected;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// LexCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LexCase& c, std::ostream* os) {
    *os << c.what;
}

class ScannerLexing : public testing::TestWithParam<LexCase> {};

// Vector equality checks order and number too, so an extra literal fails as surely as a lost one.
TEST_P(ScannerLexing, FindsExactlyTheAssetLiterals) {
    EXPECT_EQ(literals(GetParam().code), GetParam().expected) << GetParam().what;
}

// Several cases guard against the lexer losing its place. In "char literals and escapes" the '"'
// must not open a string, and the \" inside the literal must not close it. In "raw and prefixed
// strings" the )" in the middle must not end the raw string, since its delimiter is x. In "not
// asset names" the bare ".png" fails for having nothing before the extension.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScannerLexing,
    testing::Values(
        LexCase{"plain call", "sprite(\"BT_Play_1_1-ipad.png\", 2);", {"BT_Play_1_1-ipad.png"}},
        LexCase{
            "every kind",
            "a(\"a.png\"); b(\"b.jpg\"); c(\"Earn Coin.mp3\"); d(\"Untitled 1.plist\");"
            "e(\"fonts/LobsterTwo-Bold.otf\");",
            {"a.png", "b.jpg", "Earn Coin.mp3", "Untitled 1.plist", "fonts/LobsterTwo-Bold.otf"}},
        LexCase{"comments are skipped",
                "// \"Nope.png\"\n/* \"Nor.png\" */ x(\"Yes.png\"); /* \"a\n\"b.png\" */",
                {"Yes.png"}},
        LexCase{"char literals and escapes",
                "char q = '\"'; s(\"say \\\"hi\\\".png\"); char e = '\\'';",
                {"say \"hi\".png"}},
        LexCase{"adjacent literals join",
                "f(\"Alert_Text_1_\"  // day\n \"%d-ipad.png\");",
                {"Alert_Text_1_%d-ipad.png"}},
        LexCase{"raw and prefixed strings",
                "a(R\"(Raw_1.png)\"); b(R\"x(Raw \")\" 2.png)x\"); c(u8\"U8.mp3\");",
                {"Raw_1.png", "Raw \")\" 2.png", "U8.mp3"}},
        LexCase{
            "not asset names", "a(\"notes.txt\"); b(\".png\"); c(\"png\"); d(\"x.png.bak\");", {}},
        LexCase{"digit separators are not quotes", "int n = 1'000; f(\"N.png\");", {"N.png"}},
        LexCase{"upper-case extension", "f(\"LOUD.PNG\");", {"LOUD.PNG"}}),
    [](const testing::TestParamInfo<LexCase>& i) {
        // GoogleTest does not accept spaces in parameter names, so "plain call" becomes
        // "plaincall". Two descriptions that differ just in spaces or punctuation would collide.
        std::string n;
        for (const char* c = i.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
        return n;
    });

TEST(ScannerLexing, ReportsTheLineWhereTheLiteralStarts) {
    auto found = assetscan::scanSource("\n\n  f(\n\"a.png\");\n// x\ng(\"b.mp3\");", "s/x.cpp");
    // ASSERT rather than EXPECT, because the lines below index into the result.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].line, 4);
    EXPECT_EQ(found[1].line, 6);
    EXPECT_EQ(found[1].file, "s/x.cpp");
}

struct ExpandCase {
    const char* literal;
    std::vector<std::string> names;
    bool resolvable;
};

void PrintTo(const ExpandCase& c, std::ostream* os) {
    *os << c.literal;
}

class ScannerExpansion : public testing::TestWithParam<ExpandCase> {};

TEST_P(ScannerExpansion, ExpandsFamilies) {
    gen::Manifest m = gen::parseManifest(kSmallManifest, "small");
    auto e = assetscan::expandName(GetParam().literal, m);
    EXPECT_EQ(e.resolvable, GetParam().resolvable);
    EXPECT_EQ(e.names, GetParam().names);
}

// Cases are named by index because the literals hold characters such as % and dots, which test
// names may not contain. The %ld and {} rows show that other spellings reach the family declared
// as "Day_%d.png"; the last two fail for a conversion that is not an integer and for having two
// conversions.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScannerExpansion,
    testing::Values(
        ExpandCase{"BT_Play_1_1-ipad.png", {"BT_Play_1_1-ipad.png"}, true},
        ExpandCase{"Green_1_%d-ipad.png",
                   {"Green_1_1-ipad.png", "Green_1_2-ipad.png", "Green_1_3-ipad.png"},
                   true},
        // a declared family uses its declared members, an undeclared one 1..3
        ExpandCase{"Day_%d.png", {"Day_1.png", "Day_2.png", "Day_3.png", "Day_4.png"}, true},
        ExpandCase{"Odd_%i.png", {"Odd_1.png", "Odd_2.png", "Odd_3.png"}, true},
        ExpandCase{"Day_%ld.png", {"Day_1.png", "Day_2.png", "Day_3.png", "Day_4.png"}, true},
        ExpandCase{"Day_{}.png", {"Day_1.png", "Day_2.png", "Day_3.png", "Day_4.png"}, true},
        ExpandCase{"Pad_%02d.png", {"Pad_01.png", "Pad_02.png", "Pad_03.png"}, true},
        ExpandCase{"Name_%s.png", {}, false}, ExpandCase{"Two_%d_%d.png", {}, false}),
    [](const testing::TestParamInfo<ExpandCase>& i) { return "Case" + std::to_string(i.index); });

TEST(ScannerCheck, NamesEveryMissingNameWithItsPlace) {
    gen::Manifest m = gen::parseManifest(kSmallManifest, "small");
    // One literal per line, so the line number in each message tells which one it came from.
    auto found = assetscan::scanSource(
        "a(\"BT_Play_1_1-ipad.png\");\nb(\"Gone.png\");\nc(\"Pad_%d.png\");\nd(\"%s.png\");",
        "game/x.cpp");
    auto r = assetscan::checkNames(found, m);
    // One for BT_Play, one for Gone and three for Pad_1 to Pad_3. "%s.png" expands to nothing and
    // is not counted. All but BT_Play are absent, which makes the four missing below.
    EXPECT_EQ(r.checked, 5);
    ASSERT_EQ(r.missing.size(), 4u);
    EXPECT_EQ(r.missing[0], "game/x.cpp:2: \"Gone.png\" is not in assets/manifest.tsv");
    EXPECT_EQ(r.missing[1],
              "game/x.cpp:3: \"Pad_1.png\" (from \"Pad_%d.png\") is not in assets/manifest.tsv");
    ASSERT_EQ(r.unresolved.size(), 1u);
    EXPECT_EQ(r.unresolved[0], "game/x.cpp:4: \"%s.png\"");
}

TEST(ScannerCheck, ScansASourceTreeRecursively) {
    // The process id keeps parallel runs apart, and the last folder is named "game" because
    // scanTree() starts its labels with the root's own name.
    const auto root = std::filesystem::temp_directory_path() /
                      ("asset-scan-" + std::to_string(::getpid())) / "game";
    std::filesystem::create_directories(root / "serving");
    // The temporary stream closes at the end of the statement, so the file is fully written before
    // the scan reads it.
    std::ofstream(root / "serving" / "Screen.cpp") << "f(\"Green_1_%d-ipad.png\");\n";
    std::ofstream(root / "Menu.h")
        << "// \"Skip.png\"\nconst char* k = \"BT_Play_1_1-ipad.png\";\n";
    std::ofstream(root / "notes.txt") << "\"NotCode.png\"";
    auto found = assetscan::scanTree(root);
    // Cleans up before the first assertion, so a failing one does not leave the folder behind.
    std::filesystem::remove_all(root.parent_path());
    ASSERT_EQ(found.size(), 2u);
    // Menu.h comes first because the paths are sorted and an upper-case M precedes a lower-case s.
    EXPECT_EQ(found[0].file, "game/Menu.h");
    EXPECT_EQ(found[1].file, "game/serving/Screen.cpp");
    EXPECT_TRUE(assetscan::scanTree("/nonexistent/game").empty());
}

// Every name the game's code can ask for is in the manifest, families expanded.
TEST(GameAssetNames, AreAllInTheManifest) {
    // The manifest path and the source folder are macros, which the build has to define for this
    // file.
    gen::Manifest m = gen::readManifest(GELARION_MANIFEST);
    auto found = assetscan::scanTree(GELARION_GAME_SOURCES);
    auto r = assetscan::checkNames(found, m);
    // Gathered into one text, so a single failure shows the full list of names to add.
    std::string missing;
    for (const auto& line : r.missing) missing += "  " + line + "\n";
    EXPECT_TRUE(r.missing.empty()) << "asset names the game asks for but the pack lacks:\n"
                                   << missing;
    // Names built at run time, for example with %s, are noted but do not fail the test.
    for (const auto& line : r.unresolved)
        std::printf("note: cannot enumerate the names of %s\n", line.c_str());
    std::printf("checked %d asset names from %zu literals under %s\n", r.checked, found.size(),
                GELARION_GAME_SOURCES);
}

}  // namespace
