#include "gfx/JpegDecoderTables.h"

#include <cstddef>
#include <cstdlib>

// The library's tables (jpgalleg 2.6, in Allegro 4.4): arrays of four tables of
// TABLE_SIZE bytes each, the 16 lookup block pointers LOOKUP_OFFSET bytes into a
// table. Its public header does not declare them.
extern "C" unsigned char _jpeg_huffman_dc_table[];
extern "C" unsigned char _jpeg_huffman_ac_table[];

namespace {

constexpr std::size_t TABLES = 4;
constexpr std::size_t TABLE_SIZE = 0x1890;
constexpr std::size_t LOOKUP_OFFSET = 0x1010;
constexpr std::size_t CODE_LENGTHS = 16;

void releaseTables(unsigned char* tables) {
    for (std::size_t table = 0; table < TABLES; ++table) {
        auto* lookups = reinterpret_cast<void**>(tables + table * TABLE_SIZE + LOOKUP_OFFSET);
        for (std::size_t length = 0; length < CODE_LENGTHS; ++length) {
            std::free(lookups[length]);
            lookups[length] = nullptr;
        }
    }
}

}  // namespace

void JpegDecoderTables::release() {
    releaseTables(_jpeg_huffman_dc_table);
    releaseTables(_jpeg_huffman_ac_table);
}
