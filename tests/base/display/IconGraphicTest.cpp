#include <gtest/gtest.h>

#include "base/display/IconGraphic.h"

using base::display::IconGraphic;

namespace {
// A 64 × 64 icon: red with a blue top-left quarter.
class Quarters : public IconGraphic {
public:
    Quarters() {
        graphics().beginFill(0xFF0000);
        graphics().drawRect(0, 0, 64, 64);
        graphics().beginFill(0x0000FF);
        graphics().drawRect(0, 0, 32, 32);
        graphics().endFill();
    }
};
}  // namespace

TEST(IconGraphic, itsBitmapIsItsShownSizeWithTheContentInItsOwnCoordinates) {
    Quarters icon;
    icon.setSize(32, 32);
    auto bitmap = icon.getBitmap();
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width(), 32);
    EXPECT_EQ(bitmap->height(), 32);
    // Its own coordinates: only the blue quarter fits.
    EXPECT_EQ(bitmap->getPixel32(16, 16), 0xFF0000FFu);
    EXPECT_EQ(bitmap->getPixel32(31, 31), 0xFF0000FFu);

    auto opaque = icon.getBitmap(base::geom::Size(80, 70), false, 0x00FF00);
    EXPECT_EQ(opaque->width(), 80);
    EXPECT_EQ(opaque->getPixel32(50, 10), 0xFFFF0000u);
    EXPECT_EQ(opaque->getPixel32(75, 66), 0xFF00FF00u);  // outside the icon: the fill
    EXPECT_EQ(icon.getBitmap(base::geom::Size(0, 10)), nullptr);
}
