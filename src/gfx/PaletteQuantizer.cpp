/*
 * Gathers a pixel count per screen colour from all pictures added, then turns the counts into a
 * palette whose entry 0 stays black for the mask. Pictures and reserved colours must go in before
 * build, which only reads them. If everything fits in 255 entries, build copies the colours
 * exactly; otherwise quantize hands a condensed histogram and the reserved colours to
 * libimagequant. Big pictures are sampled, each sample weighted by the stride, so pictures of
 * different sizes keep roughly their true share.
 */
#include "gfx/PaletteQuantizer.h"

#include <libimagequant.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include "gfx/ScreenColour.h"

namespace {

constexpr int OWN_ENTRIES = PAL_SIZE - 1;  // entry 0 is the mask colour
// libimagequant's time grows with the colours it is given: more than this many are
// merged first (see histogramOf), keeping a map's palette well under 200 ms.
constexpr std::size_t MAX_QUANTIZER_COLOURS = 16384;
constexpr double SRGB_GAMMA = 0.45455;

std::uint32_t packed(int r, int g, int b) {
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b);
}

// 1 when every pixel of `picture` is read, else n: every n-th pixel is, and counts n times.
std::uint32_t strideOf(BITMAP* picture) {
    // The product is 64-bit so large pictures can't overflow it. Rounding up keeps the samples
    // within the limit: with a limit of 1000, 2500 pixels give stride 3 and 834 samples.
    const std::int64_t total = static_cast<std::int64_t>(picture->w) * picture->h;
    const std::int64_t limit = PaletteQuantizer::MAX_PIXELS_READ;
    return static_cast<std::uint32_t>(std::max<std::int64_t>(1, (total + limit - 1) / limit));
}

// Calls visit(row, x) for every stride-th pixel of `picture` in reading order.
template <class Visit>
void visitSamples(BITMAP* picture, std::uint32_t stride, Visit visit) {
    // The position carries over from row to row, so the samples don't line up in columns. Width 5
    // and stride 3 visit x 0 and 3, then 1 and 4, then 2. A stride wider than the picture skips
    // whole rows.
    std::int64_t x = 0;
    for (int y = 0; y < picture->h; ++y) {
        const unsigned char* row = picture->line[y];
        for (; x < picture->w; x += stride) visit(row, static_cast<int>(x));
        x -= picture->w;
    }
}

// The colours for libimagequant with their pixel counts: every counted screen colour,
// or, when there are more than MAX_QUANTIZER_COLOURS, the mean colour (weighted by
// pixels) of each cell of a grid one bit a channel coarser, and so on until they fit.
// On painted art of 144 thousand colours the 4-bit grid this comes to costs 1.5% more
// mean error than giving them all, at a tenth of the time (docs/PERFORMANCE.md).
std::vector<liq_histogram_entry> histogramOf(const std::vector<std::uint32_t>& counts) {
    int drop = 0;  // bits dropped from each 6-bit channel
    // Captures `drop` by reference, so the same lambda follows the loop to coarser grids and later
    // indexes the sums with the final one.
    auto cellOf = [&drop](int key) {
        const RGB c = ScreenColour::entry(key);
        const int bits = 6 - drop;
        return (c.r >> drop) << (2 * bits) | (c.g >> drop) << bits | (c.b >> drop);
    };
    // Ends at drop 2 at the latest: 4 bits a channel make only 4096 cells, below the limit, while
    // drop 1 can still have 32768.
    for (;; ++drop) {
        std::vector<bool> used(std::size_t{1} << (3 * (6 - drop)));
        std::size_t cells = 0;
        for (int key = 0; key < ScreenColour::COUNT; ++key) {
            if (counts[key] == 0 || used[cellOf(key)]) continue;
            used[cellOf(key)] = true;
            ++cells;
        }
        if (cells <= MAX_QUANTIZER_COLOURS) break;
    }
    struct Sum {
        std::uint64_t r = 0, g = 0, b = 0, pixels = 0;
    };
    // Sized for the grid the loop settled on. At drop 0 each cell holds a single screen colour, so
    // its mean is that colour unchanged.
    std::vector<Sum> sums(std::size_t{1} << (3 * (6 - drop)));
    for (int key = 0; key < ScreenColour::COUNT; ++key) {
        if (counts[key] == 0) continue;
        const RGB c = ScreenColour::entry(key);
        Sum& sum = sums[cellOf(key)];
        sum.r += std::uint64_t{counts[key]} * ScreenColour::widen(c.r);
        sum.g += std::uint64_t{counts[key]} * ScreenColour::widen(c.g);
        sum.b += std::uint64_t{counts[key]} * ScreenColour::widen(c.b);
        sum.pixels += counts[key];
    }
    std::vector<liq_histogram_entry> entries;
    for (const Sum& sum : sums) {
        if (sum.pixels == 0) continue;
        auto mean = [&sum](std::uint64_t total) {
            // Adding half the divisor rounds to nearest: a total of 11 over 4 pixels gives 13 / 4
            // = 3, not 2.
            return static_cast<unsigned char>((total + sum.pixels / 2) / sum.pixels);
        };
        // The library takes an unsigned count, and a cell's 64-bit sum can exceed that, so it is
        // capped rather than wrapped.
        const unsigned pixels = static_cast<unsigned>(
            std::min<std::uint64_t>(sum.pixels, std::numeric_limits<unsigned>::max()));
        entries.push_back({liq_color{mean(sum.r), mean(sum.g), mean(sum.b), 255}, pixels});
    }
    return entries;
}

