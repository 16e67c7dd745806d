#include <gtest/gtest.h>

#include <memory>

#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"
#include "Probe.h"

using namespace platform::display;
using kel::test::Rgb;

TEST(Bitmap, pixelSnappingPutsAnUnturnedBitmapOnWholePixels) {
    struct Case {
        PixelSnapping snapping;
        double scale;
        bool sharp;
    } cases[] = {
        {PixelSnapping::Never, 1, false},
        {PixelSnapping::Auto, 1, true},
        {PixelSnapping::Auto, 2, false},  // not at its own size
        {PixelSnapping::Always, 2, true},
    };
    for (const auto& c : cases) {
        Stage stage(40, 10, 0xFFFFFF);
        auto& node = stage.addChild(std::make_unique<Bitmap>(std::make_shared<BitmapData>(2, 2, false, 0)));
        node.setPixelSnapping(c.snapping);
        node.setScale(c.scale);
        node.move(10.4, 2);
        stage.render();
        // Snapped, the left edge starts at column 10 with no column half covered.
        const int edge = Rgb(stage.frame().getPixel(10, 3)).r;
        EXPECT_EQ(edge == 0, c.sharp) << int(c.snapping) << " at " << c.scale << ": " << edge;
        EXPECT_EQ(Rgb(stage.frame().getPixel(9, 3)).r, 255);
    }
}
