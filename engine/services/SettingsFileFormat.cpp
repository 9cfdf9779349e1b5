// Writes and strictly reads the settings file's text; any deviation is an error naming its line.
#include "engine/services/SettingsFileFormat.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace engine::settingsfile {

namespace {

// These three constants change together: encode writes kHeader and decode demands it whole, while
// namesNewerVersion matches only kMagic and compares the number behind it with kVersion.
constexpr std::string_view kMagic = "gelarion-settings ";
constexpr std::uint64_t kVersion = 1;
constexpr std::string_view kHeader = "gelarion-settings 1";

// A first line "gelarion-settings N" with N a later version than ours, however large.
bool namesNewerVersion(std::string_view text) {
    if (!text.starts_with(kMagic)) return false;
    std::string_view rest = text.substr(kMagic.size());
    std::string_view digits = rest.substr(0, rest.find('\n'));
    // Without a newline, find gives npos and digits takes all of rest, so equal sizes mean the
    // first line was cut short and its number cannot be relied on.
    if (digits.empty() || digits.size() == rest.size()) return false;  // no whole first line
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    // "0" or "02" is not a version number, so such a header falls through to decode's ordinary
    // header error.
    if (digits.front() == '0') return false;
    std::uint64_t version = 0;
    auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), version);
    // from_chars leaves version at 0 when the number overflows 64 bits, so that case has to be
    // tested by its error code to count as newer.
    return parsed.ec == std::errc::result_out_of_range || version > kVersion;
}

// Splits on single spaces; an empty field (double or edge space) makes the line malformed.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        std::size_t space = line.find(' ', start);
        // At the last field space is npos and substr clamps the huge length to the end of the
        // line. "int  5" gives "int", "" and "5": three fields, the empty one then refused as a
        // key.
        out.push_back(line.substr(start, space - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return out;
}

// from_chars stops at the first character it cannot use and still reports success, so "12x" would
// read as 12; text left over is turned into invalid_argument here.
template <typename Int>
std::from_chars_result parseDecimal(std::string_view text, Int& out) {
    auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    if (result.ec == std::errc{} && result.ptr != text.data() + text.size())
        result.ec = std::errc::invalid_argument;
    return result;
}

std::string atLine(std::size_t number, const std::string& what) {
    return "line " + std::to_string(number) + ": " + what;
}

}  // namespace

// Keys are written without escaping, so they must already satisfy isValidKey. The map supplies the
// sorted order: a=true and b=-3 become "bool a true", "int b -3" and "end 2" under the header.
std::string encode(const Values& values) {
    std::string out(kHeader);
    out += '\n';
    for (const auto& [key, value] : values) {
        if (const bool* b = std::get_if<bool>(&value))
            out += "bool " + key + (*b ? " true\n" : " false\n");
        else
            out += "int " + key + " " + std::to_string(std::get<std::int32_t>(value)) + "\n";
    }
    out += "end " + std::to_string(values.size()) + "\n";
    return out;
}

Decoded decode(std::string_view text) {
    Decoded result;
    // Clears the entries read so far, so an error never comes with half a file's values. It
    // returns a copy, while result itself keeps the error too.
    auto fail = [&result](std::string error) {
        result.values.clear();
        result.error = std::move(error);
        return result;
    };
    if (text.empty()) return fail("empty file");
    // Tested ahead of the size limit and the exact header, either of which would report a newer
    // file as damage.
    if (namesNewerVersion(text)) {
        fail("written by a newer format version: " + std::string(text.substr(0, text.find('\n'))));
        // Set on result after fail has filled in its error; the copy fail returned is dropped.
        result.newer = true;
        return result;
    }
    if (text.size() > kMaxFileBytes)
        return fail("larger than the limit of " + std::to_string(kMaxFileBytes) + " bytes");
    std::string header = std::string(kHeader) + "\n";
    if (!text.starts_with(header)) {
        // The test is reversed on purpose: a text such as "gelarion-set", or the header lacking
        // only its newline, is the beginning of the header and so counts as cut off.
        if (std::string_view(header).starts_with(text))
            return fail("truncated: the header is unfinished");
        return fail(atLine(1, "not a settings file header"));
    }
    // The loop below relies on this: every find then meets a newline, so eol is never npos and pos
    // cannot wrap back to 0.
    if (text.back() != '\n') return fail("truncated: the last line is unfinished");

    std::size_t number = 0;
    bool ended = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++number;
        // Comes before any parsing, so even an empty line after the end line is refused.
        if (ended) return fail(atLine(number, "data after the end line"));
        if (number == 1) continue;  // the header, checked above
        auto parts = fields(line);
        if (parts.size() == 2 && parts[0] == "end") {
            std::size_t count = 0;
            if (parseDecimal(parts[1], count).ec != std::errc{})
                return fail(atLine(number, "malformed end line"));
            // Catches whole lines lost from the middle, which leave every remaining line well
            // formed: "end 3" after two entries fails.
            if (count != result.values.size())
                return fail(atLine(number, "end line counts " + std::to_string(count) +
                                               " entries, found " +
                                               std::to_string(result.values.size())));
            ended = true;
            continue;
        }
        if (parts.size() != 3) return fail(atLine(number, "malformed entry"));
        std::string key(parts[1]);
        if (!SettingsStore::isValidKey(key)) return fail(atLine(number, "invalid key"));
        // emplace would silently keep the first value, so a repeated key is refused before it gets
        // there.
        if (result.values.count(key) != 0) return fail(atLine(number, "duplicate key " + key));
        if (parts[0] == "bool") {
            if (parts[2] != "true" && parts[2] != "false")
                return fail(atLine(number, "bool value is not true or false"));
            result.values.emplace(key, parts[2] == "true");
        } else if (parts[0] == "int") {
            std::int32_t value = 0;
            auto parsed = parseDecimal(parts[2], value);
            // 2147483648 ends here, while "1.5" or "abc" gets the message below.
            if (parsed.ec == std::errc::result_out_of_range)
                return fail(atLine(number, "int value out of 32-bit range"));
            if (parsed.ec != std::errc{})
                return fail(atLine(number, "int value is not a decimal number"));
            result.values.emplace(key, value);
        } else {
            return fail(atLine(number, "unknown type"));
        }
    }
    // A file cut exactly between two lines passes the newline check above; only the absent end
    // line gives it away.
    if (!ended) return fail("truncated: no end line");
    return result;
}

}  // namespace engine::settingsfile
