#pragma once
// A look at a picture file's header before the library is handed the file.
// The library's PCX and BMP readers believe the sizes a header declares: a few
// hundred bytes that claim a picture of 268 million by 3 pixels make it allocate
// and clear most of a gigabyte, and a tiny file can claim a picture whose colour
// conversion runs for minutes. A sheet is a small picture, so anything that does
// not look like one is refused here and the set stays empty, as for any picture
// that does not load.
//
// Its run-length BMP readers write each run where the run says, past the end of
// the line and of the picture if need be: such a file corrupts the heap. So a
// run-length BMP is decoded here first, without writing anything, and refused
// unless every run, literal stretch and jump stays inside the picture and the
// data is complete.
//
// The JPEG reader (jpgalleg) allocates for the size in the frame header (SOF
// marker) before it decodes a pixel, and trusts the Huffman tables and scan
// headers, so every segment of the file is walked here first: a file without one
// frame header before its first scan is refused, and so is a Huffman table that
// does not fit its segment or holds more codes of a length than the length has
// room for, and a scan naming a component or a table not declared before it.
//
// Files named .pcx, .bmp, .png, .jpg and .jpeg (any case, as the library matches
// them) must have the right magic, a layout the library reads, 1 to MAX_SIDE pixels
// on each side and enough bytes for the pixels declared. Other kinds are left to
// the library.
// [main thread only]
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class PictureFile {
  public:
    static constexpr std::int32_t MAX_SIDE = 4096;

    explicit PictureFile(const char* fileName);  // reads the header; the file is closed again

    bool isRefused() const { return !refusal.empty(); }
    // Why the file is refused ("" when it is not), for logs and tests.
    const std::string& reason() const { return refusal; }
    // The declared size of a picture that passed; 0 otherwise.
    std::int32_t width() const { return declaredWidth; }
    std::int32_t height() const { return declaredHeight; }
    // A name the library reads as JPEG (.jpg, .jpeg in any case).
    static bool isJpegName(const std::string& fileName) { return kindOf(fileName) == Kind::JPEG; }

  private:
    enum class Kind { PCX, BMP, PNG, JPEG, OTHER };
    static Kind kindOf(const std::string& fileName);

    void checkPcx(const std::string& header, std::int64_t fileSize);
    void checkBmp(const std::string& header, std::int64_t fileSize);
    void checkPng(const std::string& header);
    // What a JPEG's segments have declared so far.
    struct JpegTables {
        std::vector<int> components;  // the frame's component ids; empty before it
        std::uint32_t defined = 0;    // bit class * 4 + slot: the Huffman tables seen
        bool scanned = false;
    };
    static constexpr int END_OF_FILE = -1;
    static constexpr int NO_MARKER = -2;
    void checkJpeg(std::ifstream& file);
    static int nextMarker(std::ifstream& file);
    static int markerAfterScanData(std::ifstream& file);
    bool checkJpegSegment(int marker, const std::string& body, JpegTables& tables);
    bool checkFrameHeader(const std::string& body, JpegTables& tables);
    bool checkHuffmanTables(const std::string& body, JpegTables& tables);
    bool checkScanHeader(const std::string& body, JpegTables& tables);
    // `pixels` is the file from the first pixel byte on; 4 or 8 bits per pixel.
    void checkRunLengthPixels(const std::string& pixels, int bits);
    bool checkSides(std::int64_t w, std::int64_t h);
    void refuse(const char* why);

    std::string path;
    std::string refusal;
    std::int32_t declaredWidth = 0;
    std::int32_t declaredHeight = 0;
};
