#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <memory>

#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "Probe.h"
#include "support/Loop.h"

using namespace platform::display;
using kel::test::near;
using kel::test::Rgb;

TEST(Stage, drawsAtTheNextFrameOnlyWhenSomethingChanged) {
    Stage stage(50, 50);
    auto& s = stage.addChild(std::make_unique<Shape>());
    s.graphics().beginFill(0xFF0000);
    s.graphics().drawRect(0, 0, 10, 10);
    EXPECT_EQ(stage.renderCount(), 0u);  // setters never paint on the spot
    kel::test::advance(100);
    EXPECT_EQ(stage.renderCount(), 1u);
    // At rest the stage stops ticking: no frame runs until the next change.
    const auto frames = platform::runtime::Runtime::get().frameCount();
    kel::test::advance(200);
    EXPECT_EQ(stage.renderCount(), 1u);
    EXPECT_EQ(platform::runtime::Runtime::get().frameCount(), frames);

    s.setX(20);
    s.setY(20);
    s.setAlpha(0.5);
    EXPECT_TRUE(stage.renderPending());
    kel::test::advance(100);
    EXPECT_EQ(stage.renderCount(), 2u);
    EXPECT_TRUE(near(stage.frame().getPixel(25, 25), {255, 128, 128}, 2));

    // Changes off the display, and setters that change nothing, ask for nothing.
    Sprite detached;
    detached.setX(5);
    s.setX(20);
    kel::test::advance(100);
    EXPECT_EQ(stage.renderCount(), 2u);
    // A removed node's old place is drawn over.
    stage.removeChild(s);
    kel::test::advance(100);
    EXPECT_EQ(stage.renderCount(), 3u);
    EXPECT_TRUE(near(stage.frame().getPixel(25, 25), {255, 255, 255}, 0));
}

TEST(Stage, takesANewSizeAndColour) {
    Stage stage(20, 10, 0x000000);
    stage.setSize(64, 32);
    stage.setColor(0x336699);
    stage.render();
    EXPECT_EQ(stage.frame().width(), 64);
    EXPECT_EQ(stage.frame().height(), 32);
    EXPECT_TRUE(near(stage.frame().getPixel(63, 31), {0x33, 0x66, 0x99}, 0));
}

TEST(Stage, snapshotWritesTheFrameAsPng) {
    Stage stage(40, 30);
    auto& s = stage.addChild(std::make_unique<Shape>());
    s.graphics().beginFill(0x0000FF);
    s.graphics().drawCircle(20, 15, 10);
    const std::string path = kel::test::scratchPath("snapshot.png");
    ASSERT_TRUE(stage.snapshot(path));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 40);
    const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(png) +
                                                             15 * cairo_image_surface_get_stride(png));
    EXPECT_TRUE(near(row[20], {0, 0, 255}, 0));
    EXPECT_TRUE(near(row[1], {255, 255, 255}, 0));
    cairo_surface_destroy(png);
    std::remove(path.c_str());
    EXPECT_FALSE(stage.snapshot("/nonexistent-dir/x.png"));
}
