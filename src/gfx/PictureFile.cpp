#include "gfx/PictureFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>

namespace {

constexpr std::size_t PCX_HEADER_SIZE = 128;
constexpr std::size_t BMP_FILE_HEADER_SIZE = 14;
constexpr std::size_t PNG_HEADER_SIZE = 24;  // signature, IHDR length and type, width, height
constexpr std::uint32_t BMP_WINDOWS_INFO_SIZE = 40;
constexpr std::uint32_t BMP_OS2_INFO_SIZE = 12;
// A PCX run byte repeats the next byte at most 63 times.
constexpr std::int64_t PCX_LONGEST_RUN = 63;

std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

std::uint32_t word16(const std::string& bytes, std::size_t at) {
    return littleEndian(bytes, at, 2);
}
std::uint32_t word32(const std::string& bytes, std::size_t at) {
    return littleEndian(bytes, at, 4);
}
std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}
std::int32_t signed32(const std::string& bytes, std::size_t at) {
    return static_cast<std::int32_t>(word32(bytes, at));
}

}  // namespace

PictureFile::PictureFile(const char* fileName) {
    if (!fileName) {
        refuse("no file name");
        return;
    }
    path = fileName;
    const Kind kind = kindOf(fileName);
    if (kind == Kind::OTHER) return;

    struct stat info {};
    if (stat(fileName, &info) != 0 || !S_ISREG(info.st_mode)) {
        refuse("not a readable file");
        return;
    }
    std::ifstream file(fileName, std::ios::binary);
    std::string header(std::max(PCX_HEADER_SIZE, BMP_FILE_HEADER_SIZE + BMP_WINDOWS_INFO_SIZE),
                       '\0');
    file.read(&header[0], static_cast<std::streamsize>(header.size()));
    header.resize(static_cast<std::size_t>(file.gcount()));
    if (kind == Kind::JPEG) {
        checkJpeg(file);
    } else if (kind == Kind::PCX) {
        checkPcx(header, info.st_size);
    } else if (kind == Kind::PNG) {
        checkPng(header);
    } else {
        checkBmp(header, info.st_size);
    }
    if (isRefused()) declaredWidth = declaredHeight = 0;
}

// The library picks its reader by the name's extension alone, ignoring case.
PictureFile::Kind PictureFile::kindOf(const std::string& fileName) {
    const std::size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || fileName.find('/', dot) != std::string::npos)
        return Kind::OTHER;
    std::string extension = fileName.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "pcx") return Kind::PCX;
    if (extension == "bmp") return Kind::BMP;
    if (extension == "png") return Kind::PNG;
    if (extension == "jpg" || extension == "jpeg") return Kind::JPEG;
    return Kind::OTHER;
}

// PNG: the signature, then the IHDR chunk with the size, big-endian. The rest is
// libpng's to check: it stops at the first broken chunk, and it allocates rows
// only as large as the size allowed here.
void PictureFile::checkPng(const std::string& header) {
    static const char SIGNATURE[] = "\x89PNG\r\n\x1a\n";
    if (header.size() < PNG_HEADER_SIZE) return refuse("shorter than a PNG header");
    if (header.compare(0, 8, SIGNATURE, 8) != 0) return refuse("no PNG signature");
    if (header.compare(12, 4, "IHDR") != 0) return refuse("PNG does not start with IHDR");
    checkSides(bigEndian32(header, 16), bigEndian32(header, 20));
}

