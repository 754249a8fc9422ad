// One palette built from pictures of any depth: few colours come through exactly, many
// are chosen by the quantizer within a small error, the mask entry 0 never holds a
// picture's colour, and transparent pixels do not count. Each picture is then drawn in
// that palette by PaletteMapper, as a level does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "gfx/PaletteMapper.h"
#include "gfx/PaletteQuantizer.h"
#include "support/Headless.h"

namespace {

int widen(int sixBits) { return (sixBits << 2) | (sixBits >> 4); }

// The nearest colour the 8-bit screen can show for an 8-bit channel value.
int screenValue(int c) {
    int best = 0;
    for (int v = 0; v < 64; ++v)
        if (std::abs(widen(v) - c) < std::abs(widen(best) - c)) best = v;
    return widen(best);
}

struct Colour {
    int r, g, b;
    bool operator<(const Colour& o) const {
        return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b;
    }
    bool operator==(const Colour& o) const { return r == o.r && g == o.g && b == o.b; }
};

// A picture with its palette (for 8-bit ones) and transparent colour, and for every
// pixel the colour it shows, or nothing where it is transparent.
struct Picture {
    BitmapPtr bitmap;
    PALETTE palette{};
    std::optional<std::uint32_t> trans;
    std::vector<std::optional<Colour>> shown;
};

// Fills a `depth`-bit picture from colourAt(x, y); an empty answer is a transparent
// pixel, drawn as `hidden` with alpha 0 (32 bits) or as the trans colour (other depths).
template <class ColourAt>
Picture trueColour(int depth, int w, int h, ColourAt colourAt, Colour hidden = {255, 0, 255}) {
    Picture p;
    p.bitmap.reset(create_bitmap_ex(depth, w, h));
    if (depth != 32)
        p.trans = static_cast<std::uint32_t>(hidden.r << 16 | hidden.g << 8 | hidden.b);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::optional<Colour> c = colourAt(x, y);
            const Colour drawn = c ? *c : hidden;
            const int pixel = depth == 32 ? makeacol32(drawn.r, drawn.g, drawn.b, c ? 255 : 0)
                                          : makecol_depth(depth, drawn.r, drawn.g, drawn.b);
            putpixel(p.bitmap.get(), x, y, pixel);
            // What the picture holds: 15 and 16 bits keep fewer bits than were drawn.
            const int held = getpixel(p.bitmap.get(), x, y);
            if (c)
                p.shown.push_back(Colour{getr_depth(depth, held), getg_depth(depth, held),
                                         getb_depth(depth, held)});
            else
                p.shown.push_back(std::nullopt);
        }
    }
    return p;
}

// An 8-bit picture whose index 0 (transparent) holds `hidden` and whose entries 1..n
// hold `colours` (exactly representable: 6 bits a channel widened).
Picture paletted(int w, int h, const std::vector<Colour>& colours, Colour hidden) {
    Picture p;
    p.bitmap.reset(create_bitmap_ex(8, w, h));
    p.palette[0] =
        RGB{static_cast<unsigned char>(hidden.r >> 2), static_cast<unsigned char>(hidden.g >> 2),
            static_cast<unsigned char>(hidden.b >> 2), 0};
    for (std::size_t i = 0; i < colours.size(); ++i) {
        p.palette[i + 1] = RGB{static_cast<unsigned char>(colours[i].r >> 2),
                               static_cast<unsigned char>(colours[i].g >> 2),
                               static_cast<unsigned char>(colours[i].b >> 2), 0};
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int index = (x * 3 + y * 5) % static_cast<int>(colours.size() + 1);
            putpixel(p.bitmap.get(), x, y, index);
            if (index == 0)
                p.shown.push_back(std::nullopt);
            else
                p.shown.push_back(colours[index - 1]);
        }
    }
    return p;
}

// A colour the screen shows exactly (every channel a widened 6-bit value), different
// for every `seed` below 4096.
Colour exactColour(int seed) {
    return {widen(seed % 64), widen((seed / 64 + 7 * seed) % 64), widen(seed * 29 % 64)};
}

struct Outcome {
    PALETTE palette{};
    std::size_t opaqueOnZero = 0;  // opaque pixels drawn with the mask entry
    std::size_t hiddenShown = 0;   // transparent pixels drawn with a colour
    double meanError = 0;          // per opaque pixel, RGB distance at 8 bits
    int worstChannel = 0;          // largest difference in one channel against the screen's
                                   // own nearest value
};

