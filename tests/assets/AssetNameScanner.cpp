// A small C++ lexer, just enough to find string literals reliably, and the family expansion.
#include "AssetNameScanner.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace assetscan {

namespace {

// strchr also matches the terminating NUL of the set, so a NUL character has to be ruled out
// first.
bool oneOf(const char* set, char c) {
    return c != '\0' && std::strchr(set, c) != nullptr;
}

const char* const kExtensions[] = {".png", ".jpg", ".mp3", ".plist", ".otf"};

bool endsWithAssetExtension(const std::string& s) {
    std::string lower = s;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* ext : kExtensions) {
        const std::string e = ext;
        // The strict size test refuses a bare ".png": a name needs at least one character before
        // its extension.
        if (lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0)
            return true;
    }
    return false;
}

// Single forward pass over one text. Each reading helper either consumes its whole token and
// returns true, or returns false with the position unmoved, so run() can try them in turn at the
// same character. The position is not reset, so an instance serves for one run().
class Lexer {
  public:
    Lexer(const std::string& text, const std::string& file) : s_(text), file_(file) {}

    std::vector<FoundName> run() {
        std::vector<FoundName> out;
        // Spaces and comments do not clear this flag, which is why literals parted by a comment or
        // line break still join; any other token ends the run and flushes it.
        bool joining = false;  // the previous token was a string literal
        FoundName current;
        while (i_ < s_.size()) {
            if (skipSpaceAndComments()) continue;
            std::string value;
            // Taken before readString() moves line_, so a raw string spanning lines is reported
            // where it starts.
            int line = line_;
            if (readString(value)) {
                if (joining) {
                    current.literal += value;
                } else {
                    current = {value, file_, line};
                    joining = true;
                }
                continue;
            }
            if (joining) flush(current, out);
            joining = false;
            if (!skipCharLiteral()) advance();
        }
        // A literal at the very end of the text has no following token to flush it.
        if (joining) flush(current, out);
        return out;
    }

  private:
    static void flush(const FoundName& f, std::vector<FoundName>& out) {
        // The extension is tested on the joined text: "Alert_Text_1_" alone would fail, but joined
        // with "%d-ipad.png" it passes.
        if (endsWithAssetExtension(f.literal)) out.push_back(f);
    }

    // Gives NUL past the end, so looking ahead needs no bounds check at the call.
    char at(size_t k) const { return k < s_.size() ? s_[k] : '\0'; }
    // The one place that moves i_, so line_ also counts the newlines inside comments and raw
    // strings. It stops at the end of the text, whatever n is.
    void advance(size_t n = 1) {
        for (size_t k = 0; k < n && i_ < s_.size(); ++k)
            if (s_[i_++] == '\n') ++line_;
    }

    bool skipSpaceAndComments() {
        char c = at(i_);
        if (std::isspace(static_cast<unsigned char>(c))) {
            advance();
            return true;
        }
        if (c == '/' && at(i_ + 1) == '/') {
            while (i_ < s_.size() && s_[i_] != '\n') advance();
            return true;
        }
        if (c == '/' && at(i_ + 1) == '*') {
            advance(2);
            while (i_ < s_.size() && !(s_[i_] == '*' && at(i_ + 1) == '/')) advance();
            advance(2);
            return true;
        }
        return false;
    }

