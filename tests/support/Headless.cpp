/*
 * Sets up Allegro once with an in-memory `screen`, and gives tests bitmaps, pixel counts and a
 * scratch folder. `testScreen` and `makeBitmap` run the setup themselves, so either can be a
 * test's first call. The screen and the current directory are shared by the whole process, so what
 * one test leaves there the next one sees.
 */
#include "support/Headless.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tavotest {
namespace {

// Also marks setup as done: it stays null if the install throws, so a later call tries again.
BITMAP* memoryScreen = nullptr;

// A palette where the colours the program asks makecol for have exact matches:
// 0 black, 1 yellow, 2 white, 3 red, 4 salmon, 5 green; the rest a ramp of blues.
void setTestPalette() {
    PALETTE pal;
    for (int i = 0; i < 256; ++i) {
        pal[i].r = 0;
        pal[i].g = 0;
        pal[i].b = static_cast<unsigned char>(i / 4);
    }
    // Palette entries hold 6 bits a channel, so 8-bit values lose their low two bits: 255 becomes
    // 63 and 100 becomes 25.
    auto put = [&pal](int i, int r, int g, int b) {
        pal[i].r = static_cast<unsigned char>(r >> 2);
        pal[i].g = static_cast<unsigned char>(g >> 2);
        pal[i].b = static_cast<unsigned char>(b >> 2);
    };
    put(0, 0, 0, 0);
    put(1, 255, 255, 0);
    put(2, 255, 255, 255);
    put(3, 255, 0, 0);
    put(4, 255, 100, 100);
    put(5, 0, 255, 0);
    set_palette(pal);
}

}  // namespace

void useHeadlessAllegro() {
    if (memoryScreen) return;
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        throw std::runtime_error("install_allegro(SYSTEM_NONE) failed");
    }
    // Must precede `create_bitmap`, which uses the current depth.
    set_color_depth(8);
    setTestPalette();
    memoryScreen = create_bitmap(640, 480);
    clear_to_color(memoryScreen, 0);
    screen = memoryScreen;
}

BITMAP* testScreen() {
    useHeadlessAllegro();
    return memoryScreen;
}

void clearScreen() { clear_to_color(testScreen(), 0); }

BitmapPtr makeBitmap(int w, int h, int colour) {
    useHeadlessAllegro();
    BitmapPtr bmp = newBitmap(w, h);
    if (bmp) clear_to_color(bmp.get(), colour);
    return bmp;
}

// Pixels outside the bitmap read as -1, so they match no palette index.
int countPixels(BITMAP* bmp, int x, int y, int w, int h, int colour) {
    int n = 0;
    for (int yy = y; yy < y + h; ++yy) {
        for (int xx = x; xx < x + w; ++xx) {
            if (getpixel(bmp, xx, yy) == colour) ++n;
        }
    }
    return n;
}

ScratchDir::ScratchDir() {
    previous = std::filesystem::current_path().string();
    std::string pattern = (std::filesystem::temp_directory_path() / "tavo-test-XXXXXX").string();
    // `mkdtemp` writes the unique name over the X's in `pattern` itself.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    std::filesystem::current_path(dir);
}

ScratchDir::~ScratchDir() {
    // Errors go into `ec` because a destructor must not throw.
    std::error_code ec;
    std::filesystem::current_path(previous, ec);
    // Gives the owner access again in case a test took it from the folder, which would block the
    // removal.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(dir, ec);
}

void ScratchDir::write(const std::string& name, const std::string& content) const {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out << content;
}

// A file that can't be opened reads as an empty string.
std::string ScratchDir::read(const std::string& name) const {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace tavotest
