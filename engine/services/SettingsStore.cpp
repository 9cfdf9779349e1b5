// The store's shared behaviour: typed reads where the other type counts as absent, key checks,
// and one trace line per set or flush.
#include "engine/services/SettingsStore.h"

#include <string>

#include "engine/base/Trace.h"
#include "engine/services/Log.h"

namespace engine {

namespace {
// A refused key may hold anything; only printable ASCII reaches the log, so it stays one line.
std::string printable(const std::string& key) {
    std::string out = key.substr(0, SettingsStore::kMaxKeyLength);
    for (char& c : out)
        if (c < 0x20 || c > 0x7e) c = '?';
    return out;
}
}  // namespace

// Plain range comparisons keep the answer independent of the locale, which isalnum would not.
// Space and newline, the separators of the file format, are among the refused characters.
bool SettingsStore::isValidKey(const std::string& key) {
    if (key.empty() || key.size() > kMaxKeyLength) return false;
    for (char c : key) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

bool SettingsStore::getBool(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    // get_if gives null when the key holds an int, which then reads as false like an absent key.
    const bool* value = std::get_if<bool>(&it->second);
    return value != nullptr && *value;
}

std::int32_t SettingsStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const std::int32_t* value = std::get_if<std::int32_t>(&it->second);
    return value != nullptr ? *value : 0;
}

void SettingsStore::setBool(const std::string& key, bool value) {
    set(key, value);
}

void SettingsStore::setInt(const std::string& key, std::int32_t value) {
    set(key, value);
}

void SettingsStore::set(const std::string& key, SettingValue value) {
    if (!isValidKey(key)) {
        debuglog::write("store",
                        "refused key \"%s\" (length %zu): keys are 1 to %zu of A-Z a-z 0-9 _ - .",
                        printable(key).c_str(), key.size(), kMaxKeyLength);
        return;
    }
    std::string text = key + "=";
    if (const bool* b = std::get_if<bool>(&value))
        text += *b ? "true" : "false";
    else
        text += std::to_string(std::get<std::int32_t>(value));
    // Replaces the type along with the value, so a bool key set as an int reads false through
    // getBool from then on.
    values_[key] = value;
    trace("store", text);
    // Inside a batch the change is only marked; the destructor of the outermost Batch calls
    // persist once for all of them.
    if (batches_ > 0)
        unsaved_ = true;
    else
        persist();
}

// Writes the trace line only; it neither calls persist nor ends an open batch.
void SettingsStore::flush() {
    trace("store", "flush");
}

// Unlike getBool and getInt, tells an absent key from a stored false or 0.
std::optional<SettingValue> SettingsStore::find(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

}  // namespace engine
