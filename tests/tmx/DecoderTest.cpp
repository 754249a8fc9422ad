// The pieces under layer data and paths, at their edges.
#include <gtest/gtest.h>

#include "TmxFixtures.h"
#include "tmx/Base64.h"
#include "tmx/Inflate.h"
#include "tmx/PathJoin.h"
#include "tmx/TmxMap.h"

namespace {

using tmx::Base64;
using tmx::Inflate;
using tmx::PathJoin;

// Base64 packs three bytes into four characters, so "QQ==" holds one byte, "QUI=" two and "QUJD"
// three. White space may stand between the characters, but padding has to complete the last group
// of four: "QUJD=" pads a group already full, and "QQ==QQ==" goes on after the end. "QU-D" has a
// character outside the standard alphabet.
TEST(Base64Test, DecodesEveryPaddingLengthAndRefusesMisplacedPadding) {
    const struct {
        const char* text;
        bool valid;
        const char* bytes;
    } cases[] = {
        {"", true, ""},
        {"QQ==", true, "A"},
        {"QUI=", true, "AB"},
        {"QUJD", true, "ABC"},
        {" Q U\n\tJD\r\n", true, "ABC"},
        {"QUJDRA==", true, "ABCD"},
        {"QUJD=", false, ""},
        {"Q===", false, ""},
        {"QQ=A", false, ""},
        {"QQ===", false, ""},
        {"QUJ", false, ""},
        {"QUJDR", false, ""},
        {"QU-D", false, ""},
        {"QQ==QQ==", false, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> out;
        std::string why;
        // Named so that the pointer and the length passed to `decode` come from one string that
        // outlives the call.
        const std::string text = c.text;
        EXPECT_EQ(Base64::decode(text.data(), text.size(), out, why), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.text;
        } else {
            // A refusal has to say why, though the wording is left open here.
            EXPECT_FALSE(why.empty()) << c.text;
        }
    }
}

// The braces pick the vector's range constructor, since string iterators can't be read as byte
// values.
std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Inflates `packed` into a buffer of `size` bytes with a guard byte after it.
bool inflateInto(Inflate::Format format, const std::string& packed, std::size_t size,
                 std::string& out, std::string& why) {
    // Every byte starts as 0xA5, and the one at index `size` is the guard. It is checked whether
    // or not the call succeeds, because a refused stream may have written some output first.
    std::vector<std::uint8_t> buffer(size + 1, 0xA5);
    const bool ok = Inflate::into(format, bytesOf(packed), buffer.data(), size, why);
    EXPECT_EQ(buffer[size], 0xA5) << "written past the layer";
    // Leaves the guard out, so callers compare exactly `size` bytes.
    out.assign(buffer.begin(), buffer.end() - 1);
    return ok;
}

std::string packedAs(Inflate::Format format, const std::string& bytes) {
    return format == Inflate::Format::Zlib ? tmxtest::zlibCompress(bytes)
                                           : tmxtest::gzipCompress(bytes);
}

TEST(InflateTest, AStreamThatUnpacksFarBeyondTheLayerIsRefusedWithoutInflatingIt) {
    // Zeros pack very tightly: a short stream stands for 1,048,576 bytes, while the buffer offered
    // has room for 24.
    const std::string megabyte(1 << 20, '\0');
    for (Inflate::Format format : {Inflate::Format::Zlib, Inflate::Format::Gzip}) {
        std::string out, why;
        EXPECT_FALSE(inflateInto(format, packedAs(format, megabyte), 24, out, why));
        EXPECT_NE(why.find("more than the expected 24 bytes"), std::string::npos) << why;
    }
}

TEST(InflateTest, ExactSizeInflatesAndAFlippedByteIsCaught) {
    const std::string cells = tmxtest::gidBytes({1, 2, 3, 0x80000004u});
    std::string packed = tmxtest::gzipCompress(cells);
    std::string out, why;
    ASSERT_TRUE(inflateInto(Inflate::Format::Gzip, packed, 16, out, why)) << why;
    EXPECT_EQ(out, cells);
    // A gzip stream ends in four bytes of CRC and four of length, so the sixth byte from the end
    // is the third of the CRC. The packed data and its length stay intact, and the checksum alone
    // can give the change away.
    packed[packed.size() - 6] ^= 0x01;  // inside the CRC of the gzip trailer
    EXPECT_FALSE(inflateInto(Inflate::Format::Gzip, packed, 16, out, why));
    EXPECT_EQ(why, "broken gzip data: incorrect data check");
}

// A whole stream of the right size with anything after it: stray bytes, a second
// stream, or a second gzip member. Each is refused, naming how much follows.
TEST(InflateTest, BytesAfterTheEndOfTheStreamAreRefused) {
    const std::string cells = tmxtest::gidBytes({1, 2, 3, 4});
    for (Inflate::Format format : {Inflate::Format::Zlib, Inflate::Format::Gzip}) {
        const std::string packed = packedAs(format, cells);
        const std::string kind = format == Inflate::Format::Zlib ? "zlib" : "gzip";
        // The tail is a std::string because its length counts: "\0" taken as a C string would be
        // empty, and the message must report one byte.
        const struct {
            const char* what;
            std::string tail;
        } cases[] = {
            {"one zero byte", std::string(1, '\0')},
            {"three stray bytes", "xyz"},
            {"the stream again", packed},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(kind + ", " + c.what);
            std::string out, why;
            EXPECT_FALSE(inflateInto(format, packed + c.tail, 16, out, why));
            EXPECT_EQ(why, kind + " data has " + std::to_string(c.tail.size()) +
                               " bytes after the end of its stream");
        }
        // The control for the cases above: the same stream without a tail must pass, so it is the
        // tail that gets them refused.
        std::string out, why;
        EXPECT_TRUE(inflateInto(format, packed, 16, out, why)) << why;  // the stream alone
        EXPECT_EQ(out, cells);
    }
}

// A ".." removes the name before it. In "a/../../b" the first one takes away "a" and the second
// has nothing left to remove, so it stays: "../b". Below the root it is dropped instead, as in
// "/../a", and a path that cancels out becomes "." rather than an empty string.
TEST(PathJoinTest, NormalisesByTextAlone) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a/b/../c", "a/c"},    {"./a/./b", "a/b"},    {"a//b/", "a/b"},
        {"../a", "../a"},       {"a/../../b", "../b"}, {"/../a", "/a"},
        {"/x/y/../../z", "/z"}, {"a/..", "."},         {"../../x/../y", "../../y"},
    };
    for (const auto& c : cases) EXPECT_EQ(PathJoin::normalise(c.in), c.out) << c.in;
}