// JPEG: SOI, then segments (0xFF, a marker, a big-endian length that counts
// itself): the frame header (precision, height, width, components), Huffman
// tables and scans, whose entropy-coded data runs up to the next marker. Markers
// without a length (RSTn, TEM) and fill bytes (0xFF repeated) are stepped over.
// The whole file is walked, to its end or its EOI: the library reads every table
// and scan header in it, not only those before the first scan.
void PictureFile::checkJpeg(std::ifstream& file) {
    file.clear();
    file.seekg(0);
    if (file.get() != 0xFF || file.get() != 0xD8) return refuse("no JPEG start marker");
    JpegTables tables;
    bool inScan = false;
    for (;;) {
        const int marker = inScan ? markerAfterScanData(file) : nextMarker(file);
        if (marker == NO_MARKER) return refuse("JPEG segment without a marker");
        // The library's decoder reads on past the end of the data when no end
        // marker stops it: a file cut short is refused.
        if (marker == END_OF_FILE) {
            refuse(tables.scanned ? "JPEG ends without its end marker"
                                  : "JPEG ends before its first scan");
            return;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xD9 || (marker == 0xDA && tables.components.empty())) {
            if (!tables.scanned) refuse("JPEG without a frame header");
            return;
        }
        const int high = file.get();
        const int low = file.get();
        const char* cut =
            tables.scanned ? "JPEG ends inside a segment" : "JPEG ends before its first scan";
        if (low < 0) return refuse(cut);
        const int length = high << 8 | low;
        if (length < 2) return refuse("JPEG segment length below 2");
        std::string body(static_cast<std::size_t>(length - 2), '\0');
        if (length > 2 && !file.read(&body[0], length - 2)) return refuse(cut);
        inScan = marker == 0xDA;
        if (!checkJpegSegment(marker, body, tables)) return;
    }
}

// The next marker where one must start; NO_MARKER when the byte there is none.
int PictureFile::nextMarker(std::ifstream& file) {
    int marker = file.get();
    if (marker < 0) return END_OF_FILE;
    if (marker != 0xFF) return NO_MARKER;
    while (marker == 0xFF) marker = file.get();
    return marker < 0 ? END_OF_FILE : marker;
}

// Steps over a scan's entropy-coded data (where 0xFF 0x00 is a data byte and
// RSTn markers belong to the data) to the marker that ends it.
int PictureFile::markerAfterScanData(std::ifstream& file) {
    for (;;) {
        int byte = file.get();
        if (byte < 0) return END_OF_FILE;
        if (byte != 0xFF) continue;
        while (byte == 0xFF) byte = file.get();
        if (byte < 0) return END_OF_FILE;
        if (byte != 0x00 && (byte < 0xD0 || byte > 0xD7)) return byte;
    }
}

bool PictureFile::checkJpegSegment(int marker, const std::string& body, JpegTables& tables) {
    const bool frameHeader =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frameHeader) return checkFrameHeader(body, tables);
    if (marker == 0xC4) return checkHuffmanTables(body, tables);
    if (marker == 0xDA) return checkScanHeader(body, tables);
    return true;
}

// SOFn: precision, height, width, then 1 to 4 components of 3 bytes (id,
// sampling, quantisation table); one per file.
bool PictureFile::checkFrameHeader(const std::string& body, JpegTables& tables) {
    if (!tables.components.empty()) {
        refuse("JPEG with two frame headers");
        return false;
    }
    if (body.size() < 5) {
        refuse("JPEG frame header too short");
        return false;
    }
    const auto byteAt = [&body](std::size_t i) { return static_cast<unsigned char>(body[i]); };
    if (!checkSides(byteAt(3) << 8 | byteAt(4), byteAt(1) << 8 | byteAt(2))) return false;
    const std::size_t count = body.size() > 5 ? byteAt(5) : 0;
    if (count < 1 || count > 4 || body.size() != 6 + 3 * count) {
        refuse("JPEG frame header components malformed");
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) tables.components.push_back(byteAt(6 + 3 * i));
    return true;
}

// A DHT segment: tables of a class (0 or 1) and a slot (0 to 3), each 16 counts
// and as many code values as they add up to (at most 256), filling the segment
// exactly. The library's decoder leaks its buffers when a table runs past its
// segment, and reads and writes outside its own when the codes of a length
// outnumber what the shorter codes leave of that length: such files are refused.
bool PictureFile::checkHuffmanTables(const std::string& body, JpegTables& tables) {
    std::size_t at = 0;
    while (at < body.size()) {
        const int kind = static_cast<unsigned char>(body[at]);
        if ((kind >> 4) > 1 || (kind & 0x0F) > 3 || at + 17 > body.size()) {
            refuse("JPEG Huffman table malformed");
            return false;
        }
        std::size_t codes = 0;
        std::uint32_t nextCode = 0;  // canonical codes, as the decoder assigns them
        bool fits = true;
        for (std::size_t length = 1; length <= 16; ++length) {
            const int count = static_cast<unsigned char>(body[at + length]);
            codes += static_cast<std::size_t>(count);
            nextCode += static_cast<std::uint32_t>(count);
            // The all-ones code of a length is never used: a code value stays below it.
            if (count > 0 && nextCode >= (std::uint32_t{1} << length)) fits = false;
            nextCode <<= 1;
        }
        at += 17 + codes;
        if (codes > 256 || at > body.size()) {
            refuse("JPEG Huffman table runs past its segment");
            return false;
        }
        if (!fits) {
            refuse("JPEG Huffman table has more codes than its lengths hold");
            return false;
        }
        tables.defined |= 1u << ((kind >> 4) * 4 + (kind & 0x0F));
    }
    return true;
}