struct LiqFree {
    void operator()(liq_attr* p) const { liq_attr_destroy(p); }
    void operator()(liq_histogram* p) const { liq_histogram_destroy(p); }
    void operator()(liq_result* p) const { liq_result_destroy(p); }
};

}  // namespace

PaletteQuantizer::PaletteQuantizer() : counts(ScreenColour::COUNT, 0) {}

void PaletteQuantizer::count(int r, int g, int b, std::uint32_t weight) {
    std::uint32_t& slot = counts[static_cast<std::size_t>(ScreenColour::key(r, g, b))];
    // Saturates: the room left is tested before adding, because a wrapped sum would make a very
    // common colour look rare or absent.
    slot = slot > std::numeric_limits<std::uint32_t>::max() - weight
               ? std::numeric_limits<std::uint32_t>::max()
               : slot + weight;
}

void PaletteQuantizer::add(BITMAP* picture, const RGB* palette,
                           std::optional<std::uint32_t> trans) {
    if (!picture) return;
    if (bitmap_color_depth(picture) == 8)
        addPaletted(picture, palette, trans);
    else
        addTrueColour(picture, trans);
}

void PaletteQuantizer::addPaletted(BITMAP* picture, const RGB* palette,
                                   std::optional<std::uint32_t> trans) {
    // Pixels are tallied per index first, so the colour work runs at most 256 times whatever the
    // picture's size. Indices with equal colours end up in the same slot.
    std::array<std::uint32_t, PAL_SIZE> pixels{};
    const std::uint32_t weight = strideOf(picture);
    visitSamples(picture, weight, [&](const unsigned char* row, int x) { ++pixels[row[x]]; });
    for (int i = 0; i < PAL_SIZE; ++i) {
        if (pixels[i] == 0) continue;
        const int r = ScreenColour::widen(palette[i].r), g = ScreenColour::widen(palette[i].g),
                  b = ScreenColour::widen(palette[i].b);
        // The same transparency rule as PaletteMapper's, so a colour seen only in transparent
        // pixels takes no palette entry.
        const bool transparent = trans ? *trans == packed(r, g, b) : i == 0;
        if (!transparent) count(r, g, b, pixels[i] * weight);
    }
}

void PaletteQuantizer::addTrueColour(BITMAP* picture, std::optional<std::uint32_t> trans) {
    const int depth = bitmap_color_depth(picture);
    // A given `trans` replaces the alpha test, as in PaletteMapper.
    const bool hasAlpha = depth == 32 && !trans;
    const std::uint32_t weight = strideOf(picture);
    auto countPixel = [&](int pixel) {
        if (hasAlpha && geta32(pixel) == 0) return;
        const int r = getr_depth(depth, pixel), g = getg_depth(depth, pixel),
                  b = getb_depth(depth, pixel);
        if (trans && *trans == packed(r, g, b)) return;
        count(r, g, b, weight);
    };
    // Rows are read directly at each depth's pixel width; countPixel then splits the value by
    // depth.
    if (depth == 32) {
        visitSamples(picture, weight, [&](const unsigned char* row, int x) {
            countPixel(static_cast<int>(reinterpret_cast<const std::uint32_t*>(row)[x]));
        });
    } else if (depth == 24) {
        visitSamples(picture, weight, [&](const unsigned char* row, int x) {
            const unsigned char* p = row + 3 * x;
            countPixel(p[0] | p[1] << 8 | p[2] << 16);
        });
    } else {  // 15 or 16
        visitSamples(picture, weight, [&](const unsigned char* row, int x) {
            countPixel(reinterpret_cast<const std::uint16_t*>(row)[x]);
        });
    }
}

