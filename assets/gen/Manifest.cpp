// Reads assets/manifest.tsv: tab-separated rows, '#' comments, families with their members.
#include "assets/gen/Manifest.h"

#include <charconv>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace gen {

namespace {

// Cuts a line at each tab and keeps empty fields, so n tabs give n + 1 columns and a blank cell
// does not shift the ones after it.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out;
    std::string::size_type start = 0;
    while (true) {
        auto tab = line.find('\t', start);
        // For the last field tab is npos, so the count is huge and substr clamps it to the end of
        // the line.
        out.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return out;
}

// The number must fill the whole string: from_chars takes neither leading spaces nor a plus sign,
// and the end check turns away "12a". Empty or out-of-range text gives nullopt too, while "-3"
// parses.
std::optional<int> toInt(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> toDouble(const std::string& s) {
    if (s.empty()) return std::nullopt;
    std::size_t used = 0;
    try {
        double v = std::stod(s, &used);
        // stod stops quietly at the first character it can't use, so "0.5s" would pass as 0.5
        // without this check.
        if (used != s.size()) return std::nullopt;
        return v;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<AssetKind> kindFrom(const std::string& s) {
    if (s == "png") return AssetKind::Png;
    if (s == "jpg") return AssetKind::Jpg;
    if (s == "mp3") return AssetKind::Mp3;
    if (s == "plist") return AssetKind::Plist;
    if (s == "otf") return AssetKind::Otf;
    if (s == "family") return AssetKind::Family;
    if (s == "set") return AssetKind::Set;
    return std::nullopt;
}

// Since this never returns, callers can dereference an optional right after the check that calls
// it.
[[noreturn]] void fail(const std::string& file, int line, const std::string& what) {
    throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

}  // namespace

// Text that isn't a whole integer also counts as 0, such as a sound's "0.1-0.5".
int ManifestRow::variant() const {
    if (param == "-" || param.empty()) return 0;
    return toInt(param).value_or(0);
}

// Linear search over rows only, so families and sets are not found. The pointer is into the vector
// and goes stale once rows grows or the Manifest is gone.
const ManifestRow* Manifest::find(const std::string& name) const {
    for (const auto& r : rows)
        if (r.name == name) return &r;
    return nullptr;
}

// The inverse of kindFrom; a new kind needs its spelling in both.
const char* kindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Png:
            return "png";
        case AssetKind::Jpg:
            return "jpg";
        case AssetKind::Mp3:
            return "mp3";
        case AssetKind::Plist:
            return "plist";
        case AssetKind::Otf:
            return "otf";
        case AssetKind::Family:
            return "family";
        case AssetKind::Set:
            return "set";
    }
    return "?";
}

std::optional<std::vector<int>> parseMembers(const std::string& text) {
    std::vector<int> out;
    auto dash = text.find('-');
    // A dash means a range only when there is no comma. "1-3" gives 1, 2, 3 with both ends
    // included; "1-3,5" falls through to the list loop, where toInt rejects "1-3".
    if (dash != std::string::npos && text.find(',') == std::string::npos) {
        auto a = toInt(text.substr(0, dash)), b = toInt(text.substr(dash + 1));
        if (!a || !b || *a > *b) return std::nullopt;
        for (int i = *a; i <= *b; ++i) out.push_back(i);
        return out;
    }
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, ',')) {
        auto v = toInt(part);
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    // Empty text never enters the loop, so it is refused here.
    if (out.empty()) return std::nullopt;
    return out;
}

std::optional<SecondsRange> parseSecondsRange(const std::string& text) {
    auto dash = text.find('-');
    if (dash == std::string::npos) return std::nullopt;
    auto a = toDouble(text.substr(0, dash)), b = toDouble(text.substr(dash + 1));
    if (!a || !b || *a < 0 || *a > *b) return std::nullopt;
    return SecondsRange{*a, *b};
}

// "Coin_%d.png" with 3 gives "Coin_3.png". A pattern without "%d" comes back unchanged.
std::string expandFamily(const std::string& pattern, int n) {
    auto at = pattern.find("%d");
    if (at == std::string::npos) return pattern;
    return pattern.substr(0, at) + std::to_string(n) + pattern.substr(at + 2);
}

// Each row passes the shared column checks, then goes to exactly one of sets, families or rows.
// The first bad row throws, so no partly filled Manifest is returned.
Manifest parseManifest(const std::string& text, const std::string& file) {
    Manifest m;
    // The default set is the root, folder "" and scale 1. It goes in before any row is read, so it
    // stays at index 0.
    m.sets.push_back({});
    std::set<std::string> seen;
    std::stringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Counted before blanks and comments are skipped, so messages give the real line in the
        // file.
        ++lineNo;
        // getline leaves the '\r' of a CRLF ending, which would stick to the last column and make
        // a blank line look filled.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        auto cols = splitTabs(line);
        if (cols.size() < 5) fail(file, lineNo, "expected at least 5 tab-separated columns");
        ManifestRow row;
        row.line = lineNo;
        row.name = cols[0];
        auto kind = kindFrom(cols[1]);
        if (!kind) fail(file, lineNo, "unknown kind '" + cols[1] + "' for " + row.name);
        row.kind = *kind;
        row.maker = cols[3];
        row.param = cols[4];
        if (cols.size() > 5) row.note = cols[5];
        if (row.name.empty()) fail(file, lineNo, "empty name");
        if (row.isPicture()) {
            auto x = cols[2].find('x');
            // "40x90" splits into 40 and 90. "40x90x2" fails because toInt refuses "90x2".
            auto w = x == std::string::npos ? std::nullopt : toInt(cols[2].substr(0, x));
            auto h = x == std::string::npos ? std::nullopt : toInt(cols[2].substr(x + 1));
            if (!w || !h || *w <= 0 || *h <= 0)
                fail(file, lineNo, "picture " + row.name + " needs a size like 40x90");
            row.width = *w;
            row.height = *h;
        } else if (cols[2] != "-") {
            fail(file, lineNo, row.name + " is not a picture; its size column must be '-'");
        }
        if (row.kind == AssetKind::Set) {
            auto scale = toInt(row.param);
            // The name becomes a folder prefix in PictureSet::name, so separators and dots are
            // barred, which also rules out "..".
            if (row.name.find_first_of("/\\.") != std::string::npos || !scale || *scale < 2 ||
                *scale > 4)
                fail(file, lineNo,
                     "set " + row.name + " needs a plain folder name and a scale from 2 to 4");
            for (const PictureSet& other : m.sets)
                if (other.folder == row.name || other.scale == *scale)
                    fail(file, lineNo, "set " + row.name + " repeats a folder or a scale");
            // Set folders share one name space with the files in rows, so neither can repeat the
            // other.
            if (!seen.insert(row.name).second) fail(file, lineNo, "duplicate name " + row.name);
            m.sets.push_back({row.name, *scale, lineNo});
            continue;
        }
        if (row.kind == AssetKind::Family) {
            // The member list is parsed only to validate it; the row keeps param as text, and
            // users call parseMembers again.
            if (row.name.find("%d") == std::string::npos || !parseMembers(row.param))
                fail(file, lineNo, "family " + row.name + " needs a %d pattern and members");
            m.families.push_back(row);
            continue;
        }
        if (row.kind == AssetKind::Mp3 && !parseSecondsRange(row.param))
            fail(file, lineNo, "sound " + row.name + " needs a length range like 0.1-0.5");
        if (!seen.insert(row.name).second) fail(file, lineNo, "duplicate name " + row.name);
        m.rows.push_back(row);
    }
    return m;
}

// Binary mode passes the bytes on unchanged, leaving line endings to parseManifest. An empty file
// gives a Manifest holding just the root set.
Manifest readManifest(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read manifest " + path);
    std::stringstream ss;
    ss << f.rdbuf();
    return parseManifest(ss.str(), path);
}

}  // namespace gen
