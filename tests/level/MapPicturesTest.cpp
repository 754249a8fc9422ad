// Every picture a map names is read once, whoever names it, and the palette is
// chosen from them before any is mapped.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LevelData.h"
#include "level/LevelBuilder.h"
#include "level/MapPictures.h"
#include "support/Headless.h"

namespace {

// Saves small 8-bit sheets to disk, names them in a map put together in memory, and checks what
// comes of it: the list of pictures loaded for the map, or the palette and pixels of a level built
// from it. SetUp fills two palettes for the tests to save sheets in. A sheet has to be saved
// before the load or build that names it.
class MapPicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        dir = std::make_unique<tavotest::ScratchDir>();
        leveltest::distinctPalette(palette);
        leveltest::otherPalette(other);
    }
    std::unique_ptr<tavotest::ScratchDir> dir;
    PALETTE palette;
    PALETTE other;
};

tmx::Layer imageLayer(const std::string& source) {
    tmx::Layer layer;
    layer.kind = tmx::Layer::Kind::Image;
    layer.image.image.source = source;
    return layer;
}

// Its one tile takes the GID firstGid alone: with 2, the next tileset can start at 3.
tmx::Tileset collectionOf(const std::string& source, std::uint32_t firstGid) {
    tmx::Tileset set;
    set.firstGid = firstGid;
    set.name = "pictures";
    set.imageCollection = true;
    set.tileWidth = set.tileHeight = 16;
    set.tiles.resize(1);
    set.tiles[0].image.source = source;
    return set;
}

// a.bmp is a sheet twice and an image layer; b.bmp a collection's tile and an
// image layer; c.bmp an image layer only.
TEST_F(MapPicturesTest, EachPictureIsLoadedOnceInTheOrderTheMapNamesThem) {
    // All three hold the same pixels and palette, so only the names tell them apart.
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
        ASSERT_TRUE(leveltest::saveSheet(name, leveltest::solidTiles(16, 1, 5).get(), palette));
    tmx::Map map = leveltest::map(2, 2, 16);
    map.tilesets.push_back(leveltest::tileset("a.bmp", 16, 1, 1, 1));
    map.tilesets.push_back(collectionOf("b.bmp", 2));
    map.tilesets.push_back(leveltest::tileset("a.bmp", 16, 1, 1, 3));
    // Six names in all, read as a, b, a from the tilesets and then c, a, b from the layers: c.bmp
    // comes third although its layer is the first.
    map.layers = {imageLayer("c.bmp"), imageLayer("a.bmp"), imageLayer("b.bmp")};
    MapPictures pictures;
    tmx::ReadError error;
    ASSERT_TRUE(pictures.load(map, error)) << error.what;
    const std::vector<const LoadedPicture*> all = pictures.all();
    ASSERT_EQ(all.size(), 3u);
    // Compares addresses: the list and the lookup by name must give the same object.
    EXPECT_EQ(all[0], pictures.find("a.bmp"));
    EXPECT_EQ(all[1], pictures.find("b.bmp"));
    EXPECT_EQ(all[2], pictures.find("c.bmp"));
    EXPECT_EQ(pictures.find("d.bmp"), nullptr);

    map.layers.push_back(imageLayer("missing.bmp"));
    // A new object, so nothing loaded above can count toward this result.
    MapPictures broken;
    EXPECT_FALSE(broken.load(map, error));
    EXPECT_EQ(error.file, "missing.bmp");
}

// An image collection first: its first tile picture's palette is the map's.
TEST_F(MapPicturesTest, AnImageCollectionFirstGivesThePaletteOfItsFirstPicture) {
    ASSERT_TRUE(leveltest::saveSheet("b.bmp", leveltest::solidTiles(16, 1, 7).get(), other));
    ASSERT_TRUE(leveltest::saveSheet("hero.bmp", leveltest::solidTiles(16, 12, 60).get(), other));
    tmx::Map map = leveltest::map(4, 4, 16);
    map.tilesets.push_back(collectionOf("b.bmp", 1));
    map.layers = {leveltest::tiles("ground", leveltest::filled(4, 4, 1))};
    tmx::ReadError error;
    // The builder is handed `palette`, while both sheets were saved in `other`, so a match with
    // `other` below must come from the pictures.
    const std::unique_ptr<Level> level =
        LevelBuilder(palette, HeroSheet{"hero.bmp", 16, 16}).build(map, error);
    ASSERT_NE(level, nullptr) << error.what;
    for (int i = 0; i < PAL_SIZE; ++i) {
        EXPECT_EQ(level->palette()[i].g, other[i].g) << i;
        EXPECT_EQ(level->palette()[i].b, other[i].b) << i;
    }
    // The layer holds a drawable's number, which picture() turns into a bitmap; index 7 is still
    // the 7 saved in b.bmp.
    EXPECT_EQ(getpixel(level->graphics().picture(level->underLayers()[0][0]), 3, 3), 7);
}

}  // namespace
