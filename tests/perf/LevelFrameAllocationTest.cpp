// A frame of a map world allocates nothing either: the tile animations are
// advanced, the watched files polled, the hero walks and the window scrolls over
// layers with every look (image, parallax, offset, opacity, tint, tile objects),
// all without a heap call. Counted with AllocationCounter.cpp's replacements.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/Timers.h"
#include "level/FileWatcher.h"
#include "level/LevelBuilder.h"
#include "level/LevelData.h"
#include "level/LevelRenderer.h"
#include "support/Headless.h"
#include "world/Being.h"
#include "world/Direction.h"

namespace {

constexpr int FRAMES = 600;
constexpr std::uint32_t TICKS_PER_FRAME = 40;  // a walk phase spans four frames

TEST(LevelFrameAllocationTest, ScrollingAnAnimatedLevelAllocatesNothing) {
    tavotest::useHeadlessAllegro();
    tavotest::ScratchDir dir;
    PALETTE palette;
    leveltest::distinctPalette(palette);
    ASSERT_TRUE(
        leveltest::saveSheet("tiles.bmp", leveltest::solidTiles(16, 8, 40, 30).get(), palette));
    ASSERT_TRUE(leveltest::saveSheet("hero.bmp", leveltest::solidTiles(16, 12, 60).get(), palette));

    // 60 x 40 cells: ground everywhere, animated water in every fifth column,
    // a roof layer over every seventh row.
    const int w = 60, h = 40;
    tmx::Map map = leveltest::map(w, h, 16);
    map.tilesets.push_back(leveltest::tileset("tiles.bmp", 16, 8, 8));
    tmx::TileInfo water;
    water.id = 1;
    water.animation = {{1, 90}, {2, 90}, {3, 90}};
    map.tilesets[0].tiles.push_back(water);
    std::vector<std::uint32_t> ground = leveltest::filled(w, h, 1);
    std::vector<std::uint32_t> roofs = leveltest::filled(w, h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (x % 5 == 0 && y != 20) ground[y * w + x] = 2;
            if (y % 7 == 0) roofs[y * w + x] = 5 | tmx::FLIP_HORIZONTAL;
        }
    }
    // Every look a layer can have: a repeated, tinted picture behind all; roofs
    // moved, at half the camera's speed and half opaque; tile objects at their
    // own size, sorted top-down; the map's background colour.
    map.hasBackground = true;
    map.background = 0xFF102030u;
    tmx::Layer sky;
    sky.kind = tmx::Layer::Kind::Image;
    sky.image.image.source = "tiles.bmp";
    sky.image.repeatX = true;
    sky.tint = 0xFFFF8080u;
    map.layers.push_back(sky);
    map.layers.push_back(leveltest::tiles("ground", ground));
    map.layers.push_back(leveltest::objects("people", {leveltest::point("hero", 8, 20 * 16 + 8)}));
    tmx::Layer things = leveltest::objects("things");
    for (int i = 0; i < 200; ++i) {
        tmx::Object thing;
        thing.gid = 3 + i % 3;
        thing.x = i * 37 % (w * 16);
        thing.y = i * 53 % (h * 16);
        thing.width = i % 2 ? 16 : 24;
        thing.height = 16;
        things.objects.objects.push_back(thing);
    }
    map.layers.push_back(things);
    tmx::Layer roofLayer = leveltest::tiles("roofs", roofs);
    roofLayer.offsetX = 5;
    roofLayer.offsetY = -3;
    roofLayer.parallaxX = roofLayer.parallaxY = 0.5;
    roofLayer.opacity = 0.5;
    map.layers.push_back(roofLayer);
    const LevelBuilder builder(palette, HeroSheet{"hero.bmp", 16, 16});
    tmx::ReadError error;
    std::unique_ptr<Level> level = builder.build(std::move(map), error);
    ASSERT_NE(level, nullptr) << error.what;
    Being hero;
    ASSERT_EQ(level->grid().placeThing(&hero, 0, 20), 0);
    FileWatcher watcher;
    watcher.watch({"tiles.bmp", "hero.bmp", "missing.tmx"});
    LevelRenderer renderer;
    std::uint32_t now = 1000;
    setAnimTicks(now);
    renderer.render(*level, hero);  // a first frame, as the game draws before its loop

    const std::size_t before = perftest::allocationCount();
    int steps = 0;
    std::int32_t direction = DIR_RIGHT;
    int cameraMoves = 0;
    Point lastCamera = renderer.camera();
    for (int frame = 0; frame < FRAMES; ++frame) {
        now += TICKS_PER_FRAME;
        setAnimTicks(now);
        level->graphics().advance(now);
        EXPECT_FALSE(watcher.changed());
        if (!hero.isMoving()) {
            if (hero.walk(&level->grid(), direction) != 0) {
                direction = direction == DIR_RIGHT ? DIR_LEFT : DIR_RIGHT;
            } else {
                ++steps;
            }
        }
        renderer.render(*level, hero);
        if (renderer.camera() != lastCamera) ++cameraMoves;
        lastCamera = renderer.camera();
    }
    EXPECT_EQ(perftest::allocationCount() - before, 0u);
    EXPECT_GT(steps, 30);         // the hero really walked ...
    EXPECT_GT(cameraMoves, 100);  // ... and the window really scrolled
    level->grid().removeThing(hero.getPosition().x, hero.getPosition().y);
}

}  // namespace
