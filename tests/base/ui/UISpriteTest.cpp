/*
 * Checks the sizing, slice grid, unloading and pointer behaviour of the sprite classes. The sizing
 * and unload tests work on loose objects; the tests that need drawn pixels or clicks put their
 * sprite on a Stage, and pixel() renders before it reads so that a check sees the current state.
 * CornerSkin is shared by the grid test and the unload test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "base/events/Events.h"
#include "base/geom/Size.h"
#include "base/ui/UIAnimatedClip.h"
#include "base/ui/UISprite.h"
#include "base/ui/UISpriteRect.h"
#include "base/ui/UISpriteTransparentRect.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/input/InputInjector.h"
#include "platform/input/InputManager.h"
#include "platform/input/MouseEvent.h"

using base::geom::Size;
using namespace base::ui;
using platform::display::Rectangle;
using platform::display::Shape;
using platform::display::Stage;

namespace {
std::unique_ptr<Shape> box(std::uint32_t color, double x, double y, double w, double h) {
    auto s = std::make_unique<Shape>();
    s->graphics().beginFill(color);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

// A 30 × 30 grey skin with a black 5 × 5 corner and a slicer marking its middle.
class CornerSkin : public UISprite {
public:
    // applySlicer() has to come last: it works on the child named kSlicerName, which must already
    // be in place.
    CornerSkin() {
        graphics().beginFill(0x808080);
        graphics().drawRect(0, 0, 30, 30);
        graphics().beginFill(0x000000);
        graphics().drawRect(0, 0, 5, 5);
        graphics().endFill();
        addChild(box(0xFF00FF, 10, 10, 10, 10)).setName(kSlicerName);
        applySlicer();
    }
};

std::uint32_t pixel(Stage& stage, int x, int y) {
    stage.render();
    return stage.frame().getPixel(x, y);
}
}  // namespace

TEST(UISpriteRect, drawsAUnitSquareThatSetSizeScalesSoRedrawsKeepTheDisplayedSize) {
    UISpriteRect plain;
    EXPECT_EQ(plain.width(), 10);
    EXPECT_EQ(plain.height(), 10);

    struct Case {
        double w, h;
        std::uint32_t recolour;
        double wantW, wantH;
    };
    // The middle row takes the size to zero and the last one brings it back, which works only if
    // no step derives the new size from the displayed one.
    const Case cases[] = {{200, 40, 0x00FF00, 200, 40}, {0, 0, 0x0000FF, 0, 0}, {50, 20, 0xFF0000, 50, 20}};
    UISpriteRect r(0xFF0000, Size(30, 30));
    for (const Case& c : cases) {
        r.setSize(c.w, c.h);
        r.setColor(c.recolour);
        EXPECT_EQ(r.width(), c.wantW);
        EXPECT_EQ(r.height(), c.wantH);
        // The drawing stays one unit square, so the size lives in the scale: 200 × 40 is a scale
        // of 200 and 40, and the redraw in setColor() leaves it alone.
        EXPECT_EQ(r.graphics().bounds(), (Rectangle{0, 0, 1, 1}));
    }
}

TEST(UISprite, scaleToFitsTheBoxKeepingProportionsWithAFloorOnTheFactor) {
    struct Case {
        double targetW, targetH;
        double wantW, wantH, wantScale;
    };
    // The content is 100 × 50. A box of 400 × 100 offers factors 4 and 2, and the smaller wins:
    // 200 × 100. An empty box would give 0, so the floor of 0.01 leaves 1 × 0.5.
    const Case cases[] = {{400, 100, 200, 100, 2}, {0, 0, 1, 0.5, 0.01}};
    for (const Case& c : cases) {
        UISprite s;
        s.addChild(box(0, 0, 0, 100, 50));
        s.scaleTo(Size(c.targetW, c.targetH));
        EXPECT_DOUBLE_EQ(s.width(), c.wantW);
        EXPECT_DOUBLE_EQ(s.height(), c.wantH);
        EXPECT_DOUBLE_EQ(s.scale(), c.wantScale);
        EXPECT_DOUBLE_EQ(s.size().scale, c.wantScale);
    }
    // A clip's frame is scaled the same way: 200 × 100 into 50 × 50 offers 0.25 and 0.5, and 0.25
    // gives 50 × 25.
    UIAnimatedClip clip;
    clip.addFrame(box(0, 0, 0, 200, 100));
    clip.scaleTo(Size(50, 50));
    EXPECT_DOUBLE_EQ(clip.size().width(), 50);
    EXPECT_DOUBLE_EQ(clip.size().height(), 25);
    EXPECT_DOUBLE_EQ(clip.size().scale, 0.25);
}

TEST(UISprite, aSlicerChildBecomesTheGridAndGoes) {
    Stage stage(300, 100);
    auto& skin = stage.addChild(std::make_unique<CornerSkin>());
    EXPECT_EQ(skin.getChildByName(UISprite::kSlicerName), nullptr);
    EXPECT_EQ(skin.numChildren(), 0u);
    EXPECT_EQ(skin.scale9Grid(), (Rectangle{10, 10, 10, 10}));
    skin.setSize(60, 30);  // twice its width
    EXPECT_EQ(pixel(stage, 3, 3), 0x000000u);
    EXPECT_EQ(pixel(stage, 7, 3), 0x808080u);  // stretched, the corner would reach x = 10
    // Grey this close to the far corner shows that the skin fills its new width of 60.
    EXPECT_EQ(pixel(stage, 58, 28), 0x808080u);
}

TEST(UISprite, unloadRemovesTheRegisteredListenersAndTheGrid) {
    CornerSkin skin;
    int tag = 0;
    base::events::Events::addListener(&skin, "custom", platform::events::Listener::of(&tag, &tag, [](auto&) {}));
    ASSERT_TRUE(base::events::Events::hasListener(&skin, "custom"));
    skin.unload();
    EXPECT_FALSE(base::events::Events::hasListener(&skin, "custom"));
    // The sprite is asked as well as the registry, since dropping the record alone would leave the
    // listener attached.
    EXPECT_FALSE(skin.hasEventListener("custom"));
    EXPECT_FALSE(skin.scale9Grid());
    EXPECT_TRUE(skin.unloaded());
}

TEST(UISpriteTransparentRect, isTenByTenInvisibleAndTakesThePointer) {
    Stage stage(100, 100);
    platform::input::InputManager input(stage);
    platform::input::InputInjector inject(input);
    auto& zone = stage.addChild(std::make_unique<UISpriteTransparentRect>());
    zone.move(20, 20);
    EXPECT_EQ(zone.width(), 10);
    EXPECT_EQ(zone.height(), 10);
    EXPECT_EQ(zone.colorAlpha(), 0);
    // The zone covers 20 to 30 on both axes, so this pixel lies inside it and shows the white
    // behind.
    EXPECT_EQ(pixel(stage, 25, 25), 0xFFFFFFu);
    int presses = 0, tag = 0;
    zone.addEventListener(platform::input::MouseEvent::MOUSE_DOWN,
                          platform::events::Listener::of(&tag, &tag, [&](auto&) { ++presses; }));
    inject.click(25, 25);
    // This click falls outside the zone and must not count.
    inject.click(35, 35);
    EXPECT_EQ(presses, 1);
}
