// The manifest itself: malformed rows are refused with their line, families are complete,
// pictures that stack share a canvas, and the sizes fit the game's layout (neighbouring
// machine places stay apart, touch targets are big enough, screens are full size).
#include "assets/gen/Manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Read once, on first use, and shared by the tests. Because it is a local static, an exception
// from reading it surfaces inside a test rather than before main().
const gen::Manifest& manifest() {
    static const gen::Manifest m = gen::readManifest(GELARION_MANIFEST);
    return m;
}

// For names a test cannot go on without: an unknown one ends the test with its name instead of
// handing back null. The reference points into the shared manifest and stays valid for the whole
// run.
const gen::ManifestRow& row(const std::string& name) {
    const gen::ManifestRow* r = manifest().find(name);
    if (!r) throw std::runtime_error(name + " is not in the manifest");
    return *r;
}

// The name becomes part of the test's name, so letters and digits only; the text is one row
// without its newline, and the complaint is a piece of the expected message.
struct BadRow {
    const char* name;
    const char* text;
    const char* complaint;
};

void PrintTo(const BadRow& r, std::ostream* os) {
    *os << r.text;
}

class ManifestParsing : public testing::TestWithParam<BadRow> {};

TEST_P(ManifestParsing, RefusesMalformedRowsNamingTheLine) {
    const std::string text =
        std::string("# comment\nok.png\tpng\t2x2\thotspot\t-\n") + GetParam().text + "\n";
    try {
        gen::parseManifest(text, "m.tsv");
        // Reached when nothing was thrown; FAIL() records the failure and returns from the test.
        FAIL() << "accepted: " << GetParam().text;
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("m.tsv:3:"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().complaint), std::string::npos) << e.what();
    }
}

// Each row breaks one rule, so the complaint shows which check refused it. The descending range
// 3-1 and the name without %d share one message, as both are faults of a family row.
INSTANTIATE_TEST_SUITE_P(
    Cases, ManifestParsing,
    testing::Values(
        BadRow{"BadSize", "a.png\tpng\t40x\tcone\t-", "needs a size"},
        BadRow{"UnknownKind", "a.png\tgif\t4x4\tcone\t-", "unknown kind"},
        BadRow{"TooFewColumns", "a.png\tpng\t4x4", "5 tab-separated"},
        BadRow{"Duplicate", "ok.png\tpng\t2x2\thotspot\t-", "duplicate name ok.png"},
        BadRow{"SoundWithoutRange", "a.mp3\tmp3\t-\tclick\tlong", "length range"},
        BadRow{"SoundWithSize", "a.mp3\tmp3\t3x3\tclick\t0-1", "size column must be '-'"},
        BadRow{"FamilyBadMembers", "A_%d.png\tfamily\t-\t-\t3-1", "needs a %d pattern"},
        BadRow{"FamilyWithoutPattern", "A_1.png\tfamily\t-\t-\t1-3", "needs a %d pattern"}),
    [](const testing::TestParamInfo<BadRow>& i) { return std::string(i.param.name); });

TEST(ManifestParsing, ReadsMembersAndRanges) {
    EXPECT_EQ(gen::parseMembers("1-4"), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(gen::parseMembers("1,2,3,5"), (std::vector<int>{1, 2, 3, 5}));
    // One bad entry voids the whole list; the 1 before it is not returned as a partial result.
    EXPECT_FALSE(gen::parseMembers("1,x"));
    auto r = gen::parseSecondsRange("0.3-0.95");
    // ASSERT, because the optional is dereferenced on the next lines.
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->min, 0.3);
    EXPECT_DOUBLE_EQ(r->max, 0.95);
    // A two-digit member goes in as it is, without padding.
    EXPECT_EQ(gen::expandFamily("Alert_Text_1_%d-ipad.png", 30), "Alert_Text_1_30-ipad.png");
}