// The folder keeps its closing slash, or is empty for a bare name, which is the form `resolve` is
// given here. "maps/" with "../t.tsx" cancels to "t.tsx", while an absolute path ignores the
// folder.
TEST(PathJoinTest, FolderOfAndResolve) {
    EXPECT_EQ(PathJoin::folderOf("maps/w.tmx"), "maps/");
    EXPECT_EQ(PathJoin::folderOf("w.tmx"), "");
    EXPECT_EQ(PathJoin::folderOf("/w.tmx"), "/");
    EXPECT_EQ(PathJoin::resolve("maps/", "../t.tsx"), "t.tsx");
    EXPECT_EQ(PathJoin::resolve("maps/", "/abs/t.tsx"), "/abs/t.tsx");
    EXPECT_EQ(PathJoin::resolve("", "t.png"), "t.png");
}

// A file property comes resolved from the reader; any other is relative to the map.
TEST(PathJoinTest, APropertysPathIsTheReadersForAFileElseRelativeToTheMap) {
    tmx::Map map;
    // The folder of this path, "maps/town/", is the base for the relative rows: "../people/b.bmp"
    // drops "town" and gives "maps/people/b.bmp". Joining the file row again would wrongly give
    // "maps/town/maps/sets/a.bmp".
    map.path = "maps/town/main.tmx";
    const struct {
        tmx::Property property;
        const char* expected;
    } cases[] = {
        {{"p", "file", "maps/sets/a.bmp"}, "maps/sets/a.bmp"},
        {{"p", "string", "../people/b.bmp"}, "maps/people/b.bmp"},
        {{"p", "string", "/abs/c.bmp"}, "/abs/c.bmp"},
        {{"p", "int", "7"}, "maps/town/7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathJoin::ofProperty(map, c.property), c.expected) << c.property.value;
}

}  // namespace