// SOS: 1 to 4 components of the frame, each naming a DC and an AC table defined
// before the scan (the library looks them up without checking), then 3 bytes of
// spectral selection and approximation.
bool PictureFile::checkScanHeader(const std::string& body, JpegTables& tables) {
    const std::size_t count = body.empty() ? 0 : static_cast<unsigned char>(body[0]);
    if (count < 1 || count > tables.components.size() || body.size() != 4 + 2 * count) {
        refuse("JPEG scan header malformed");
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const int id = static_cast<unsigned char>(body[1 + 2 * i]);
        const int slots = static_cast<unsigned char>(body[2 + 2 * i]);
        if (std::find(tables.components.begin(), tables.components.end(), id) ==
            tables.components.end()) {
            refuse("JPEG scan names a component the frame has not");
            return false;
        }
        const int dc = slots >> 4;
        const int ac = slots & 0x0F;
        if (dc > 3 || ac > 3 || !(tables.defined >> dc & 1) || !(tables.defined >> (4 + ac) & 1)) {
            refuse("JPEG scan uses a Huffman table not defined before it");
            return false;
        }
    }
    tables.scanned = true;
    return true;
}

// ZSoft PCX: 8 bits per plane, one plane (palette picture) or three (RGB), RLE.
void PictureFile::checkPcx(const std::string& header, std::int64_t fileSize) {
    if (header.size() < PCX_HEADER_SIZE) return refuse("shorter than a PCX header");
    if (header[0] != 10) return refuse("no PCX magic");
    if (header[2] != 1) return refuse("PCX not run-length encoded");
    if (header[3] != 8) return refuse("PCX bits per plane not 8");
    const int planes = static_cast<unsigned char>(header[65]);
    if (planes != 1 && planes != 3) return refuse("PCX neither 1 nor 3 planes");
    // The edges are inclusive 16-bit coordinates; the last may lie before the first.
    const std::int64_t w = std::int64_t{word16(header, 8)} - word16(header, 4) + 1;
    const std::int64_t h = std::int64_t{word16(header, 10)} - word16(header, 6) + 1;
    if (!checkSides(w, h)) return;
    // Each line is decoded for its full declared length, so a long one costs time.
    const std::int64_t bytesPerLine = word16(header, 66);
    if (bytesPerLine < w || bytesPerLine > ((w + 3) & ~std::int64_t{3})) {
        return refuse("PCX line length does not fit its width");
    }
    const std::int64_t runsPerLine =
        (bytesPerLine * planes + PCX_LONGEST_RUN - 1) / PCX_LONGEST_RUN;
    if (fileSize < static_cast<std::int64_t>(PCX_HEADER_SIZE) + h * runsPerLine) {
        return refuse("PCX too short for its size");
    }
}

