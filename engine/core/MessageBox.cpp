/*
 * Traces a message first, then passes it to the backend's hook.
 */
#include "engine/core/MessageBox.h"

#include "engine/base/Trace.h"

namespace engine {

void MessageBoxService::show(const std::string& text, const std::string& title) {
    trace("message", title + " | " + text);
    onShow(text, title);
}

}  // namespace engine
