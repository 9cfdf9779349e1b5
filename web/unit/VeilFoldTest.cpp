// Veils folded into the commands below them: which commands are veils, and that drawing the
// others with their mixes gives the colours of drawing every layer and veil one after another.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/web/VeilFold.h"

using namespace engine;
using namespace engine::web;

namespace {

constexpr Size kView{1024, 768};

// A list holding one command of two triangles through the corners given (x, y pairs).
DrawList quad(std::initializer_list<float> xy, Color4 colour = {0, 0, 0, 200},
              Blend blend = Blend::Alpha) {
    DrawList list;
    list.view = kView;
    for (auto it = xy.begin(); it != xy.end(); it += 2)
        list.vertices.push_back({*it, *(it + 1), 0, 0, colour});
    list.commands.push_back({DrawCommand::Kind::Triangles, blend, nullptr, 0,
                             static_cast<std::uint32_t>(list.vertices.size())});
    return list;
}

// A rectangle as the engine lays a sprite: bottom-left, bottom-right, top-right twice...
DrawList rect(float x0, float y0, float x1, float y1, Color4 colour = {0, 0, 0, 200}) {
    return quad({x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1}, colour);
}

const std::optional<Color4> kBlack = Color4{0, 0, 0, 255};

}  // namespace

TEST(VeilFold, AVeilIsOneColourAlphaBlendedOverTheWholeView) {
    struct Case {
        const char* what;
        DrawList list;
        std::optional<Color4> texel;
        bool veil;
    };
    DrawList tinted = rect(0, 0, 1024, 768);
    tinted.vertices[4].color.a = 199;
    DrawList added = rect(0, 0, 1024, 768);
    added.commands[0].blend = Blend::Additive;
    const Case cases[] = {
        {"the view exactly", rect(0, 0, 1024, 768), kBlack, true},
        {"stretched past the view", rect(-3.5f, -2, 1030, 770.25f), kBlack, true},
        {"split along the other diagonal",
         quad({0, 0, 1024, 0, 0, 768, 1024, 0, 1024, 768, 0, 768}), kBlack, true},
        {"no picture: the white texel", rect(0, 0, 1024, 768), Color4{}, true},
        {"a point short of the top", rect(0, 0, 1024, 767), kBlack, false},
        {"one half twice", quad({0, 0, 1024, 0, 1024, 768, 0, 0, 1024, 0, 1024, 768}), kBlack,
         false},
        {"a corner off the rectangle", quad({0, 0, 1024, 0, 1024, 768, 0, 0, 1024, 768, 10, 768}),
         kBlack, false},
        {"a picture of many colours", rect(0, 0, 1024, 768), std::nullopt, false},
        {"vertices of two opacities", tinted, kBlack, false},
        {"added light", added, kBlack, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(veilColour(c.list, c.list.commands[0], c.texel).has_value(), c.veil) << c.what;

    DrawList grey = rect(0, 0, 1024, 768, {255, 128, 0, 102});
    const auto colour = veilColour(grey, grey.commands[0], Color4{51, 255, 255, 255});
    ASSERT_TRUE(colour);
    EXPECT_FLOAT_EQ((*colour)[0], 0.2f);
    EXPECT_FLOAT_EQ((*colour)[1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ((*colour)[2], 0.0f);
    EXPECT_FLOAT_EQ((*colour)[3], 0.4f);
}

namespace {

// One layer of a frame: a colour drawn over the whole pixel in a blend mode, or a veil.
struct Layer {
    Blend blend;
    Rgba colour;
    bool veil = false;
};

using Rgb = std::array<float, 3>;

// The pixel drawn layer by layer from black, as the GPU blends.
Rgb drawnOneByOne(const std::vector<Layer>& layers) {
    Rgb d{0, 0, 0};
    for (const Layer& l : layers) {
        const float a = l.colour[3];
        for (int k = 0; k < 3; ++k) {
            const float s = l.colour[k];
            switch (l.blend) {
                case Blend::Alpha:
                    d[k] = s * a + d[k] * (1 - a);
                    break;
                case Blend::Additive:
                    d[k] = d[k] + s * a;
                    break;
                case Blend::Premultiplied:
                    d[k] = s + d[k] * (1 - a);
                    break;
            }
        }
    }
    return d;
}

// The same pixel with the veils folded: the clear colour and each other layer mixed as the
// page's shader mixes them, the veils left out.
Rgb drawnFolded(const std::vector<Layer>& layers) {
    std::vector<std::optional<Rgba>> veils;
    for (const Layer& l : layers) veils.push_back(l.veil ? std::optional(l.colour) : std::nullopt);
    VeilFold fold;
    fold.run(veils);
    const VeilMix& clear = fold.mixes()[static_cast<std::size_t>(fold.clearMix())];
    Rgb d{clear.add[0], clear.add[1], clear.add[2]};
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].veil) continue;
        const VeilMix& m = fold.mixes()[static_cast<std::size_t>(fold.mixOf()[i])];
        Layer l = layers[i];
        const float a = l.colour[3];
        for (int k = 0; k < 3; ++k) {
            const float by = l.blend == Blend::Additive        ? 0
                             : l.blend == Blend::Premultiplied ? a
                                                               : 1;
            l.colour[k] = m.keep * l.colour[k] + m.add[k] * by;
        }
        d = drawnOneByOne({Layer{l.blend, {d[0], d[1], d[2], 1}}, l});
    }
    return d;
}

}  // namespace

TEST(VeilFold, FoldedVeilsGiveTheColoursOfDrawingThemOverTheRest) {
    const Layer picture{Blend::Alpha, {0.9f, 0.6f, 0.3f, 0.7f}};
    const Layer background{Blend::Alpha, {0.2f, 0.5f, 0.8f, 1.0f}};
    const Layer light{Blend::Additive, {1.0f, 0.8f, 0.1f, 0.5f}};
    const Layer premultiplied{Blend::Premultiplied, {0.3f, 0.2f, 0.1f, 0.4f}};
    const Layer black{Blend::Alpha, {0, 0, 0, 225.0f / 255.0f}, true};
    const Layer red{Blend::Alpha, {0.8f, 0.1f, 0.1f, 0.3f}, true};
    const Layer none{Blend::Alpha, {0, 0, 0, 0}, true};
    const Layer solid{Blend::Alpha, {0.1f, 0.2f, 0.3f, 1}, true};
    const std::vector<std::vector<Layer>> frames = {
        {background, picture, black},
        {background, light, premultiplied, picture, red},
        {background, black, picture, red, light},  // a veil between pictures
        {background, picture, black, red, light},  // veils one on another
        {black, background, picture},              // under everything
        {background, picture, none, light},        // a veil of no opacity changes nothing
        {background, light, solid, picture},       // a solid one hides what is below
        {picture, light, premultiplied},           // no veil: every mix keeps the colour
    };
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const Rgb want = drawnOneByOne(frames[f]), got = drawnFolded(frames[f]);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 1e-6) << "frame " << f;
    }
}

TEST(VeilFold, CommandsAboveEveryVeilAndFramesWithoutOneKeepTheirColour) {
    VeilFold fold;
    fold.run(std::vector<std::optional<Rgba>>{std::nullopt, std::nullopt});
    EXPECT_EQ(fold.mixOf(), (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(fold.clearMix(), 0);
    EXPECT_EQ(fold.mixes().at(0), VeilMix{});

    fold.run(std::vector<std::optional<Rgba>>{std::nullopt, Rgba{0, 0, 0, 0.5f}, std::nullopt});
    EXPECT_EQ(fold.mixOf().at(2), 0);
    EXPECT_NE(fold.mixOf().at(0), 0);
    EXPECT_EQ(fold.clearMix(), fold.mixOf().at(0));
    EXPECT_FLOAT_EQ(fold.mixes().at(static_cast<std::size_t>(fold.mixOf().at(0))).keep, 0.5f);
}
