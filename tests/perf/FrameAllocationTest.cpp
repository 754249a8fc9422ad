// A frame allocates nothing: the loop runs as fast as the machine allows, and a
// heap call per frame would be both a cost and a source of jitter. Counted with
// the replaced allocation functions of AllocationCounter.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>

#include "AllocationCounter.h"
#include "engine/FpsCounter.h"
#include "engine/GameEngine.h"
#include "engine/Timers.h"
#include "log/Logs.h"
#include "player/Player.h"
#include "support/Headless.h"
#include "world/Being.h"

namespace {

constexpr int FRAMES = 1000;
constexpr std::uint32_t TICKS_PER_FRAME = 40;  // a walk phase spans four frames

int installNoTimer(void (*)(), int) { return 0; }

// Lets an allocation escape, so that the compiler cannot leave out a new and
// delete pair the test makes on purpose.
void* volatile escaped = nullptr;
template <typename T>
T* kept(T* p) {
    escaped = p;
    return p;
}

int keyValue(int scancode, int ascii = 0) { return (scancode << 8) | ascii; }

// A sheet of 16-pixel cells, each filled with its own colour.
void saveSheet(const char* name, int w, int h, int firstColour) {
    tavotest::BitmapPtr sheet = tavotest::makeBitmap(w, h);
    for (int i = 0; i < (w / 16) * (h / 16); ++i) {
        const int x = (i % (w / 16)) * 16;
        const int y = (i / (w / 16)) * 16;
        rectfill(sheet.get(), x, y, x + 15, y + 15, firstColour + i);
    }
    PALETTE pal;
    get_palette(pal);
    ASSERT_EQ(save_pcx(name, sheet.get(), pal), 0);
}

class FrameAllocationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tavotest::useHeadlessAllegro();
        dir = std::make_unique<tavotest::ScratchDir>();
        saveSheet("tilepal.pcx", 128, 64, 20);
        saveSheet("npc.pcx", 192, 16, 60);
        openGameLog();  // key handling writes to the logs; they must not allocate either
        openErrorLog();
        GameEngine::timerInstaller = installNoTimer;
        engine = std::make_unique<GameEngine>();
        ASSERT_EQ(engine->getGraphicEngineCount(), 1);
        ASSERT_NE(engine->getPlayer(0), nullptr);
        hero = engine->getPlayer(0)->getHero();
        fps = std::make_unique<FpsCounter>(makecol(255, 100, 100));
        setFpsTick(1);  // the first frame writes the fps text, as after one second
        engine->runFrame(*fps);
    }

    void TearDown() override {
        engine.reset();
        closeGameLog();
        closeErrorLog();
        dir.reset();
    }

    // Frames with animation time passing, until the hero stands still again.
    int framesUntilTheHeroStands() {
        int frames = 0;
        do {
            setAnimTicks(getAnimTicks() + TICKS_PER_FRAME);
            engine->runFrame(*fps);
            ++frames;
        } while (hero->isMoving() && frames < FRAMES);
        return frames;
    }

    std::unique_ptr<tavotest::ScratchDir> dir;
    std::unique_ptr<GameEngine> engine;
    std::unique_ptr<FpsCounter> fps;
    Being* hero = nullptr;
};

TEST(AllocationCounterTest, CountsEveryFormOfNew) {
    const std::size_t before = perftest::allocationCount();
    delete kept(new int(1));
    delete[] kept(new int[3]);
    delete kept(new (std::nothrow) int(2));
    delete[] kept(new (std::nothrow) int[4]);
    struct alignas(64) Wide {
        char bytes[64];
    };
    delete kept(new Wide);
    delete[] kept(new Wide[2]);
    delete kept(new (std::nothrow) Wide);
    delete[] kept(new (std::nothrow) Wide[3]);
    EXPECT_EQ(perftest::allocationCount() - before, 8u);
}

TEST_F(FrameAllocationTest, AThousandFramesAfterTheFirstAllocateNothing) {
    const std::size_t before = perftest::allocationCount();
    for (int i = 0; i < FRAMES; ++i) {
        if (i % 100 == 0) setFpsTick(1);  // the text is rebuilt now and then, as it is each second
        engine->runFrame(*fps);
    }
    EXPECT_EQ(perftest::allocationCount() - before, 0u);
    EXPECT_STRNE(fps->text(), "");
}

// The road of a key: handling, the queue, dispatch, the map's move and every
// frame of the walk animation; then the same for a key nobody claims, which
// only travels to the log.
TEST_F(FrameAllocationTest, AKeyPressItsDispatchAndTheWalkAllocateNothing) {
    struct Case {
        const char* what;
        int key;
        bool walks;
    };
    const Case cases[] = {
        {"arrow right", keyValue(KEY_RIGHT), true},
        {"player's S", keyValue(KEY_S, 's'), true},
        {"arrow left", keyValue(KEY_LEFT), true},
        {"unclaimed X", keyValue(KEY_X, 'x'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Point start = hero->getPosition();
        const std::size_t before = perftest::allocationCount();

        engine->handleKey(c.key);
        const int frames = framesUntilTheHeroStands();

        EXPECT_EQ(perftest::allocationCount() - before, 0u);
        const Point end = hero->getPosition();
        EXPECT_EQ(!(end.x == start.x && end.y == start.y), c.walks);
        if (c.walks) {
            EXPECT_GT(frames, 4);  // the walk was drawn through its phases
        }
    }
}

}  // namespace