// Maps each of `pictures` to `palette` and measures the result.
Outcome measure(const PALETTE palette, const std::vector<const Picture*>& pictures) {
    Outcome out;
    std::memcpy(out.palette, palette, sizeof out.palette);
    const PaletteMapper mapper(palette);
    double errorSum = 0;
    std::size_t opaque = 0;
    for (const Picture* p : pictures) {
        const BitmapPtr mapped = mapper.map(p->bitmap.get(), p->palette, p->trans);
        for (int y = 0; y < mapped->h; ++y) {
            for (int x = 0; x < mapped->w; ++x) {
                const int index = mapped->line[y][x];
                const std::optional<Colour>& want = p->shown[y * mapped->w + x];
                if (!want) {
                    out.hiddenShown += index != 0;
                    continue;
                }
                ++opaque;
                out.opaqueOnZero += index == 0;
                const RGB& got = palette[index];
                const int dr = widen(got.r) - want->r, dg = widen(got.g) - want->g,
                          db = widen(got.b) - want->b;
                errorSum += std::sqrt(dr * dr + dg * dg + db * db);
                for (const auto& [shown, wanted] :
                     {std::pair{got.r, want->r}, std::pair{got.g, want->g},
                      std::pair{got.b, want->b}})
                    out.worstChannel =
                        std::max(out.worstChannel, std::abs(widen(shown) - screenValue(wanted)));
            }
        }
    }
    out.meanError = opaque ? errorSum / static_cast<double>(opaque) : 0;
    return out;
}

// Builds one palette for all `pictures`, maps each to it and measures the result.
Outcome quantizeAndMap(const std::vector<const Picture*>& pictures) {
    PaletteQuantizer quantizer;
    for (const Picture* p : pictures) quantizer.add(p->bitmap.get(), p->palette, p->trans);
    PALETTE palette;
    std::string why;
    EXPECT_TRUE(quantizer.build(palette, why)) << why;
    return measure(palette, pictures);
}

class PaletteQuantizerTest : public ::testing::Test {
  protected:
    void SetUp() override { tavotest::useHeadlessAllegro(); }
};

// At most 255 colours in all the pictures together, of every depth, black among them:
// every opaque pixel shows its own colour (as near as the screen can show it, which for
// colours the screen has is exactly) and never the mask entry.
TEST_F(PaletteQuantizerTest, FewColoursComeThroughExactly) {
    std::vector<Colour> exact;
    for (int i = 0; i < 60; ++i) exact.push_back(exactColour(i));
    exact[0] = {0, 0, 0};  // opaque black must not become the mask colour
    auto fromList = [&](int offset) {
        return [&exact, offset](int x, int y) -> std::optional<Colour> {
            if ((x + y) % 9 == 0) return std::nullopt;
            return exact[(x * 5 + y * 11 + offset) % exact.size()];
        };
    };
    // 8-bit values the screen cannot show exactly: the nearest it can is the answer.
    auto odd = [](int x, int y) -> std::optional<Colour> {
        return Colour{(x * 37 + 3) % 256, (y * 53 + 1) % 256, (x * y * 11 + 2) % 256};
    };
    std::vector<Colour> palettedColours(exact.begin() + 10, exact.begin() + 50);
    const Picture pictures[] = {
        trueColour(32, 40, 30, fromList(0)),          trueColour(24, 33, 17, fromList(7)),
        trueColour(16, 20, 20, fromList(3)),  // 16-bit values: 5 or 6 bits a channel
        paletted(25, 25, palettedColours, {1, 2, 3}), trueColour(24, 9, 8, odd),
    };
    std::vector<const Picture*> all;
    for (const Picture& p : pictures) all.push_back(&p);
    const Outcome outcome = quantizeAndMap(all);
    EXPECT_EQ(outcome.opaqueOnZero, 0u);
    EXPECT_EQ(outcome.hiddenShown, 0u);
    EXPECT_EQ(outcome.worstChannel, 0) << "some pixel changed colour";

    // Only the representable colours, 16-bit ones aside: nothing is changed there at all.
    const Outcome plain = quantizeAndMap({&pictures[0], &pictures[1], &pictures[3]});
    EXPECT_EQ(plain.meanError, 0.0);
}

// Colours only a transparent pixel has take no entry: with them the pictures would
// hold more colours than fit, and the exact palette would be lost.
TEST_F(PaletteQuantizerTest, TransparentPixelsDoNotCount) {
    // 250 opaque colours shared by all; each picture hides 20 colours of its own.
    auto opaque = [](int x, int y) { return exactColour(1 + (x + y * 10) % 250); };
    auto hiddenAt = [](int x, int y, int seed) {
        return Colour{255 - (x + seed) % 20, 3 * ((y + seed) % 20), 128};
    };
    struct Case {
        const char* what;
        Picture picture;
    };
    // Over 32 bits, alpha 0 hides; over 24, the trans colour does; 8 bits: index 0.
    auto alphaHidden = [&](int x, int y) -> std::optional<Colour> {
        if (y % 2) return std::nullopt;
        return opaque(x, y / 2);
    };
    Picture alpha = trueColour(32, 10, 50, alphaHidden);
    for (int y = 1; y < 50; y += 2)
        for (int x = 0; x < 10; ++x) {
            const Colour c = hiddenAt(x, y, 1);
            putpixel(alpha.bitmap.get(), x, y, makeacol32(c.r, c.g, c.b, 0));
        }
    auto transHidden = [&](int x, int y) -> std::optional<Colour> {
        if (x == 0) return std::nullopt;
        return opaque(x - 1, y);
    };
    Picture trans = trueColour(24, 11, 25, transHidden, {7, 200, 9});
    std::vector<Colour> some;
    for (int i = 1; i <= 250; i += 10) some.push_back(exactColour(i));
    Picture indexZero = paletted(16, 16, some, {255, 128, 0});
    std::vector<const Picture*> all = {&alpha, &trans, &indexZero};
    const Outcome outcome = quantizeAndMap(all);
    EXPECT_EQ(outcome.worstChannel, 0);
    EXPECT_EQ(outcome.hiddenShown, 0u);
    PaletteQuantizer counted;
    for (const Picture* p : all) counted.add(p->bitmap.get(), p->palette, p->trans);
    EXPECT_EQ(counted.distinctColours(), 250u);
}