std::size_t PaletteQuantizer::distinctColours() const {
    return static_cast<std::size_t>(
        std::count_if(counts.begin(), counts.end(), [](std::uint32_t n) { return n > 0; }));
}

void PaletteQuantizer::reserve(int r, int g, int b) {
    const int key = ScreenColour::key(r, g, b);
    // Compared by screen colour, so two requests that reduce to the same key cost one entry. build
    // relies on this when it counts the extra entries.
    if (std::find(reserved.begin(), reserved.end(), key) == reserved.end()) reserved.push_back(key);
}

bool PaletteQuantizer::build(PALETTE out, std::string& why) const {
    // Entries not assigned later stay black, entry 0 among them.
    std::fill(out, out + PAL_SIZE, RGB{0, 0, 0, 0});
    std::size_t extra = 0;  // reserved colours no picture holds
    for (int key : reserved) extra += counts[key] == 0 ? 1 : 0;
    // 250 colours in the pictures plus 5 unseen reserved ones make 255 and are still kept exactly;
    // one more goes to the quantizer.
    if (distinctColours() + extra > static_cast<std::size_t>(OWN_ENTRIES))
        return quantize(out, why);
    int entry = 1;
    for (int key = 0; key < ScreenColour::COUNT; ++key) {
        // A colour both counted and reserved is written once, so `entry` can't run past the 255
        // checked above.
        const bool wanted = std::find(reserved.begin(), reserved.end(), key) != reserved.end();
        if (counts[key] > 0 || wanted) out[entry++] = ScreenColour::entry(key);
    }
    return true;
}

bool PaletteQuantizer::quantize(PALETTE out, std::string& why) const {
    std::unique_ptr<liq_attr, LiqFree> attr(liq_attr_create());
    // Asking for 255 colours, not 256, leaves room for the mask entry.
    if (!attr || liq_set_max_colors(attr.get(), OWN_ENTRIES) != LIQ_OK ||
        liq_set_min_posterization(attr.get(), 2) != LIQ_OK) {  // the screen's 6 bits
        why = "the colour quantizer could not start";
        return false;
    }
    const std::vector<liq_histogram_entry> entries = histogramOf(counts);
    std::unique_ptr<liq_histogram, LiqFree> histogram(liq_histogram_create(attr.get()));
    liq_result* raw = nullptr;
    // Fixed colours are kept by the quantizer as given, however few pixels use them. A null
    // histogram passes through this loop and is reported by the test below.
    for (int key : reserved) {
        const RGB c = ScreenColour::entry(key);
        const liq_color fixed{static_cast<unsigned char>(ScreenColour::widen(c.r)),
                              static_cast<unsigned char>(ScreenColour::widen(c.g)),
                              static_cast<unsigned char>(ScreenColour::widen(c.b)), 255};
        if (histogram &&
            liq_histogram_add_fixed_color(histogram.get(), fixed, SRGB_GAMMA) != LIQ_OK) {
            why = "the colour quantizer could not keep the interface colours";
            return false;
        }
    }
    if (!histogram ||
        liq_histogram_add_colors(histogram.get(), attr.get(), entries.data(),
                                 static_cast<int>(entries.size()), SRGB_GAMMA) != LIQ_OK ||
        liq_histogram_quantize(histogram.get(), attr.get(), &raw) != LIQ_OK) {
        why = "the colour quantizer failed (out of memory?)";
        return false;
    }
    // Takes ownership only after success. The palette pointer read next belongs to the result,
    // which must outlive the copying.
    std::unique_ptr<liq_result, LiqFree> result(raw);
    const liq_palette* chosen = liq_get_palette(result.get());
    for (unsigned i = 0; i < chosen->count && i < static_cast<unsigned>(OWN_ENTRIES); ++i) {
        const liq_color& c = chosen->entries[i];
        // Shifted by one to keep entry 0 free, and reduced from 8 to 6 bits a channel, the form a
        // PALETTE holds.
        out[i + 1] = ScreenColour::entry(ScreenColour::key(c.r, c.g, c.b));
    }
    return true;
}
