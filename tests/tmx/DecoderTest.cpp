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
        const std::string text = c.text;
        EXPECT_EQ(Base64::decode(text.data(), text.size(), out, why), c.valid) << c.text;
        if (c.valid) {
            EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes) << c.text;
        } else {
            EXPECT_FALSE(why.empty()) << c.text;
        }
    }
}

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TEST(InflateTest, AStreamThatUnpacksFarBeyondTheLayerIsRefusedWithoutInflatingIt) {
    const std::string megabyte(1 << 20, '\0');
    for (Inflate::Format format : {Inflate::Format::Zlib, Inflate::Format::Gzip}) {
        const std::string packed = format == Inflate::Format::Zlib
                                       ? tmxtest::zlibCompress(megabyte)
                                       : tmxtest::gzipCompress(megabyte);
        std::vector<std::uint8_t> out;
        std::string why;
        EXPECT_FALSE(Inflate::exactly(format, bytesOf(packed), 24, out, why));
        EXPECT_EQ(out.size(), 24u);  // the buffer never grows past the layer
        EXPECT_NE(why.find("more than the expected 24 bytes"), std::string::npos) << why;
    }
}

TEST(InflateTest, ExactSizeInflatesAndAFlippedByteIsCaught) {
    const std::string cells = tmxtest::gidBytes({1, 2, 3, 0x80000004u});
    std::string packed = tmxtest::gzipCompress(cells);
    std::vector<std::uint8_t> out;
    std::string why;
    ASSERT_TRUE(Inflate::exactly(Inflate::Format::Gzip, bytesOf(packed), 16, out, why)) << why;
    EXPECT_EQ(std::string(out.begin(), out.end()), cells);
    packed[packed.size() - 6] ^= 0x01;  // inside the CRC of the gzip trailer
    EXPECT_FALSE(Inflate::exactly(Inflate::Format::Gzip, bytesOf(packed), 16, out, why));
    EXPECT_EQ(why, "broken gzip data: incorrect data check");
}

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
