// Decoding and encoding of the page XML reader's answer.
#include "engine/particles/PlistBridge.h"

#include <optional>
#include <vector>

namespace engine {

namespace {

// Converts between a PlistDict and a string of NUL-terminated fields. The decoder pulls fields one
// at a time through Fields, gathers pairs until a closing record, and answers NotPlist at the
// first breach of the format, keeping the pairs read so far. The encoder writes the same records
// in the same order, so the two must change together.
class Fields {
  public:
    explicit Fields(std::string_view s) : s_(s) {}
    std::optional<std::string_view> next() {
        std::size_t end = s_.find('\0', at_);
        // A field counts only with its NUL, so a cut-off tail is never taken for a whole field.
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view f = s_.substr(at_, end - at_);
        at_ = end + 1;
        return f;
    }
    bool done() const { return at_ == s_.size(); }

  private:
    std::string_view s_;
    std::size_t at_ = 0;
};

PlistDict notPlist(PlistDict d) {
    d.problem = PlistProblem::NotPlist;
    return d;
}

}  // namespace

PlistDict decodePlistBridge(std::string_view encoded) {
    PlistDict out;
    Fields f(encoded);
    for (;;) {
        std::optional<std::string_view> kind = f.next();
        if (!kind) return notPlist(std::move(out));
        if (*kind == "E") {
            auto key = f.next(), tag = f.next(), text = f.next();
            // The emptiness test on text must precede front() below.
            if (!key || !tag || !text || text->empty() || tag->empty())
                return notPlist(std::move(out));
            PlistEntry e{std::string(*key), {std::string(*tag), std::nullopt}};
            // The marker keeps empty text apart from none: "T" gives "", "N" gives nullopt.
            if (text->front() == 'T')
                e.value.text = std::string(text->substr(1));
            else if (*text != "N")
                return notPlist(std::move(out));
            out.entries.push_back(std::move(e));
            continue;
        }
        // A closing record must be the last thing in the string.
        if (!f.done()) return notPlist(std::move(out));
        if (*kind == "K") return out;
        // Unlike the other endings, this one drops the pairs already read.
        if (*kind == "X") return PlistDict{{}, PlistProblem::NotXml};
        return notPlist(std::move(out));
    }
}

std::string encodePlistBridge(const PlistDict& dict) {
    std::string out;
    auto field = [&out](std::string_view s) {
        out += s;
        out += '\0';
    };
    for (const PlistEntry& e : dict.entries) {
        field("E");
        field(e.key);
        field(e.value.tag);
        field(e.value.text ? "T" + *e.value.text : std::string("N"));
    }
    switch (dict.problem) {
        case PlistProblem::None:
            field("K");
            break;
        case PlistProblem::NotXml:
            field("X");
            break;
        case PlistProblem::NotPlist:
            field("P");
            break;
    }
    return out;
}

}  // namespace engine
