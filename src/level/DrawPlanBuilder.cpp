/*
 * Walks the map's layers once and appends a plan entry for each visible layer that is not wholly
 * transparent, plus a single entry for the occupants. The entries point at cells, pictures and
 * colour tables held by the level, so its tile layers must be laid out and the hero's start set
 * before build runs. A failure returns at once and leaves the plan partly filled.
 */
#include "level/DrawPlanBuilder.h"

#include <algorithm>
#include <cmath>

#include "level/CharacterReader.h"
#include "level/LevelObjects.h"
#include "level/ObjectCell.h"

namespace {

using Kind = tmx::Layer::Kind;

// A map pixel position held within any int (the reader keeps positions far inside).
int pixel(double at) {
    // Held to the limits before rounding, because a double outside int's range cannot be cast to
    // it. The limits also leave room for adding offsets and picture sizes to the result.
    if (!(at > -1e9)) return -1000000000;  // NaN too
    if (at > 1e9) return 1000000000;
    return static_cast<int>(std::lround(at));
}

}  // namespace

bool DrawPlanBuilder::build(const tmx::Map& map, const MapPictures& pictures,
                            const PaletteMapper& mapper, Level& level, tmx::ReadError& error) {
    level.looks = std::make_unique<LayerLooks>(level.colours);
    chooseBackground(map, mapper, level);
    level.originX = map.parallaxOriginX;
    level.originY = map.parallaxOriginY;
    std::size_t under = 0, over = 0;
    bool occupantsPlaced = false;
    for (const tmx::Layer& layer : map.layers) {
        // The same layers, in the same order, as LevelBuilder::layOutLayers laid out.
        const std::uint32_t* cells = nullptr;
        // The counters advance for every visible tile layer, even one too faint to be drawn. If a
        // first layer of opacity 0 did not take under[0], the next one would be drawn with its
        // cells instead of under[1].
        if (layer.kind == Kind::Tiles && layer.visible)
            cells = (occupantsPlaced ? level.over[over++] : level.under[under++]).data();
        // With an opaque tint and 32 steps, an opacity of 0.01 rounds to step 0 and the layer is
        // dropped, while 0.02 rounds to step 1 and is kept.
        const int step = LayerLooks::opacityStep(layer.opacity, layer.tint);
        if (layer.visible && step > 0) {
            DrawLayer drawn;
            placeLayer(layer, drawn, level);
            drawn.cells = cells;
            if (layer.kind == Kind::Image && !layer.image.image.source.empty()) {
                // The level's list owns the picture and the plan borrows the bitmap itself, so the
                // list may grow without moving what the plan points to.
                level.layerPictures.push_back(pictures.mapped(layer.image.image, mapper, error));
                if (!level.layerPictures.back()) return false;
                drawn.picture = level.layerPictures.back().get();
            }
            if (layer.kind == Kind::Objects && !placeObjects(map, layer, level, drawn, error))
                return false;
            level.plan.push_back(std::move(drawn));
        }
        // Hidden object layers count here too. This comes after the layer's own entry, so its tile
        // objects lie beneath the occupants, and from here on tile layers take their cells from
        // `over`.
        if (layer.kind == Kind::Objects && !occupantsPlaced) {
            DrawLayer occupants;
            occupants.kind = DrawLayer::Kind::Occupants;
            level.plan.push_back(std::move(occupants));
            occupantsPlaced = true;
        }
    }
    // Without an object layer the occupants come last, above everything else.
    if (!occupantsPlaced) {
        DrawLayer occupants;
        occupants.kind = DrawLayer::Kind::Occupants;
        level.plan.push_back(std::move(occupants));
    }
    return true;
}