// Windows (40-byte) and OS/2 (12-byte) bitmap headers, bottom-up rows: what the
// library reads. Uncompressed pixels must all be in the file.
void PictureFile::checkBmp(const std::string& header, std::int64_t fileSize) {
    if (header.size() < BMP_FILE_HEADER_SIZE + BMP_OS2_INFO_SIZE) {
        return refuse("shorter than a BMP header");
    }
    if (header[0] != 'B' || header[1] != 'M') return refuse("no BMP magic");
    const std::int64_t pixelsAt = word32(header, 10);
    const std::uint32_t infoSize = word32(header, 14);
    std::int64_t w = 0;
    std::int64_t h = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = 0;
    std::int64_t paletteEntrySize = 4;
    if (infoSize == BMP_WINDOWS_INFO_SIZE) {
        if (header.size() < BMP_FILE_HEADER_SIZE + BMP_WINDOWS_INFO_SIZE) {
            return refuse("shorter than a BMP header");
        }
        w = signed32(header, 18);
        h = signed32(header, 22);
        bits = word16(header, 28);
        compression = word32(header, 30);
    } else if (infoSize == BMP_OS2_INFO_SIZE) {
        w = word16(header, 18);
        h = word16(header, 20);
        bits = word16(header, 24);
        paletteEntrySize = 3;
    } else {
        return refuse("BMP header of an unknown size");
    }
    if (!checkSides(w, h)) return;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 16 && bits != 24 &&
        bits != 32) {
        return refuse("BMP bits per pixel unknown");
    }
    if (compression > 3) return refuse("BMP compression unknown");
    if ((compression == 1 && bits != 8) || (compression == 2 && bits != 4) ||
        (compression == 3 && bits != 16 && bits != 32)) {
        return refuse("BMP compression does not fit its bits per pixel");
    }
    // The library reads the palette (or the colour masks) straight after the header
    // and the pixels straight after that, whatever the header says their offset is;
    // the two readings agree only when the palette fills the gap exactly.
    const std::int64_t paletteBytes = pixelsAt - BMP_FILE_HEADER_SIZE - infoSize;
    if (paletteBytes < 0 || paletteBytes % paletteEntrySize != 0 ||
        paletteBytes / paletteEntrySize > 256) {
        return refuse("BMP palette does not end where the pixels start");
    }
    if (pixelsAt > fileSize) return refuse("BMP pixels start past the end of the file");
    if (compression == 1 || compression == 2) {
        std::ifstream file(path, std::ios::binary);
        file.seekg(pixelsAt);
        std::string pixels(static_cast<std::size_t>(fileSize - pixelsAt), '\0');
        file.read(&pixels[0], static_cast<std::streamsize>(pixels.size()));
        pixels.resize(static_cast<std::size_t>(file.gcount()));
        return checkRunLengthPixels(pixels, static_cast<int>(bits));
    }
    const std::int64_t rowBytes = (w * bits + 7) / 8;
    const std::int64_t stride = (w * bits + 31) / 32 * 4;
    if (fileSize < pixelsAt + stride * (h - 1) + rowBytes)
        return refuse("BMP too short for its size");
}

// Runs and literal stretches must end inside their line, jumps inside the picture,
// and the data must reach an end-of-picture mark (or the end of the last line)
// before the file ends: the library reads past the end as bytes of 255.
void PictureFile::checkRunLengthPixels(const std::string& pixels, int bits) {
    const std::int64_t w = declaredWidth;
    const std::int64_t h = declaredHeight;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::size_t at = 0;
    auto byteAt = [&pixels](std::size_t i) { return static_cast<unsigned char>(pixels[i]); };
    for (;;) {
        if (at + 2 > pixels.size()) return refuse("BMP run-length data ends early");
        const int count = byteAt(at);
        const int code = byteAt(at + 1);
        at += 2;
        if (count > 0) {  // `count` pixels of one value (or of two alternating nibbles)
            if (x + count > w) return refuse("BMP run goes past the end of its line");
            x += count;
        } else if (code == 0) {  // end of line
            x = 0;
            if (++y == h) return;
        } else if (code == 1) {  // end of picture
            return;
        } else if (code == 2) {  // jump right and towards the top
            if (at + 2 > pixels.size()) return refuse("BMP run-length data ends early");
            x += byteAt(at);
            y += byteAt(at + 1);
            at += 2;
            if (x > w || y >= h) return refuse("BMP jump leaves the picture");
        } else {  // `code` literal pixels, padded to a 16-bit boundary
            const std::size_t bytes = bits == 8 ? (code + 1) / 2 * 2 : (code + 3) / 4 * 2;
            if (x + code > w) return refuse("BMP literal pixels go past the end of their line");
            if (at + bytes > pixels.size()) return refuse("BMP run-length data ends early");
            x += code;
            at += bytes;
        }
    }
}

bool PictureFile::checkSides(std::int64_t w, std::int64_t h) {
    if (w < 1 || h < 1 || w > MAX_SIDE || h > MAX_SIDE) {
        refuse("declared size outside 1 to 4096 pixels a side");
        return false;
    }
    declaredWidth = static_cast<std::int32_t>(w);
    declaredHeight = static_cast<std::int32_t>(h);
    return true;
}

void PictureFile::refuse(const char* why) { refusal = why; }
