// Local-storage items to settings and back; only changed keys are written at each set.
#include "engine/web/WebSettingsStore.h"

#include <charconv>

#include "engine/services/Log.h"

namespace engine::web {

// Values travel as tagged text. The constructor decodes each item into both values_ and stored_,
// and persist later encodes and writes the entries where the two maps differ. Failed reads and
// writes meet in noteRefused, which calls the notice at most once, whether the failure or
// setRefusalNotice comes first.
std::string encodeStorageValue(const SettingValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "bool:true" : "bool:false";
    return "int:" + std::to_string(std::get<std::int32_t>(value));
}

std::optional<SettingValue> decodeStorageValue(std::string_view text) {
    if (text == "bool:true") return SettingValue{true};
    if (text == "bool:false") return SettingValue{false};
    constexpr std::string_view kInt = "int:";
    if (text.substr(0, kInt.size()) != kInt) return std::nullopt;
    std::string_view digits = text.substr(kInt.size());
    // Decimal only, as the store writes it: no '+', no spaces, no leading zeros to guess at.
    if (digits.empty() || digits.front() == '+') return std::nullopt;
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // "int:2147483648" overflows and sets ec; "int:12x" parses 12 but leaves end short of the
    // text's end.
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    // Encoding again must give the same text: "int:007" parses as 7, encodes as "int:7" and is
    // refused, as is "int:-0".
    if (encodeStorageValue(v) != text) return std::nullopt;
    return SettingValue{v};
}

WebSettingsStore::WebSettingsStore(StorageArea& area) : area_(area) {
    const std::string prefix(kStoragePrefix);
    auto items = area_.items(prefix);
    if (!items) {
        readable_ = false;
        // Set directly, as no notice can be installed yet; setRefusalNotice reports it later.
        refused_ = true;
        debuglog::write("store",
                        "local storage cannot be read; progress is kept until the "
                        "page closes only");
        return;
    }
    for (const auto& [name, text] : *items) {
        // A name shorter than the prefix would make substr throw, so it is skipped first.
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        std::string key = name.substr(prefix.size());
        std::optional<SettingValue> v = decodeStorageValue(text);
        if (!isValidKey(key) || !v) {
            debuglog::write("store", "ignored a damaged storage item (%zu characters)",
                            name.size());
            continue;
        }
        values_[key] = *v;
        // Equal entries in both maps keep the first persist from rewriting what was just read.
        stored_[key] = *v;
    }
}

void WebSettingsStore::setRefusalNotice(std::function<void()> notice) {
    notice_ = std::move(notice);
    if (refused_) noteRefused();
}

void WebSettingsStore::noteRefused() {
    refused_ = true;
    if (noticed_ || !notice_) return;
    // Set before the call, so a notice that itself causes a set cannot be called again from
    // within.
    noticed_ = true;
    notice_();
}

void WebSettingsStore::persist() {
    if (!readable_) {
        noteRefused();
        return;
    }
    for (const auto& [key, value] : values_) {
        auto it = stored_.find(key);
        if (it != stored_.end() && it->second == value) continue;
        if (area_.setItem(std::string(kStoragePrefix) + key, encodeStorageValue(value))) {
            // Updated on success alone: a refused value still differs from stored_, so the next
            // persist retries it. Clearing failing_ lets a later failure of this key be logged
            // anew.
            stored_[key] = value;
            failing_.erase(key);
        } else {
            if (!failing_[key]) {
                failing_[key] = true;
                debuglog::write("store", "could not save %s in local storage", key.c_str());
            }
            noteRefused();
        }
    }
}

}  // namespace engine::web