void DrawPlanBuilder::placeLayer(const tmx::Layer& layer, DrawLayer& drawn, Level& level) {
    drawn.kind = layer.kind == Kind::Tiles   ? DrawLayer::Kind::Tiles
                 : layer.kind == Kind::Image ? DrawLayer::Kind::Image
                                             : DrawLayer::Kind::Objects;
    drawn.offsetX = layer.offsetX;
    drawn.offsetY = layer.offsetY;
    drawn.parallaxX = layer.parallaxX;
    drawn.parallaxY = layer.parallaxY;
    drawn.look = level.looks->lookFor(layer.opacity, layer.tint);
    drawn.repeatX = layer.image.repeatX;
    drawn.repeatY = layer.image.repeatY;
}

// A tile object shows its tile with the picture's bottom-left on (x, y), at the
// object's size, as Tiled draws it; rotation is not drawn (see docs/MAPS.md).
bool DrawPlanBuilder::placeObjects(const tmx::Map& map, const tmx::Layer& layer, Level& level,
                                   DrawLayer& drawn, tmx::ReadError& error) {
    TileGraphics& graphics = level.graphics();
    for (const tmx::Object& object : layer.objects.objects) {
        // An object without a tile has no picture to place, and a being is drawn with the
        // occupants, so placing it here would show it twice.
        if (object.gid == 0 || !object.visible || becomesABeing(object, level)) continue;
        std::uint32_t drawable = 0;
        std::string why;
        // A tile that cannot be made drawable fails the whole build, whereas a drawable without a
        // picture is passed over below.
        if (!graphics.scaledDrawableFor(map, object.gid, pixel(object.width), pixel(object.height),
                                        drawable, why)) {
            error = {map.path, 0, "object " + std::to_string(object.id) + ": " + why};
            return false;
        }
        BITMAP* picture = graphics.picture(drawable);
        if (!picture) continue;
        PlacedTile placed;
        // An object at (32, 64) with a 16 by 24 picture and no tile offset gets x 32, right 48,
        // bottom 64 and top 40.
        placed.x = pixel(object.x) + graphics.offsetX(drawable);
        placed.bottom = pixel(object.y) + graphics.offsetY(drawable);
        placed.right = placed.x + picture->w;
        placed.top = placed.bottom - picture->h;
        placed.sortY = object.y;
        placed.drawable = drawable;
        drawn.objects.push_back(placed);
    }
    drawn.sortedByY = layer.objects.drawTopDown;
    if (drawn.sortedByY) {
        // A stable sort keeps objects with equal y in file order, so which one covers the other
        // does not vary.
        std::stable_sort(
            drawn.objects.begin(), drawn.objects.end(),
            [](const PlacedTile& a, const PlacedTile& b) { return a.sortY < b.sortY; });
    }
    // Rounding outwards keeps the reach from falling short. For y 40.5, a tile offset of 4 and a
    // height of 24, bottom is 45 and top 21, giving 41 - 21 = 20 above and 45 - 40 = 5 below.
    for (const PlacedTile& placed : drawn.objects) {
        drawn.reachAbove =
            std::max(drawn.reachAbove, static_cast<int>(std::ceil(placed.sortY)) - placed.top);
        drawn.reachBelow =
            std::max(drawn.reachBelow, placed.bottom - static_cast<int>(std::floor(placed.sortY)));
    }
    return true;
}

// The cell is compared as well as the name, so a second object with the hero's name on another
// cell is still drawn as a plain tile.
bool DrawPlanBuilder::becomesABeing(const tmx::Object& object, const Level& level) {
    if (CharacterReader::isCharacter(object)) return true;
    return object.name == LevelObjects::HERO_NAME &&
           objectCell(object, level.tileWidth(), level.tileHeight()) == level.heroStart();
}

// Tiled's #AARRGGBB; a colour with no alpha at all is no background.
void DrawPlanBuilder::chooseBackground(const tmx::Map& map, const PaletteMapper& mapper,
                                       Level& level) {
    // Any alpha above 0 counts as opaque: 0x80FF0000 asks for the same entry as 0xFFFF0000.
    if (!map.hasBackground || (map.background >> 24) == 0) return;
    level.background = mapper.nearest(static_cast<int>(map.background >> 16 & 0xFF),
                                      static_cast<int>(map.background >> 8 & 0xFF),
                                      static_cast<int>(map.background & 0xFF));
}