TEST(ManifestFiles, ListTheSoundsParticlesAndFontTheGameNames) {
    const struct {
        const char* name;
        gen::AssetKind kind;
    } named[] = {{"BG_Plumwick_2015_Cup.mp3", gen::AssetKind::Mp3},
                 {"buttonclick12.mp3", gen::AssetKind::Mp3},
                 {"lets_play.mp3", gen::AssetKind::Mp3},
                 {"switch.mp3", gen::AssetKind::Mp3},
                 {"Earn Coin.mp3", gen::AssetKind::Mp3},
                 {"SelectTool.mp3", gen::AssetKind::Mp3},
                 {"youhavepassedalllevels1.mp3", gen::AssetKind::Mp3},
                 {"play_sparkle.plist", gen::AssetKind::Plist},
                 {"Untitled 1.plist", gen::AssetKind::Plist},
                 {"Star.plist", gen::AssetKind::Plist},
                 {"fonts/LobsterTwo-Bold.otf", gen::AssetKind::Otf}};
    for (const auto& n : named) {
        const gen::ManifestRow* r = manifest().find(n.name);
        // Stops here on a missing name, since the next line reads through the pointer.
        ASSERT_NE(r, nullptr) << n.name;
        EXPECT_EQ(r->kind, n.kind) << n.name;
    }
    // played once a second during the last ten seconds, so it must end within the second
    EXPECT_LT(gen::parseSecondsRange(row("SelectTool.mp3").param)->max, 1.0);
    // This bound uses the range's minimum, so even the shortest length the row permits is 30
    // seconds. The line above uses the maximum for the opposite reason: the longest permitted
    // length must still fit.
    EXPECT_GE(gen::parseSecondsRange(row("BG_Plumwick_2015_Cup.mp3").param)->min, 30.0);
}

TEST(ManifestFamilies, EveryMemberIsListed) {
    for (const auto& f : manifest().families) {
        // value() throws on a list that does not parse, which ends the test instead of reading an
        // empty optional.
        const std::vector<int> members = gen::parseMembers(f.param).value();
        // A family row merely declares its members; each also needs a row of its own.
        // "Green_1_%d-ipad.png" with 1 to 3 calls for three picture rows.
        for (int n : members)
            EXPECT_TRUE(manifest().find(gen::expandFamily(f.name, n)))
                << gen::expandFamily(f.name, n) << " of family " << f.name;
    }
}

// The name scanner takes a family's members from these declarations and falls back to 1..3 without
// one. A lost "Alert_Text_1_%d-ipad.png" row would thus shrink its check from 30 names to three,
// so the declarations are pinned here.
TEST(ManifestFamilies, CoverTheNumbersTheGameUses) {
    struct Want {
        const char* pattern;
        std::vector<int> members;
    };
    std::vector<int> days(30);
    // Days count from 1 and the vector from 0, so day 30 sits at index 29.
    for (int d = 1; d <= 30; ++d) days[d - 1] = d;
    const Want wants[] = {{"Alert_Text_1_%d-ipad.png", days},
                          {"BG_Splash_1_%d-ipad.jpg", {1, 2, 3, 4}},
                          {"i_BG_Splash_1_%d-hd.jpg", {1, 2, 3, 4}},
                          {"Green_1_%d-ipad.png", {1, 2, 3}},
                          {"ice-cream_1_%d-ipad.png", {1, 2, 3}},
                          {"ice-cream_2_%d-ipad.png", {1, 2, 3}},
                          {"ICup_Ice-cream_1_%d-ipad.png", {1, 2, 3}},
                          {"Cho_Strick_1_%d-ipad.png", {1, 2, 3}},
                          {"Menice_Eye_1_%d-ipad.png", {1, 2, 3}},
                          {"Mencine_1_%d-ipad.png", {1, 2, 3, 5}},
                          {"Custermer_1_%d-ipad.png", {1, 2, 3, 4, 5, 6, 7}},
                          {"P_A_Custmer_1_%d-ipad.png", {1, 2, 3, 4, 5, 6}}};
    for (const auto& w : wants) {
        auto it = std::find_if(manifest().families.begin(), manifest().families.end(),
                               [&](const gen::ManifestRow& f) { return f.name == w.pattern; });
        // ASSERT keeps the end iterator from being dereferenced below.
        ASSERT_NE(it, manifest().families.end()) << w.pattern << " is not declared";
        // Exact and in order: an extra member fails too. "Mencine_1_%d-ipad.png" has 1, 2, 3 and
        // 5, with no 4.
        EXPECT_EQ(*gen::parseMembers(it->param), w.members) << w.pattern;
    }
}