// Smooth true-colour art of far more than 255 colours (sky, grass and skin ramps with
// a little noise, as painted tiles have): the quantizer's palette keeps the mean error
// (RGB distance at 8 bits a channel) under 5, and under a quarter of what the best fixed
// palette, an even 6x7x6 colour cube, gives the same art; no opaque pixel is drawn with
// the mask entry.
TEST_F(PaletteQuantizerTest, ManyColoursStayClose) {
    auto painted = [](int x, int y) -> std::optional<Colour> {
        const int noise = (x * 7919 + y * 104729) % 9 - 4;
        auto clamp = [](int v) { return std::max(0, std::min(255, v)); };
        if (y < 64) return Colour{clamp(40 + y + noise), clamp(90 + y * 2), clamp(200 + x / 4)};
        if (y < 128) return Colour{clamp(30 + x / 3), clamp(110 + (y - 64) * 2 + noise), 40};
        return Colour{clamp(150 + (x + y) / 4 + noise), clamp(100 + x / 5), clamp(80 + y / 6)};
    };
    const Picture picture = trueColour(24, 256, 192, painted);
    PaletteQuantizer counter;
    counter.add(picture.bitmap.get(), nullptr, picture.trans);
    ASSERT_GT(counter.distinctColours(), 2000u);
    const Outcome outcome = quantizeAndMap({&picture});
    PALETTE cube{};
    for (int i = 0; i < 6 * 7 * 6; ++i) {
        cube[i + 1] = RGB{static_cast<unsigned char>(i / 42 * 63 / 5),
                          static_cast<unsigned char>(i / 6 % 7 * 63 / 6),
                          static_cast<unsigned char>(i % 6 * 63 / 5), 0};
    }
    const Outcome fixed = measure(cube, {&picture});
    EXPECT_LT(outcome.meanError, 5.0);
    EXPECT_LT(outcome.meanError, fixed.meanError / 4);
    EXPECT_EQ(outcome.opaqueOnZero, 0u);
    EXPECT_EQ(outcome.palette[0].r + outcome.palette[0].g + outcome.palette[0].b, 0);
}

// A picture too large to read whole is sampled, and still every colour that covers
// a part of it is found.
TEST_F(PaletteQuantizerTest, LargePicturesAreSampled) {
    const int w = 2048, h = 2049;
    ASSERT_GT(static_cast<std::int64_t>(w) * h, PaletteQuantizer::MAX_PIXELS_READ);
    Picture picture;
    picture.bitmap.reset(create_bitmap_ex(32, w, h));
    for (int q = 0; q < 4; ++q) {
        const Colour c = exactColour(1 + q);
        rectfill(picture.bitmap.get(), q % 2 * 1024, q / 2 * 1024, q % 2 ? w - 1 : 1023,
                 q / 2 ? h - 1 : 1023, makeacol32(c.r, c.g, c.b, 255));
    }
    PaletteQuantizer quantizer;
    quantizer.add(picture.bitmap.get(), nullptr, std::nullopt);
    EXPECT_EQ(quantizer.distinctColours(), 4u);
    PALETTE palette;
    std::string why;
    ASSERT_TRUE(quantizer.build(palette, why));
    std::set<Colour> found;
    for (int i = 1; i <= 4; ++i)
        found.insert({widen(palette[i].r), widen(palette[i].g), widen(palette[i].b)});
    EXPECT_EQ(found,
              (std::set<Colour>{exactColour(1), exactColour(2), exactColour(3), exactColour(4)}));
}

TEST_F(PaletteQuantizerTest, NothingAddedGivesABlackPalette) {
    PaletteQuantizer quantizer;
    quantizer.add(nullptr, nullptr, std::nullopt);
    PALETTE palette;
    std::memset(palette, 7, sizeof palette);
    std::string why;
    ASSERT_TRUE(quantizer.build(palette, why));
    for (int i = 0; i < PAL_SIZE; ++i) EXPECT_EQ(palette[i].r + palette[i].g + palette[i].b, 0);
}

}  // namespace
