// The page XML reader's answer format: pairs with and without plain text, the three endings,
// and answers that do not follow the format.
#include <gtest/gtest.h>

#include "engine/particles/PlistBridge.h"

using namespace engine;

namespace {
// Appends a NUL after each field, the last one included, so an answer built here is properly
// terminated: nul({"K"}) is the two bytes K and NUL. An empty field becomes a lone NUL. The fields
// are C strings, so a field cannot itself contain a NUL.
std::string nul(std::initializer_list<const char*> fields) {
    std::string s;
    for (const char* f : fields) {
        s += f;
        s += '\0';
    }
    return s;
}
}  // namespace

// A pair takes four fields: E, the key, the tag, and a text field whose first character says
// whether text follows. "T12" gives "12", "N" gives no text, and a bare "T" gives an empty string,
// which must stay distinct from no text.
TEST(PlistBridge, DecodesPairsAndTheEnding) {
    PlistDict d =
        decodePlistBridge(nul({"E", "maxParticles", "integer", "T12", "E", "textureFileName",
                               "string", "N", "E", "empty", "string", "T", "K"}));
    EXPECT_EQ(d.problem, PlistProblem::None);
    ASSERT_EQ(d.entries.size(), 3u);
    EXPECT_EQ(d.entries[0].key, "maxParticles");
    EXPECT_EQ(d.entries[0].value.tag, "integer");
    EXPECT_EQ(d.entries[0].value.text, std::optional<std::string>("12"));
    EXPECT_FALSE(d.entries[1].value.text.has_value());
    EXPECT_EQ(d.entries[2].value.text, std::optional<std::string>(""));
}

TEST(PlistBridge, KeepsThePairsBeforeAStructuralProblem) {
    PlistDict d = decodePlistBridge(nul({"E", "angle", "real", "T1.5", "P"}));
    EXPECT_EQ(d.problem, PlistProblem::NotPlist);
    ASSERT_EQ(d.entries.size(), 1u);
    EXPECT_EQ(decodePlistBridge(nul({"X"})).problem, PlistProblem::NotXml);
}

TEST(PlistBridge, RoundTrips) {
    // NotPlist is also what malformed answers decode to, so the problem alone would not prove the
    // round trip; the entry comparisons below do.
    PlistDict d{{{"a", {"real", "1"}}, {"b", {"dict", std::nullopt}}, {"c d", {"string", "x y"}}},
                PlistProblem::NotPlist};
    PlistDict back = decodePlistBridge(encodePlistBridge(d));
    EXPECT_EQ(back.problem, d.problem);
    ASSERT_EQ(back.entries.size(), d.entries.size());
    for (std::size_t i = 0; i < d.entries.size(); ++i) {
        EXPECT_EQ(back.entries[i].key, d.entries[i].key);
        EXPECT_EQ(back.entries[i].value.tag, d.entries[i].value.tag);
        EXPECT_EQ(back.entries[i].value.text, d.entries[i].value.text);
    }
}

TEST(PlistBridge, AnswersOutOfFormatAreNotAPropertyList) {
    const std::string cases[] = {
        "",                                  // nothing at all
        "K",                                 // no terminating NUL
        nul({"E", "a", "real"}),             // a pair cut short
        nul({"E", "a", "real", "X1", "K"}),  // neither T nor N
        nul({"E", "a", "", "T1", "K"}),      // no tag
        nul({"K", "E", "a", "real", "T1"}),  // data after the end
        nul({"Q"}),                          // unknown record
    };
    for (const std::string& c : cases) {
        // PrintToString escapes the NUL bytes, so a failing case can be recognised in the output.
        SCOPED_TRACE(testing::PrintToString(c));
        EXPECT_EQ(decodePlistBridge(c).problem, PlistProblem::NotPlist);
    }
}