// Pictures the game places at one point as layers must share a canvas to stack.
TEST(ManifestLayout, StackedPicturesShareOneCanvas) {
    // Each group is one stack, or a set of pictures that take each other's place. A new picture
    // for such a place belongs in its group.
    const std::vector<std::vector<std::string>> groups = {
        {"Empty_Cone_1_1-ipad.png", "ice-cream_1_1-ipad.png", "ice-cream_1_2-ipad.png",
         "ice-cream_1_3-ipad.png", "ice-cream_2_1-ipad.png", "ice-cream_2_2-ipad.png",
         "ice-cream_2_3-ipad.png"},
        {"P_A_Custmer_1_1-ipad.png", "P_A_Custmer_1_2-ipad.png", "P_A_Custmer_1_6-ipad.png",
         "Custermer_1_1-ipad.png", "Custermer_1_2-ipad.png", "Custermer_1_6-ipad.png",
         "Custermer_1_7-ipad.png"},
        {"Meter_1_1-ipad.png", "Meter_1_2-ipad.png"},
        {"Menice_Eye_1_1-ipad.png", "Menice_Eye_1_2-ipad.png", "Menice_Eye_1_3-ipad.png"},
        {"Menice_1_1-ipad.png", "Menice_1_2-ipad.png"},
        {"Mencine_1_1-ipad.png", "Mencine_1_2-ipad.png", "Mencine_1_3-ipad.png",
         "Mencine_1_5-ipad.png"},
        {"Strick_1_2-ipad.png", "Cho_Strick_1_1-ipad.png", "Cho_Strick_1_2-ipad.png",
         "Cho_Strick_1_3-ipad.png"},
        {"BT_Sound_On_1_2-ipad.png", "BT_Sound_Off_1_1-ipad.png"},
        {"BG_Alert_Level_Completed_1_1-ipad.png", "Alert_Game_Over_1_1-ipad.png"},
        {"BT_A_Next_1_1-ipad.png", "BT_Restart_1_1-ipad.png"},
    };
    for (const auto& g : groups)
        for (const auto& name : g) {
            // Comparing with the first entry is enough: if all equal it, they equal one another.
            EXPECT_EQ(row(name).width, row(g[0]).width) << name << " vs " << g[0];
            EXPECT_EQ(row(name).height, row(g[0]).height) << name << " vs " << g[0];
        }
}

// Pictures at neighbouring machine places (and the touch tests on them) must not overlap.
TEST(ManifestLayout, NeighbouringMachinePlacesStayApart) {
    // The x values are the places' horizontal positions and must ascend, as the check subtracts
    // each from the next. The scale is the factor applied to the picture's width.
    struct Row {
        const char* what;
        const char* picture;
        std::vector<double> x;
        double scale;
    };
    // The narrowest gap decides. The cones have gaps of 44 and 45 on the first machine but 36 and
    // 35 on the candy machine, so their picture must be under 35 wide. The candy machine tubs have
    // gaps of 33 at scale 0.9, which allows up to 36, yet the first machine's gap of 35 at full
    // scale is tighter.
    const Row rows[] = {
        {"first machine cones", "Empty_Cone_1_1-ipad.png", {476, 520, 565}, 1},
        {"first machine lower creams", "ice-cream_1_3-ipad.png", {476, 520, 565}, 1},
        {"first machine tubs", "ICup_Ice-cream_1_1-ipad.png", {485, 520, 560}, 1},
        {"candy machine cones", "Empty_Cone_1_1-ipad.png", {484, 520, 555}, 1},
        {"candy machine tubs", "ICup_Ice-cream_1_1-ipad.png", {489, 522, 555}, 0.9},
        {"candy machine sticks", "Cho_Strick_1_1-ipad.png", {484, 522, 555}, 1},
        {"handle hotspots", "20_20.png", {480, 523, 565}, 1},
        {"candy handle hotspots", "20_20.png", {490, 523, 558}, 1},
        {"machine cards", "Bunch_1_1-ipad.png", {180, 515, 850}, 1},
    };
    for (const auto& r : rows) {
        const double w = row(r.picture).width * r.scale;
        // Starts at 1 because each place is measured against the one before. The comparison is
        // strict, so pictures that just touch fail as well.
        for (size_t i = 1; i < r.x.size(); ++i)
            EXPECT_LT(w, r.x[i] - r.x[i - 1])
                << r.what << ": " << w << " px wide, places " << r.x[i - 1] << " and " << r.x[i];
    }
}

