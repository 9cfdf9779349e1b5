// The desktop message box: messages queue up and the overlay shows the oldest one as an in-game
// dialog until its OK button is pressed. Nothing blocks; the game runs on underneath.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/MessageBox.h"

namespace engine::sdl {

class SdlMessageBox : public MessageBoxService {
  public:
    struct Message {
        std::string title, text;
        std::uint64_t serial = 0;  // unique per message, from 1
    };

    // The message on screen, or null.
    const Message* front() const { return queue_.empty() ? nullptr : &queue_.front(); }
    std::size_t pending() const { return queue_.size(); }
    // Closes the message on screen; the next one, if any, takes its place.
    void dismiss() {
        if (!queue_.empty()) queue_.pop_front();
    }

  protected:
    void onShow(const std::string& text, const std::string& title) override {
        queue_.push_back({title, text, ++serial_});
    }

  private:
    std::deque<Message> queue_;
    std::uint64_t serial_ = 0;
};

}  // namespace engine::sdl
