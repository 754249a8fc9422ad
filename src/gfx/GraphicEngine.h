#pragma once
// Shows a window of one map: tiles, then occupants, into a back buffer sized to
// the viewport, then the buffer stretched 2x onto the screen's bottom-right
// corner. Drawing into its own memory bitmap keeps everything but showOnScreen
// testable without a display. It owns only the buffer; the map and the sets are
// borrowed. [main thread only]
#include <allegro.h>

#include "gfx/BitmapPtr.h"
#include "world/Point.h"
#include "world/Rect.h"

namespace Map {
class Map;
}
class TileSet;
class SpriteSet;

class GraphicEngine {
  public:
    GraphicEngine();
    virtual ~GraphicEngine();
    GraphicEngine(const GraphicEngine&) = delete;
    GraphicEngine& operator=(const GraphicEngine&) = delete;

    int creteBuffer();  // 0, or -1 with a line in the error log
    void destroyBuffer();

    // Each returns the object attached before. All are borrowed.
    Map::Map* setMap(Map::Map* map);
    TileSet* setTileSet(TileSet* tileSet);  // also takes its cell size
    SpriteSet* setSpriteSet(SpriteSet* spriteSet);

    void scrollBy(Point delta);
    void clearBuffer();
    // Each pass draws nothing (and still returns 0) without a buffer, a map and a
    // tile set. Occupants are asked to draw even when no sprite set is attached.
    int render();
    int renderTiles();
    int renderOccupants();
    void showOnScreen();  // nothing without a buffer or a screen

    BITMAP* getBuffer() const { return buffer.get(); }  // still owned by the renderer
    const Rect& getViewport() const { return viewport; }
    int getCellW() const { return cellW; }
    int getCellH() const { return cellH; }

  private:
    bool readyToRender() const;  // a buffer, a map and a tile set
    template <typename RowOf, typename CellAction>
    void forEachVisibleCell(RowOf&& rowOf, CellAction&& action);

    int cellW;
    int cellH;
    Rect viewport;
    Map::Map* map;
    TileSet* tileSet;
    SpriteSet* spriteSet;
    BitmapPtr buffer;  // owned; empty when it could not be made
};