TEST(ManifestLayout, TouchTargetsAndScreensHaveTheirSizes) {
    // Limits are inclusive, and both minimums come before both maximums. Equal pairs pin an exact
    // size, as for the 1024 by 768 screens.
    struct Size {
        const char* picture;
        int minW, minH, maxW, maxH;
    };
    // Some upper limits are tightened by the neighbour test: Empty_Cone may be 40 wide here but
    // must stay under 35 there, and Bunch may be 335 here but must stay under 335 there. Check
    // both before resizing a picture.
    const Size sizes[] = {
        {"20_20.png", 20, 20, 20, 20},
        {"50_50.png", 50, 50, 50, 50},
        {"BG_Black_1_1-ipad.png", 1024, 768, 1024, 768},
        {"Alert_1_1-ipad.png", 1024, 768, 1024, 768},
        {"BG_Choose_Bunch_1_1-ipad.jpg", 1024, 768, 1024, 768},
        {"BG_Splash_ipad.jpg", 1024, 768, 1024, 768},
        {"i_BG_Splash_hd.jpg", 1136, 640, 1136, 640},
        {"BG_Splash_1_4-ipad.jpg", 1024, 768, 1024, 768},
        {"i_BG_Splash_1_4-hd.jpg", 1136, 640, 1136, 640},
        // a cone dropped on a customer must hit the body; the lower cream must be toppable
        {"P_A_Custmer_1_1-ipad.png", 120, 180, 200, 260},
        {"ice-cream_1_1-ipad.png", 30, 60, 40, 100},
        {"Empty_Cone_1_1-ipad.png", 28, 60, 40, 100},
        // coins and buttons are tapped with a finger
        {"Coin_1_1-ipad.png", 40, 40, 64, 64},
        {"BT_Back_1_1-ipad.png", 100, 50, 150, 80},
        {"BT_Play_1_1-ipad.png", 150, 70, 220, 110},
        {"BT_Sound_On_1_2-ipad.png", 70, 70, 110, 110},
        {"Bunch_1_1-ipad.png", 250, 380, 335, 440},
    };
    for (const auto& s : sizes) {
        const auto& r = row(s.picture);
        EXPECT_GE(r.width, s.minW) << s.picture;
        EXPECT_GE(r.height, s.minH) << s.picture;
        EXPECT_LE(r.width, s.maxW) << s.picture;
        EXPECT_LE(r.height, s.maxH) << s.picture;
    }
}

// The end-of-day panel at (512, 384) holds the game's buttons and its two text lines.
TEST(ManifestLayout, AlertPanelsHoldTheirButtonsAndLines) {
    // x and y are the button's centre, with y growing upwards.
    struct Placed {
        const char* picture;
        double x, y;
    };
    // Both panels are checked against all four buttons. The first two share one place, so the
    // larger of them sets the limit there.
    const Placed buttons[] = {{"BT_A_Next_1_1-ipad.png", 512, 285},
                              {"BT_Restart_1_1-ipad.png", 512, 285},
                              {"BT_Home_1_1-ipad.png", 365, 185},
                              {"BT_Free_Game_1_1-ipad.png", 665, 185}};
    for (const char* panel :
         {"BG_Alert_Level_Completed_1_1-ipad.png", "Alert_Game_Over_1_1-ipad.png"}) {
        // Dividing by 2.0 keeps the half pixel of an odd size, which integer division would drop.
        const double left = 512 - row(panel).width / 2.0, right = 512 + row(panel).width / 2.0;
        const double bottom = 384 - row(panel).height / 2.0, top = 384 + row(panel).height / 2.0;
        for (const auto& b : buttons) {
            const auto& r = row(b.picture);
            // The lower buttons are the demanding ones. At y = 185 they lie 199 below the panel's
            // centre, so the panel must be at least 398 plus the button's height tall. At x = 665
            // the button lies 153 to the right, which asks for a width of at least 306 plus its
            // own.
            EXPECT_GE(b.x - r.width / 2.0, left) << b.picture << " in " << panel;
            EXPECT_LE(b.x + r.width / 2.0, right) << b.picture << " in " << panel;
            EXPECT_GE(b.y - r.height / 2.0, bottom) << b.picture << " in " << panel;
            EXPECT_LE(b.y + r.height / 2.0, top) << b.picture << " in " << panel;
        }
        // the two 36-point lines, about 400 wide, at (495, 440) and (495, 375)
        EXPECT_LE(left, 495 - 200) << panel;
        // The lines are centred at 495, not at the panel's 512, so the left side is the tighter
        // one: reaching 295 takes a panel 434 wide, while reaching 695 takes 366.
        EXPECT_GE(right, 495 + 200) << panel;
        // The top must reach 500, 116 above the centre, so a panel under 232 tall fails.
        EXPECT_GE(top, 440 + 60) << panel << " leaves no room for its title above the lines";
    }
}

}  // namespace