    // Reads a string literal with an optional encoding prefix, plain or raw.
    bool readString(std::string& value) {
        size_t k = i_;
        if (k > 0 && (std::isalnum(static_cast<unsigned char>(s_[k - 1])) || s_[k - 1] == '_'))
            return false;  // inside an identifier
        // Only the local k moves past the prefix; i_ waits until a literal is certain.
        for (const char* prefix : {"u8", "u", "U", "L"})
            if (s_.compare(k, std::char_traits<char>::length(prefix), prefix) == 0 &&
                (at(k + std::char_traits<char>::length(prefix)) == '"' ||
                 at(k + std::char_traits<char>::length(prefix)) == 'R')) {
                k += std::char_traits<char>::length(prefix);
                break;
            }
        if (at(k) == 'R' && at(k + 1) == '"') {
            size_t open = s_.find('(', k + 2);
            if (open == std::string::npos) return false;
            // The closing mark includes the delimiter. For R"x(Raw ")" 2.png)x" it is )x", so the
            // )" in the middle stays part of the text.
            const std::string close = ")" + s_.substr(k + 2, open - k - 2) + "\"";
            size_t end = s_.find(close, open + 1);
            if (end == std::string::npos) return false;
            value = s_.substr(open + 1, end - open - 1);
            advance(end + close.size() - i_);
            return true;
        }
        if (at(k) != '"') return false;
        // Skips prefix and quote together: for u8"U8.mp3" k is i_ + 2, so three characters go.
        advance(k + 1 - i_);
        while (i_ < s_.size() && s_[i_] != '"' && s_[i_] != '\n') {
            if (s_[i_] == '\\') {
                char e = at(i_ + 1);
                // Parallel tables: the index of the escape letter in the first gives its character
                // in the second, so n at index 0 yields a newline. Keep both in step, with the
                // length 7 below.
                const char* from = "ntr0\\\"'";
                const char* to = "\n\t\r\0\\\"'";
                const char* hit = std::char_traits<char>::find(from, 7, e);
                value += hit ? to[hit - from] : e;
                advance(2);
            } else {
                value += s_[i_];
                advance();
            }
        }
        advance();  // closing quote
        return true;
    }

    // Skipped as a unit because a quote character inside, as in '"', would otherwise open a string
    // literal and throw off all that follows.
    bool skipCharLiteral() {
        if (at(i_) != '\'') return false;
        // digit separators (1'000) are not character literals
        if (i_ > 0 && std::isxdigit(static_cast<unsigned char>(s_[i_ - 1]))) return false;
        advance();
        while (i_ < s_.size() && s_[i_] != '\'' && s_[i_] != '\n') advance(s_[i_] == '\\' ? 2 : 1);
        advance();
        return true;
    }

    // A reference, so the text must outlive the lexer; scanSource() uses it up within one
    // expression.
    const std::string& s_;
    std::string file_;
    size_t i_ = 0;
    int line_ = 1;
};

// One conversion found in a literal.
struct Conversion {
    // Span of the whole conversion, introducer and closing letter or brace included: in
    // "Pad_%02d.png" pos is 4 and len is 4.
    size_t pos = 0, len = 0;
    bool integer = false;
    std::string flags;  // printf flags and width, e.g. "02"
};

// Finds printf and brace conversions from left to right. Doubled "%%" and "{{" are stepped over as
// a pair, so their second character does not start a conversion.
std::vector<Conversion> conversions(const std::string& s) {
    std::vector<Conversion> out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%') {
            if (i + 1 < s.size() && s[i + 1] == '%') {
                ++i;
                continue;
            }
            // Runs over flags, width, precision and length to the conversion letter. For "%02d" at
            // i = 0, j stops at 3, giving len 4 and flags "02".
            size_t j = i + 1;
            while (j < s.size() && oneOf("-+ #0123456789.lhzjt", s[j])) ++j;
            if (j >= s.size()) break;
            Conversion c{i, j + 1 - i, oneOf("diu", s[j]), s.substr(i + 1, j - i - 1)};
            // length modifiers do not change which numbers are produced
            c.flags.erase(std::remove_if(c.flags.begin(), c.flags.end(),
                                         [](char ch) { return oneOf("lhzjt", ch); }),
                          c.flags.end());
            out.push_back(c);
            i = j;
        } else if (s[i] == '{') {
            if (i + 1 < s.size() && s[i + 1] == '{') {
                ++i;
                continue;
            }
            size_t j = s.find('}', i);
            if (j == std::string::npos) break;
            const std::string field = s.substr(i + 1, j - i - 1);
            // A field with anything else in it, such as {0} or {:02d}, is marked as not an
            // integer, which makes expandName() give up on the literal.
            out.push_back({i, j + 1 - i, field.empty() || field == ":d", ""});
            i = j;
        }
    }
    return out;
}

