// Shared by the menu tests: an installed game's store, opening a menu scene directly, and
// reading the trace by time (virtual seconds, as the trace prints them).
#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../GameTestSupport.h"
#include "engine/base/Trace.h"
#include "engine/core/Menu.h"
#include "engine/core/ParticleSystem.h"
#include "engine/core/Sprite.h"
#include "game/shell/SceneManager.h"

namespace menutest {

inline constexpr const char* kMusic = "BG_Plumwick_2015_Cup.mp3";
inline constexpr const char* kClick = "buttonclick12.mp3";

class MenuTest : public gametest::GameTest {
  protected:
    void TearDown() override {
        if (watching_) engine::setTraceSink(gameSink_);
    }

    // Runs fn whenever the game reports the trace line "KIND TEXT", from inside the code that
    // reports it: a look at the scene in the middle of a handler, before its change applies.
    // After boot().
    void whenTraced(std::string kind, std::string text, std::function<void()> fn) {
        watching_ = true;
        gameSink_ =
            engine::setTraceSink([this, kind, text, fn](std::string_view k, std::string_view t) {
                if (gameSink_) gameSink_(k, t);
                if (k == kind && t == text) fn();
            });
    }

    // A store as a game that has run before leaves it: launch and title defaults written.
    void presetInstalled(int coins = 0, int day = 1) {
        store().setBool("IsFirstTime", true);
        store().setInt("valuecoin", coins);
        store().setInt("M1_DayNumber", day);
        store().setInt("M2_DayNumber", 16);
        store().setInt("IsFirstAttttttt", 1);
        store().setBool("SoundOn", true);
    }

    // Boots, then opens the machine choice; returns when it runs. Its set-up runs at the
    // call, so its timeline counts from openedAt, one frame before it shows.
    void openChooseBunch(engine::Size window = {1024, 768}) {
        boot(window);
        openedAt = now();
        SceneManager::OnChooseBunch();
        frames(1);
        ASSERT_EQ(sceneName(), "ChooseBunch");
    }
    // Runs frames until `s` seconds after openedAt.
    void untilOpenedPlus(double s) { seconds(openedAt + s - now()); }
    double openedAt = 0;

  private:
    bool watching_ = false;
    engine::TraceSink gameSink_;

  protected:
    // Boots, then slides the instruction page in and waits until it runs.
    void openInstruction(engine::Size window = {1024, 768}) {
        boot(window);
        SceneManager::OnInstruction();
        frames(1);
        seconds(0.5);
        ASSERT_EQ(sceneName(), "Instruction");
    }

    // "KIND TEXT" of every trace line from index `from` on, without the time.
    std::vector<std::string> linesFrom(std::size_t from) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < trace().size(); ++i)
            out.push_back(trace()[i].substr(trace()[i].find(' ') + 1));
        return out;
    }

    // Of those, the lines of the given kinds, in order.
    std::vector<std::string> linesOf(const std::vector<std::string>& kinds,
                                     std::size_t from = 0) const {
        std::vector<std::string> out;
        for (const std::string& l : linesFrom(from))
            for (const std::string& k : kinds)
                if (l == k || l.rfind(k + " ", 0) == 0) out.push_back(l);
        return out;
    }

    // The times of the trace lines "KIND TEXT", in order.
    std::vector<double> timesOf(const std::string& kind, const std::string& text) const {
        std::vector<double> out;
        const std::string want = kind + " " + text;
        for (const std::string& l : trace()) {
            auto sp = l.find(' ');
            if (l.substr(sp + 1) == want) out.push_back(std::strtod(l.c_str(), nullptr));
        }
        return out;
    }

    int count(const std::string& kind, const std::string& text) const {
        return static_cast<int>(timesOf(kind, text).size());
    }

    engine::Sprite* sprite(const std::string& name) { return nodeAs<engine::Sprite>(name); }
    engine::ImageButton* button(const std::string& name) {
        return nodeAs<engine::ImageButton>(name);
    }

    // Every direct child of the scene's layer with this name, oldest first.
    std::vector<engine::Node*> childrenNamed(const std::string& name) {
        std::vector<engine::Node*> out;
        if (!layer()) return out;
        for (engine::Node* c : layer()->children())
            if (c->name() == name) out.push_back(c);
        return out;
    }
};

}  // namespace menutest
