// The draw list's triangles: joined into the previous command while texture and blend stay the
// same, whether copied in or written in place.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/DrawList.h"

using namespace engine;

namespace {

// Runs one sequence of triangle batches through a draw list twice, once through addTriangles and
// once through the pointer appendTriangles returns, and expects the same commands and vertices
// both times. Each batch's vertices carry a running number in x, so a lost, repeated or misplaced
// vertex shows up as a wrong index.
TEST(DrawListTest, TrianglesJoinWhileTextureAndBlendStayTheSameCopiedOrWrittenInPlace) {
    Texture a{"a.png", "a.png", 10, 10, 10, 10, 1, 1, nullptr};
    Texture b{"b.png", "b.png", 10, 10, 10, 10, 1, 1, nullptr};
    struct Step {
        const Texture* texture;
        Blend blend;
        std::uint32_t n;
    };
    // The empty batches matter: the one with a and Alpha leaves the open command as it is, and the
    // one with a and Additive, though its state is new, must leave no command behind.
    const Step steps[] = {
        {&a, Blend::Alpha, 6},      {&a, Blend::Alpha, 12},   {&a, Blend::Alpha, 0},
        {&b, Blend::Alpha, 3},      {&b, Blend::Additive, 6}, {&a, Blend::Additive, 0},
        {nullptr, Blend::Alpha, 6}, {&a, Blend::Alpha, 6},
    };
    // Each vertex says where it was added: its x is its place in the whole list.
    for (bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "written in place" : "copied in");
        DrawList list;
        // Runs on across the batches, so the second one starts at x = 6.
        float next = 0;
        for (const Step& s : steps) {
            std::vector<DrawVertex> v(s.n);
            for (DrawVertex& x : v) x.x = next++;
            if (inPlace) {
                // Filled at once, before the next append can move the vertices; for an empty batch
                // nothing is written through the pointer.
                DrawVertex* at = list.appendTriangles(s.texture, s.blend, s.n);
                std::copy(v.begin(), v.end(), at);
            } else {
                list.addTriangles(s.texture, s.blend, v.data(), s.n);
            }
        }
        struct Expected {
            const Texture* texture;
            Blend blend;
            std::uint32_t first, count;
        };
        // The first three steps join as 6 + 12 + 0 = 18, so b starts at 18, its additive batch at
        // 18 + 3 = 21. The last batch matches the first command's state but is not adjacent to it,
        // so it gets its own.
        const Expected expected[] = {{&a, Blend::Alpha, 0, 18},
                                     {&b, Blend::Alpha, 18, 3},
                                     {&b, Blend::Additive, 21, 6},
                                     {nullptr, Blend::Alpha, 27, 6},
                                     {&a, Blend::Alpha, 33, 6}};
        // Fatal, since the loop below indexes commands by the expected count.
        ASSERT_EQ(list.commands.size(), std::size(expected));
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            EXPECT_EQ(list.commands[i].texture, expected[i].texture) << "command " << i;
            EXPECT_EQ(list.commands[i].blend, expected[i].blend) << "command " << i;
            EXPECT_EQ(list.commands[i].first, expected[i].first) << "command " << i;
            EXPECT_EQ(list.commands[i].count, expected[i].count) << "command " << i;
        }
        ASSERT_EQ(list.vertices.size(), 39u);
        for (std::size_t i = 0; i < list.vertices.size(); ++i)
            EXPECT_EQ(list.vertices[i].x, static_cast<float>(i)) << "vertex " << i;
    }
}

}  // namespace
