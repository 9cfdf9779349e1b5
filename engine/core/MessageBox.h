// The platform's message box (text and title). Shown without blocking: the game goes on while
// it is up. Every message is traced as "TITLE | TEXT"; a backend overrides the hook to show it.
#pragma once

#include <string>

namespace engine {

class MessageBoxService {
  public:
    virtual ~MessageBoxService() = default;
    void show(const std::string& text, const std::string& title);

  protected:
    virtual void onShow(const std::string& /*text*/, const std::string& /*title*/) {}
};

}  // namespace engine
