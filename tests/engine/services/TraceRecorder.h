// Test helper: records every trace line ("kind text") while alive, then puts the previous sink
// back. Lines may arrive from other threads.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Trace.h"

namespace engine::testing {

class TraceRecorder {
  public:
    TraceRecorder()
        : previous_(setTraceSink([this](std::string_view kind, std::string_view text) {
              std::lock_guard lock(mutex_);
              lines_.push_back(std::string(kind) + " " + std::string(text));
          })) {}
    ~TraceRecorder() { setTraceSink(std::move(previous_)); }
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // The texts of one kind only, in order.
    std::vector<std::string> texts(std::string_view kind) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        std::string prefix = std::string(kind) + " ";
        for (const auto& line : lines_)
            if (line.starts_with(prefix)) out.push_back(line.substr(prefix.size()));
        return out;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    TraceSink previous_;
};

}  // namespace engine::testing
