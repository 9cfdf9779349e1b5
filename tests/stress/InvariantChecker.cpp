/*
 * Checks one frame of a scripted game and returns the first broken rule as text. The trace comes
 * first: messages, then scene lines, which move the remembered running and incoming scenes along;
 * stored totals and the serving layer's state follow. An early return skips the later checks and
 * leaves their remembered values as they were.
 */
#include "InvariantChecker.h"

#include <array>
#include <string_view>

#include "NavigationRules.h"
#include "game/candy/Screen2.h"
#include "game/shell/Progress.h"
#include "tests/game/serving/ServingTestSupport.h"

using namespace engine;

namespace stress {

namespace {

constexpr int kConeDragCodes = 6;
constexpr int kCandyDragCodes = 12;

// Counts the nodes named customerBody1..4 and finds meterBar1..4 in one walk.
struct SlotNodes {
    std::array<int, kSlotCount> bodies{};
    std::array<bool, kSlotCount> meters{};
};

// The slot a numbered name "<family>K" refers to, or 0.
int slotOf(const std::string& name, std::string_view family) {
    // One digit must follow the family: "meterBar3" gives 3, while "meterBar12" is too long and
    // gives 0.
    if (name.size() != family.size() + 1 || name.compare(0, family.size(), family) != 0) return 0;
    int k = name.back() - '0';
    return k >= 1 && k <= kSlotCount ? k : 0;
}

void walk(const Node& n, SlotNodes& out) {
    const std::string& name = n.name();
    if (int k = slotOf(name, "customerBody")) ++out.bodies[k - 1];
    if (int k = slotOf(name, "meterBar")) out.meters[k - 1] = true;
    for (const auto& c : n.children()) walk(*c, out);
}

}  // namespace

std::string InvariantChecker::afterFrame(ScriptedGame& game, const std::vector<TraceEvent>& trace) {
    // Counts only grow from 0: a minus before a digit is a wrapped or damaged count shown.
    for (const TraceEvent& e : trace) {
        // The minus must touch the digit: "Coins=-5" is caught, "- 5" is not.
        if (e.kind != "message") continue;
        for (std::size_t i = 0; i + 1 < e.text.size(); ++i)
            if (e.text[i] == '-' && e.text[i + 1] >= '0' && e.text[i + 1] <= '9')
                return "a message shows a negative count: " + e.text;
    }
    // Taken in trace order, because each accepted line sets the scene the next one is judged from.
    for (const TraceEvent& e : trace) {
        if (e.kind != "scene" && e.kind != "transition") continue;
        if (std::string why = sceneLine(game, e); !why.empty()) return why;
    }
    if (std::string why = storedTotals(game); !why.empty()) return why;
    return servingState(game);
}

std::string InvariantChecker::sceneLine(ScriptedGame& game, const TraceEvent& e) {
    const std::string& to = e.text;
    if (e.kind == "scene" && !incoming_.empty() && to == incoming_) {
        // The slide that started with the transition line has ended.
        running_ = to;
        // The change was judged and counted at its transition line, so it is not counted again
        // here.
        incoming_.clear();
        return "";
    }
    // While a scene slides in, the change may come from either scene.
    std::string from = running_;
    // The running scene is tried first. With ChooseBunch running and Instruction sliding in, a
    // change that ChooseBunch does not allow is judged as one from Instruction.
    if (!changeAllowed(from, to) && !incoming_.empty() && changeAllowed(incoming_, to))
        from = incoming_;
    if (!changeAllowed(from, to)) return "scene change " + running_ + " -> " + to;
    if (std::string why = destinationMismatch(from, to, game.eng().store()); !why.empty())
        return why;
    ++changes_[from + " -> " + to];
    if (e.kind == "transition") {
        incoming_ = to;
    } else {
        running_ = to;
        incoming_.clear();
    }
    // Makes servingState take a new starting count, even if the next layer is allocated at the old
    // one's address.
    servingLayer_ = nullptr;
    return "";
}

std::string InvariantChecker::storedTotals(ScriptedGame& game) {
    const SettingsStore& store = game.eng().store();
    std::int32_t coins = store.getInt(progress::kValueCoin);
    std::int32_t score = store.getInt(progress::kScoreValue);
    std::string why;
    // The first reading has nothing to compare with and only sets the baseline. If both totals
    // fell, the coins are named.
    if (totalsSeen_ && coins < lastCoins_)
        why =
            "stored coins fell from " + std::to_string(lastCoins_) + " to " + std::to_string(coins);
    else if (totalsSeen_ && score < lastScore_)
        why =
            "stored score fell from " + std::to_string(lastScore_) + " to " + std::to_string(score);
    // Stored even after a fall, so the next frame compares with the lower value and the same fall
    // is not reported twice.
    totalsSeen_ = true;
    lastCoins_ = coins;
    lastScore_ = score;
    return why;
}

std::string InvariantChecker::servingState(ScriptedGame& game) {
    auto* s = dynamic_cast<ServingScene*>(game.layer());
    if (!s) return "";
    // A layer not seen before starts from its present count, which may differ from the last
    // layer's.
    if (s != servingLayer_) {
        servingLayer_ = s;
        lastServed_ = ServingTestAccess::servedCount(*s);
    }
    int drag = ServingTestAccess::dragCode(*s);
    // Screen2 is the one serving scene allowed the codes 7 to 12.
    int most = dynamic_cast<Screen2*>(s) ? kCandyDragCodes : kConeDragCodes;
    if (drag < 0 || drag > most)
        return "dragCode " + std::to_string(drag) + " outside 0.." + std::to_string(most);
    int served = ServingTestAccess::servedCount(*s);
    if (served < lastServed_)
        return "served count fell from " + std::to_string(lastServed_) + " to " +
               std::to_string(served);
    // Not reached after a fall, so a lower count keeps being reported, unlike the stored totals.
    lastServed_ = served;

    SlotNodes nodes;
    walk(*game.eng().director().runningScene(), nodes);
    for (int k = 1; k <= kSlotCount; ++k) {
        if (nodes.bodies[k - 1] > 1)
            return std::to_string(nodes.bodies[k - 1]) + " customers in slot " + std::to_string(k);
        const SlotState& slot = ServingTestAccess::slot(*s, k);
        // An active order needs both the named node in the scene and the layer's own meterBar
        // entry; losing either breaks the rule.
        if (slot.orderActive &&
            (!nodes.meters[k - 1] || !ServingTestAccess::pictures(*s).slot(k).meterBar))
            return "active order in slot " + std::to_string(k) + " without its meter";
    }
    return "";
}

}  // namespace stress
