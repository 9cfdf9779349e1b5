// The browser's message box: an in-page dialog with an OK button (js/overlays.js). Messages
// queue up; nothing blocks and the game runs on underneath.
#pragma once

#include "engine/core/MessageBox.h"

namespace engine::web {

class WebMessageBox : public MessageBoxService {
  protected:
    void onShow(const std::string& text, const std::string& title) override;
};

}  // namespace engine::web
