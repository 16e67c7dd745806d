#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "Probe.h"
#include "platform/display/Stage.h"
#include "platform/display/SvgCache.h"
#include "platform/display/SvgShape.h"

using namespace platform::display;
using kel::test::near;
using kel::test::probe;
using kel::test::scratchPath;

namespace {

// A 20 × 20 picture drawn around its own origin: red above-left of it, blue below-right.
std::string writeArtwork() {
    const std::string path = scratchPath("around-origin.svg");
    std::ofstream(path) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="-10 -10 20 20">
  <rect x="-10" y="-10" width="10" height="10" fill="#ff0000"/>
  <rect x="0" y="0" width="10" height="10" fill="#0000ff"/>
</svg>)";
    return path;
}

class SvgShapeTest : public ::testing::Test {
protected:
    ~SvgShapeTest() override {
        SvgCache::get().clear();
        std::remove(_path.c_str());
    }
    std::string _path = writeArtwork();
};

TEST_F(SvgShapeTest, pictureIsPlacedByItsOwnOrigin) {
    Stage stage(100, 100);
    auto& shape = stage.addChild(std::make_unique<SvgShape>(_path));
    shape.move(50, 50);
    const Rectangle b = shape.getBounds(stage);
    EXPECT_EQ(b, (Rectangle{40, 40, 20, 20}));
    EXPECT_TRUE(near(probe(stage, 45, 45), {255, 0, 0}));
    EXPECT_TRUE(near(probe(stage, 55, 55), {0, 0, 255}));
    EXPECT_TRUE(near(probe(stage, 45, 55), {255, 255, 255}));
}

// Drawn at the size it covers: a scaled-up picture keeps a sharp edge instead of a blur.
TEST_F(SvgShapeTest, scaledPictureStaysSharp) {
    Stage stage(200, 200);
    auto& shape = stage.addChild(std::make_unique<SvgShape>(_path));
    shape.move(100, 100);
    shape.setScale(8);
    EXPECT_TRUE(near(probe(stage, 99, 60), {255, 0, 0}));
    EXPECT_TRUE(near(probe(stage, 100, 60), {255, 255, 255}));
    EXPECT_TRUE(near(probe(stage, 100, 101), {0, 0, 255}));
}

TEST_F(SvgShapeTest, unreadableFileDrawsNothing) {
    Stage stage(40, 40);
    auto& shape = stage.addChild(std::make_unique<SvgShape>(scratchPath("missing.svg")));
    shape.move(20, 20);
    EXPECT_TRUE(near(probe(stage, 20, 20), {255, 255, 255}, 0));
    EXPECT_EQ(shape.getBounds(stage), (Rectangle{20, 20, 0, 0}));
}

}  // namespace