std::string formatNumber(int n, const std::string& flags) {
    std::string digits = std::to_string(n);
    if (flags.empty()) return digits;
    // A leading 0 selects the fill character and the rest is the width: "02" with n = 1 gives
    // width 2 and "01", while "3" would pad with two spaces.
    const bool zero = flags[0] == '0';
    const size_t width = static_cast<size_t>(std::atoi(flags.c_str() + (zero ? 1 : 0)));
    if (digits.size() < width) digits.insert(0, width - digits.size(), zero ? '0' : ' ');
    return digits;
}

}  // namespace

std::vector<FoundName> scanSource(const std::string& text, const std::string& file) {
    return Lexer(text, file).run();
}

std::vector<FoundName> scanTree(const std::filesystem::path& root) {
    std::vector<FoundName> out;
    std::error_code ec;
    // The error_code overload turns an absent root into an empty result instead of an exception.
    if (!std::filesystem::is_directory(root, ec)) return out;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root, ec)) {
        const auto ext = e.path().extension().string();
        if (e.is_regular_file() && (ext == ".cpp" || ext == ".cc" || ext == ".cxx" || ext == ".h" ||
                                    ext == ".hpp" || ext == ".inl"))
            files.push_back(e.path());
    }
    // Directory iteration has no specified order; sorting keeps the reports the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& p : files) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        // Relative to the root's parent, so paths keep the root's own folder name: "game/Menu.h"
        // rather than "Menu.h".
        auto found = scanSource(ss.str(), p.lexically_relative(root.parent_path()).string());
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

Expansion expandName(const std::string& literal, const gen::Manifest& manifest) {
    auto convs = conversions(literal);
    if (convs.empty()) {
        // "%%" and "{{" stand for themselves once formatted; a plain name is kept as written
        return {{literal}, true};
    }
    if (convs.size() > 1 || !convs[0].integer) return {{}, false};
    const Conversion& c = convs[0];
    // Brings all integer spellings to the manifest's form, so "Day_%ld.png" and "Day_{}.png" both
    // look up the family "Day_%d.png". The flags are left out here and applied again when the
    // members are formatted.
    const std::string pattern = literal.substr(0, c.pos) + "%d" + literal.substr(c.pos + c.len);
    // Fallback for a pattern no family declares; a matching family replaces it. The dereference
    // below counts on the manifest holding member lists that parse.
    std::vector<int> members = {1, 2, 3};
    for (const auto& f : manifest.families)
        if (f.name == pattern) members = *gen::parseMembers(f.param);
    Expansion e;
    for (int n : members)
        e.names.push_back(literal.substr(0, c.pos) + formatNumber(n, c.flags) +
                          literal.substr(c.pos + c.len));
    return e;
}

// Each literal ends up either in unresolved or as one manifest lookup per expanded name. Repeated
// literals are not merged, so each place that uses a missing name is reported.
ScanReport checkNames(const std::vector<FoundName>& found, const gen::Manifest& manifest) {
    ScanReport r;
    for (const auto& f : found) {
        Expansion e = expandName(f.literal, manifest);
        const std::string where = f.file + ":" + std::to_string(f.line) + ": ";
        if (!e.resolvable) {
            r.unresolved.push_back(where + "\"" + f.literal + "\"");
            continue;
        }
        for (const auto& name : e.names) {
            ++r.checked;
            if (!manifest.find(name)) {
                std::string msg = where;
                msg.append("\"").append(name).append("\"");
                // The literal is added just for expanded names, where the missing name itself does
                // not appear in the source.
                if (name != f.literal) msg += " (from \"" + f.literal + "\")";
                r.missing.push_back(msg + " is not in assets/manifest.tsv");
            }
        }
    }
    return r;
}

}  // namespace assetscan
