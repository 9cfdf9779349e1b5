// The preview scenes: where the game puts each picture (design points, scales, opacity) and
// sample HUD texts, for the title screen, machine choice, a serving day, the candy machine,
// the end-of-day alert, the demo and a wide 1136 x 640 serving day.
#include "assets/gen/Layouts.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "assets/gen/Canvas.h"
#include "assets/gen/Draw.h"
#include "assets/gen/Pictures.h"

namespace gen {

namespace {

// How a wide screen maps an item: the serving scenes' uniform mapping, the stretch mapping
// (back button), or the HUD placement that keeps a group together around an anchor x.
enum class Mapping { Uniform, Stretch, Hud };

// The helpers fill this by position, so a new field belongs at the end, or existing lists would
// shift their values. The point is in design coordinates, with y upwards from the bottom. Only
// wideServingDay() reads mapping and anchor; the 1024 x 768 scenes use x and y as they are.
struct Item {
    std::string picture;
    double x, y, sx = 1, sy = 1, opacity = 1;
    Mapping mapping = Mapping::Uniform;
    double anchor = 0;
};

// Labels have no mapping field because wideServingDay() places all of them by the HUD rule. A
// label that belongs to a badge must carry that badge's anchor, or the two drift apart on the wide
// screen.
struct Label {
    std::string text;
    double x, y, size;
    Rgba colour = pal::kWhite;
    double anchor = 0;  // HUD anchor on wide screens
};

// renderLayouts() paints the background, then the items in list order, then the labels. A later
// item therefore covers an earlier one, and a label lies over every item.
struct Scene {
    std::string file;
    std::string background;  // full screen, centred and stretched to the window
    std::vector<Item> items;
    std::vector<Label> labels;
    int width = 1024, height = 768;
};

// The three pictures share one placing point, so the same x, y and scale line them up. They are
// pushed from the bottom layer to the top, and 0 leaves a cream out.
void addCone(std::vector<Item>& v, double x, double y, int lower, int upper, double s = 1) {
    v.push_back({"Empty_Cone_1_1-ipad.png", x, y, s, s});
    if (lower) v.push_back({"ice-cream_1_" + std::to_string(lower) + "-ipad.png", x, y, s, s});
    if (upper) v.push_back({"ice-cream_2_" + std::to_string(upper) + "-ipad.png", x, y, s, s});
}

// The body is number 1 of the same picture series, so a face must be 2 or higher; 1 would just
// place the body again.
void addCustomer(std::vector<Item>& v, double x, double y, int face) {
    v.push_back({"P_A_Custmer_1_1-ipad.png", x, y});
    v.push_back({"P_A_Custmer_1_" + std::to_string(face) + "-ipad.png", x, y});
}

struct Slot {
    double standX, standY, bubbleX, bubbleY, picX, picY, meterX, meterY;
};
// One row per guest: two in front at y 120 and two further back. In every row the order picture is
// 20 left of the bubble's x and the meter 30 right of it, for example 930, 910 and 960, so move
// the three together.
const Slot kSlots[] = {{890, 120, 930, 220, 910, 235, 960, 226},
                       {180, 120, 95, 220, 75, 235, 125, 226},
                       {805, 300, 820, 420, 800, 432, 850, 423},
                       {260, 290, 250, 440, 230, 452, 280, 443}};

// Call this after addCustomer() and before the order's own picture, which has to lie on the
// bubble.
void addOrderFrame(std::vector<Item>& v, const Slot& s, int bubble) {
    v.push_back(
        {"Green_1_" + std::to_string(bubble) + "-ipad.png", s.bubbleX, s.bubbleY, 0.8, 0.8});
}

void addMeter(std::vector<Item>& v, const Slot& s) {
    // Frame first, then the bar at the same point and scale, so that the bar fills the frame's
    // well. The preview shows the whole bar, that is, a full meter.
    v.push_back({"Meter_1_1-ipad.png", s.meterX, s.meterY, 0.65, 0.65});
    v.push_back({"Meter_1_2-ipad.png", s.meterX, s.meterY, 0.65, 0.65});
}

// Each badge is its own anchor, and its label repeats that x instead of its own. The back button
// alone uses the stretch mapping.
void addHud(Scene& sc, bool candy) {
    sc.items.push_back({"BT_Back_1_1-ipad.png", 75, 705, 1, 1, 1, Mapping::Stretch});
    sc.items.push_back({"BT_Score_1_1-ipad.png", 840, 595, 1, 1, 1, Mapping::Hud, 840});
    sc.items.push_back({"BT_Coin_2_1-ipad.png", 840, 705, 1, 1, 1, Mapping::Hud, 840});
    sc.items.push_back({"Time_1_1-ipad.png", 270, 705, 1, 1, 1, Mapping::Hud, 270});
    sc.items.push_back({"BT_Target_1_1-ipad.png", 555, 705, 1, 1, 1, Mapping::Hud, 555});
    sc.labels.push_back({"1350", 910, 597, 25, pal::kWhite, 840});
    sc.labels.push_back({"1215", 920, 707, 25, pal::kWhite, 840});
    sc.labels.push_back({"02:39", 300, 707, 30, pal::kWhite, 270});
    if (candy)
        sc.labels.push_back({"12/75", 632, 707, 30, pal::kWhite, 555});
    else
        sc.labels.push_back({"12/75", 638, 707, 24, pal::kWhite, 555});
}

// alert(), intro() and wideServingDay() start from this scene, so a change here shows up in five
// of the previews.
Scene servingDay() {
    Scene sc{"layout-serving.png", "BG_Splash_1_1-ipad.jpg", {}, {}};
    auto& v = sc.items;
    v.push_back({"P_Table_1_1-ipad.png", 520, 115});
    // The centre (520, 405) is the origin for the design points in drawIceCreamMachine(). Moving
    // the machine means moving its eyes, cones and hotspots by the same amount.
    v.push_back({"Menice_1_1-ipad.png", 520, 405});
    v.push_back({"Menice_Eye_1_1-ipad.png", 518, 400});
    v.push_back({"Dustbin_1_1-ipad.png", 400, 62});
    addHud(sc, false);
    v.push_back({"50_50.png", 380, 265});
    v.push_back({"50_50.png", 400, 55, 0.8, 0.8});
    // These are the machine's three cone places: x offsets -44, 0 and 45 at y offset -186, so 405
    // - 186 = 219.
    addCone(v, 476, 219, 2, 1);
    addCone(v, 520, 219, 1, 0);
    addCone(v, 565, 219, 0, 0);
    v.push_back({"ICup_Ice-cream_1_1-ipad.png", 485, 105});
    v.push_back({"ICup_Ice-cream_1_2-ipad.png", 520, 105});
    v.push_back({"ICup_Ice-cream_1_3-ipad.png", 560, 105});
    // The two arrays are read in pairs, three to a row, and the loop's 9 must match their length.
    // The first row falls on the cream handles: 520 - 40 = 480 and 405 - 110 = 295.
    const double hx[] = {480, 523, 565, 480, 523, 565, 475, 520, 564};
    const double hy[] = {295, 295, 295, 243, 243, 243, 158, 158, 158};
    for (int i = 0; i < 9; ++i) v.push_back({"20_20.png", hx[i], hy[i]});
    const int faces[] = {2, 3, 5, 6};
    const int orders[][2] = {{1, 1}, {2, 2}, {3, 3}, {1, 3}};
    for (int k = 0; k < 4; ++k) {
        // For each guest the order of calls is the order of layers: customer, bubble, the ordered
        // cone, then the meter. The bubble number k % 3 + 1 runs 1, 2, 3, 1.
        const Slot& s = kSlots[k];
        addCustomer(v, s.standX, s.standY, faces[k]);
        addOrderFrame(v, s, k % 3 + 1);
        addCone(v, s.picX, s.picY, orders[k][0], orders[k][1]);
        addMeter(v, s);
    }
    v.push_back({"Coin_1_1-ipad.png", 735, 145});
    v.push_back({"Coin_1_1-ipad.png", 310, 145});
    v.push_back({"Information_1_1-ipad.png", 625, 475});
    return sc;
}

Scene candyDay() {
    Scene sc{"layout-candy.png", "BG_Splash_1_3-ipad.jpg", {}, {}};
    auto& v = sc.items;
    v.push_back({"P_Table_1_1-ipad.png", 520, 115});
    v.push_back({"Menice_1_2-ipad.png", 520, 405});
    v.push_back({"Menice_Eye_1_2-ipad.png", 520, 536, 0.9, 0.9});
    v.push_back({"Dustbin_1_1-ipad.png", 400, 62});
    addHud(sc, true);
    // The two large hotspots cover the cone stack and the stick jar, at offsets (-122, 28) and
    // (128, -4) from the machine's centre.
    v.push_back({"50_50.png", 398, 433});
    v.push_back({"50_50.png", 648, 401});
    v.push_back({"50_50.png", 400, 55, 0.8, 0.8});
    addCone(v, 484, 386, 3, 2);
    addCone(v, 520, 386, 2, 0);
    addCone(v, 555, 386, 0, 0);
    v.push_back({"ICup_Ice-cream_1_1-ipad.png", 489, 123, 0.9, 0.9});
    v.push_back({"ICup_Ice-cream_1_2-ipad.png", 522, 123, 0.9, 0.9});
    v.push_back({"ICup_Ice-cream_1_3-ipad.png", 555, 123, 0.9, 0.9});
    v.push_back({"Strick_1_2-ipad.png", 484, 215});
    v.push_back({"Cho_Strick_1_2-ipad.png", 522, 215});
    v.push_back({"Cho_Strick_1_3-ipad.png", 555, 215});
    // Four rows of three, read in pairs as on the serving day. The first row lies on the handles
    // (405 + 37 = 442) and the third on the chocolate pots (405 - 130 = 275).
    const double hx[] = {490, 523, 558, 485, 517, 555, 489, 520, 555, 489, 520, 555};
    const double hy[] = {442, 442, 442, 368, 368, 368, 275, 275, 275, 215, 215, 215};
    for (int i = 0; i < 12; ++i) v.push_back({"20_20.png", hx[i], hy[i]});
    for (int k = 0; k < 4; ++k) {
        const Slot& s = kSlots[k];
        addCustomer(v, s.standX, s.standY, 2 + k);
        addOrderFrame(v, s, (k + 1) % 3 + 1);
        // Guests 0 and 2 order chocolate sticks, numbers 1 and 2 from k / 2 + 1. Guests 1 and 3
        // order cones, with creams 2 and 3, and 3 and 1.
        if (k % 2 == 0)
            v.push_back(
                {"Cho_Strick_1_" + std::to_string(k / 2 + 1) + "-ipad.png", s.picX, s.picY});
        else
            addCone(v, s.picX, s.picY, k == 1 ? 2 : 3, k == 1 ? 3 : 1);
        addMeter(v, s);
    }
    return sc;
}

Scene titleScreen() {
    Scene sc{"layout-title.png", "BG_Splash_ipad.jpg", {}, {}};
    auto& v = sc.items;
    v.push_back({"Table_1_1-ipad.png", 330, 130});
    // paintTitleMachine() works out where the machine's base goes from this y of 355, so a new
    // height here has to be carried over there.
    v.push_back({"Mencine_1_1-ipad.png", 330, 355});
    v.push_back({"Mencine_1_3-ipad.png", 330, 355});
    v.push_back({"SCoin_1_1-ipad.png", 565, 170});
    v.push_back({"Dustbin_1_1-ipad.png", 186, 66});
    v.push_back({"BT_Play_1_1-ipad.png", 880, 205});
    v.push_back({"ic_launcher_-web 4.png", 100, 400, 0.85, 0.85});
    v.push_back({"ic_launcher_-web 3.png", 100, 550, 0.85, 0.85});
    v.push_back({"BT_Sound_On_1_2-ipad.png", 125, 700});
    v.push_back({"Tittle_1_1-ipad.png", 750, 565});
    v.push_back({"Custermer_1_1-ipad.png", 740, 200});
    v.push_back({"Custermer_1_3-ipad.png", 740, 200});
    v.push_back({"Custermer_1_7-ipad.png", 740, 200});
    return sc;
}

Scene machineChoice() {
    Scene sc{"layout-choose.png", "BG_Choose_Bunch_1_1-ipad.jpg", {}, {}};
    auto& v = sc.items;
    v.push_back({"Choose_Bunch_Tittle_1_1-ipad.png", 512, 720});
    v.push_back({"BT_Home_1_2-ipad.png", 75, 715});
    v.push_back({"Bunch_1_1-ipad.png", 180, 340});
    v.push_back({"Bunch_1_2-ipad.png", 515, 340});
    v.push_back({"Bunch_1_3-ipad.png", 850, 340});
    return sc;
}

Scene alert(bool won) {
    Scene sc = servingDay();
    sc.file = won ? "layout-alert-completed.png" : "layout-alert-gameover.png";
    auto& v = sc.items;
    // The black picture dims every item pushed before it, at an opacity of about 0.71; the panel
    // and buttons follow so that they stay bright. The divisor 255.0 keeps the division from being
    // done in integers, which would give 0.
    v.push_back({"BG_Black_1_1-ipad.png", 512, 384, 1, 1, 180 / 255.0});
    v.push_back(
        {won ? "BG_Alert_Level_Completed_1_1-ipad.png" : "Alert_Game_Over_1_1-ipad.png", 512, 384});
    v.push_back({won ? "BT_A_Next_1_1-ipad.png" : "BT_Restart_1_1-ipad.png", 512, 285});
    v.push_back({"BT_Home_1_1-ipad.png", 365, 185});
    v.push_back({"BT_Free_Game_1_1-ipad.png", 665, 185});
    sc.labels.push_back({won ? "1215 and Total Coins=5120" : "1215", 495, 440, 36, pal::kInk});
    sc.labels.push_back({"1350", 495, 375, 36, pal::kInk});
    return sc;
}

Scene intro() {
    Scene sc = servingDay();
    sc.file = "layout-intro.png";
    sc.items.push_back({"Alert_Text_1_7-ipad.png", 512, 384});
    // The text picture is pushed before the black one, so it lies under the dimming as well.
    sc.items.push_back({"BG_Black_1_1-ipad.png", 512, 384, 1, 1, 100 / 255.0});
    return sc;
}

Scene demo() {
    Scene sc{"layout-demo.png", "BG_Splash_1_2-ipad.jpg", {}, {}};
    auto& v = sc.items;
    v.push_back({"P_Table_1_1-ipad.png", 520, 115});
    v.push_back({"Menice_1_1-ipad.png", 520, 405});
    v.push_back({"Menice_Eye_1_3-ipad.png", 518, 400});
    v.push_back({"Dustbin_1_1-ipad.png", 400, 62});
    v.push_back({"BT_Back_1_1-ipad.png", 75, 705});
    v.push_back({"Time_1_1-ipad.png", 570, 705});
    sc.labels.push_back({"Demo Level", 600, 707, 30, pal::kInk});
    // This cone lies exactly on the machine's top stacked cone: 520 - 142 = 378 and 405 - 118 =
    // 287.
    addCone(v, 378, 287, 0, 0);
    v.push_back({"Arrow_1_2-ipad.png", 380, 405});
    v.push_back({"Arrow_1_2-ipad.png", 523, 395, 1, 1, 0.5});
    // The guest and the order repeat the numbers of kSlots[0], while the bubble and meter read
    // them from it. If that slot moves, these literals have to follow.
    addCustomer(v, 890, 120, 2);
    addOrderFrame(v, kSlots[0], 1);
    addCone(v, 910, 235, 3, 2);
    addMeter(v, kSlots[0]);
    addCone(v, 800, 162, 3, 2);
    v.push_back({"Coin_1_1-ipad.png", 735, 145});
    v.push_back({"BT_Coin_2_1-ipad.png", 840, 705});
    sc.labels.push_back({"5", 920, 707, 25});
    return sc;
}

Scene instruction() {
    Scene sc{"layout-instruction.png", "Alert_1_1-ipad.png", {}, {}};
    sc.items.push_back({"BT_Back_1_1-ipad.png", 75, 685});
    sc.items.push_back({"BT_Next_1_1-ipad.png", 945, 685});
    return sc;
}

// The serving day on a 1136 x 640 screen: the "-hd" background at its own size, items by
// their mapping, each scaled by scaleMin.
Scene wideServingDay() {
    Scene base = servingDay();
    Scene sc{"layout-serving-hd.png", "i_BG_Splash_1_1-hd.jpg", {}, {}};
    sc.width = 1136;
    sc.height = 640;
    // sx is the width ratio, about 1.109, and s the height ratio, about 0.833, which is the
    // smaller and so scales all items. The shift d, about 143.5, sends x = 520 to 576.9, its
    // stretched position, and other uniform items keep their distance from it, scaled by s.
    const double sx = 1136.0 / 1024, s = 640.0 / 768, d = (sx - s) * 520;
    for (auto it : base.items) {
        if (it.mapping == Mapping::Stretch)
            it.x *= sx;
        else if (it.mapping == Mapping::Hud)
            it.x = it.x * s + (sx - s) * it.anchor;
        else
            it.x = it.x * s + d;
        // Height needs no shift, as s is exactly 640 / 768.
        it.y *= s;
        it.sx *= s;
        it.sy *= s;
        sc.items.push_back(it);
    }
    for (auto l : base.labels) {
        l.x = l.x * s + (sx - s) * l.anchor;
        l.y *= s;
        l.size *= s;
        sc.labels.push_back(l);
    }
    return sc;
}

}  // namespace

int renderLayouts(const std::string& pack, const std::string& outDir) {
    std::map<std::string, cairo_surface_t*> cache;
    int missing = 0;
    // Each picture is loaded once and shared by all scenes. A failed load is cached as null too,
    // so a missing picture is reported and counted once, however many scenes use it.
    auto get = [&](const std::string& name) -> cairo_surface_t* {
        auto it = cache.find(name);
        if (it != cache.end()) return it->second;
        cairo_surface_t* s = loadPicture(pack + "/" + name);
        if (!s) {
            std::fprintf(stderr, "layout preview: missing %s\n", name.c_str());
            ++missing;
        }
        return cache[name] = s;
    };
    const Scene scenes[] = {titleScreen(), machineChoice(), instruction(), intro(),
                            servingDay(),  candyDay(),      alert(true),   alert(false),
                            demo(),        wideServingDay()};
    for (const auto& sc : scenes) {
        Canvas c(sc.width, sc.height);
        c.bottomLeft();
        auto cr = c.cr();
        // A missing background or item is skipped and the scene is still drawn and written; only
        // the return value tells of the gap.
        if (auto* bg = get(sc.background)) {
            const double bw = cairo_image_surface_get_width(bg);
            const double bh = cairo_image_surface_get_height(bg);
            // The background gets its own scale on each axis, so it fills the window even if its
            // proportions differ.
            placePicture(cr, bg, sc.width / 2.0, sc.height / 2.0, sc.width / bw, sc.height / bh);
        }
        for (const auto& it : sc.items)
            if (auto* p = get(it.picture))
                placePicture(cr, p, it.x, it.y, it.sx, it.sy, it.opacity);
        for (const auto& l : sc.labels)
            text(cr, l.text, l.x, l.y, {.size = l.size, .fill = l.colour});
        c.writePng(outDir + "/" + sc.file);
    }
    // The surfaces belong to the cache and serve several scenes, so they are released only after
    // the last one; null entries mark failed loads.
    for (auto& [name, s] : cache)
        if (s) cairo_surface_destroy(s);
    std::printf("layout previews: %zu scenes in %s\n", std::size(scenes), outDir.c_str());
    return missing == 0 ? 0 : 1;
}

}  // namespace gen
