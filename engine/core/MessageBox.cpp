#include "engine/core/MessageBox.h"

#include "engine/core/Trace.h"

namespace engine {

void MessageBoxService::show(const std::string& text, const std::string& title) {
    trace("message", title + " | " + text);
    onShow(text, title);
}

}  // namespace engine
