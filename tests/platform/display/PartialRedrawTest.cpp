#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Renderer.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"

using namespace platform::display;

namespace {

constexpr int kWidth = 240, kHeight = 160;

Shape& box(DisplayObjectContainer& into, std::uint32_t color, double x, double y, double w, double h) {
    auto& s = into.addChild(std::make_unique<Shape>());
    s.graphics().lineStyle(2, 0x202020);
    s.graphics().beginFill(color);
    s.graphics().drawRect(x, y, w, h);
    s.graphics().endFill();
    return s;
}

// A board of small parts, each kind of node and effect that a change must reach through.
struct Board {
    Stage stage;
    Shape* moving;
    Sprite* turned;  // rotated and scaled, holding two boxes
    Sprite* translucent;
    Shape* tinted;
    Sprite* masked;  // clipped by `mask` to its left half
    Shape* inMask;
    Shape* mask;
    Sprite* glowing;
    Shape* inGlow;
    Sprite* cached;
    Shape* inCache;
    TextField* text;
    Shape* highlighter;

    explicit Board(double density) : stage(kWidth, kHeight, 0xF0F0F0) {
        stage.setContentsScaleFactor(density);
        box(stage, 0xDDDDFF, 0, 0, kWidth, 20);
        moving = &box(stage, 0xFF0000, 10, 30, 20, 20);

        turned = &stage.addChild(std::make_unique<Sprite>());
        turned->move(120, 20);
        turned->setRotation(30);
        turned->setScale(1.5);
        box(*turned, 0x00AA00, 0, 0, 16, 10);
        box(*turned, 0x0000AA, 8, 6, 16, 10);

        translucent = &stage.addChild(std::make_unique<Sprite>());
        box(*translucent, 0xAA00AA, 40, 90, 20, 20);
        box(*translucent, 0x00AAAA, 50, 100, 20, 20);

        tinted = &box(stage, 0x888888, 80, 90, 18, 18);

        masked = &stage.addChild(std::make_unique<Sprite>());
        box(*masked, 0xFFAA00, 150, 90, 40, 30);
        inMask = &box(*masked, 0x0055FF, 155, 95, 10, 10);
        mask = &box(stage, 0, 150, 90, 20, 30);
        masked->setMask(mask);

        glowing = &stage.addChild(std::make_unique<Sprite>());
        inGlow = &box(*glowing, 0x222222, 200, 40, 12, 12);
        glowing->setFilters({GlowFilter{0x00FF00, 1, 6, 6, 2, 1, false, false}});

        cached = &stage.addChild(std::make_unique<Sprite>());
        cached->move(100, 125);
        box(*cached, 0xCCCC00, 0, 0, 30, 20);
        inCache = &box(*cached, 0x550000, 4, 4, 8, 8);
        cached->setCacheAsBitmap(true);

        text = &stage.addChild(std::make_unique<TextField>());
        text->move(10, 130);
        text->setWidth(80);
        text->setHeight(20);
        text->setText("Bonjour");

        highlighter = &stage.addChild(std::make_unique<Shape>());
        highlighter->graphics().lineStyle(10, 0xFFFF00);
        highlighter->graphics().moveTo(20, 70);
        highlighter->graphics().lineTo(110, 75);
        highlighter->setAlpha(0.4);
        highlighter->setBlendMode(BlendMode::Multiply);
    }
};

// The same tree drawn whole into a frame of its own.
std::unique_ptr<BitmapData> drawnWhole(const Stage& stage) {
    auto out = std::make_unique<BitmapData>(stage.frame().width(), stage.frame().height(), false,
                                            0xFF000000u | stage.color());
    cairo_t* cr = cairo_create(out->surface());
    cairo_scale(cr, stage.contentsScaleFactor(), stage.contentsScaleFactor());
    Renderer::renderContent(stage, cr, false);
    cairo_destroy(cr);
    out->markChanged();
    return out;
}

// The first pixel where two frames differ, as "(x, y): a ≠ b"; empty when none does.
std::string firstDifference(const BitmapData& a, const BitmapData& b, const std::vector<Rectangle>* outside = nullptr) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (outside) {
                bool in = false;
                for (const Rectangle& r : *outside) in = in || r.contains(x + 0.5, y + 0.5);
                if (in) continue;
            }
            if (a.getPixel(x, y) != b.getPixel(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(a.getPixel(x, y)) +
                       " vs " + std::to_string(b.getPixel(x, y));
        }
    return {};
}

struct Step {
    const char* name;
    std::function<void(Board&)> change;
};

const std::vector<Step>& steps() {
    static const std::vector<Step> all = {
        {"move", [](Board& b) { b.moving->move(60, 40); }},
        {"move back over its old place", [](Board& b) { b.moving->move(15, 35); }},
        {"alpha of a group", [](Board& b) { b.translucent->setAlpha(0.5); }},
        {"tint", [](Board& b) { b.tinted->setColorTransform(ColorTransform::tint(0x3366CC)); }},
        {"mask moved", [](Board& b) { b.mask->move(15, 0); }},
        {"node moved out of its clip", [](Board& b) { b.inMask->move(30, 10); }},
        {"filter added", [](Board& b) { b.moving->setFilters({BlurFilter{6, 6, 2}}); }},
        {"child of a filtered parent moved", [](Board& b) { b.inGlow->move(-8, 6); }},
        {"filter removed", [](Board& b) { b.glowing->setFilters({}); }},
        {"text edited", [](Board& b) { b.text->setText("Bonjour à tous"); }},
        {"child added under a transformed parent",
         [](Board& b) { box(*b.turned, 0xFF00FF, 20, 12, 14, 8); }},
        {"child removed under a transformed parent",
         [](Board& b) { b.turned->removeChildAt(0); }},
        {"transformed parent turned", [](Board& b) { b.turned->setRotation(-20); }},
        {"child of cached pixels changed", [](Board& b) { b.inCache->move(14, 6); }},
        {"cached pixels moved", [](Board& b) { b.cached->move(130, 128); }},
        {"drawing redrawn", [](Board& b) {
             b.highlighter->graphics().clear();
             b.highlighter->graphics().lineStyle(10, 0x00FFFF);
             b.highlighter->graphics().moveTo(30, 60);
             b.highlighter->graphics().lineTo(70, 85);
         }},
        {"order changed", [](Board& b) { b.stage.setChildIndex(*b.moving, b.stage.numChildren() - 1); }},
        {"hidden", [](Board& b) { b.translucent->setVisible(false); }},
        {"shown", [](Board& b) { b.translucent->setVisible(true); }},
        {"mask released", [](Board& b) { b.masked->setMask(nullptr); }},
        {"mask set again", [](Board& b) { b.masked->setMask(b.mask); }},
        {"masked node destroyed, its mask shows",
         [](Board& b) { (void)b.stage.removeChild(*b.masked); }},
    };
    return all;
}

class PartialRedraw : public ::testing::TestWithParam<double> {};

TEST_P(PartialRedraw, everyStepDrawsWhatAWholeRedrawDraws) {
    Board b(GetParam());
    ASSERT_TRUE(b.stage.render());
    EXPECT_EQ(firstDifference(b.stage.frame(), *drawnWhole(b.stage)), "");
    const double frameArea = double(b.stage.frame().width()) * b.stage.frame().height();
    for (const Step& step : steps()) {
        SCOPED_TRACE(step.name);
        const auto before = b.stage.frame().clone();
        step.change(b);
        ASSERT_TRUE(b.stage.render());
        EXPECT_EQ(firstDifference(b.stage.frame(), *drawnWhole(b.stage)), "");
        // Only the redrawn boxes changed, and they are a part of the frame.
        EXPECT_EQ(firstDifference(b.stage.frame(), *before, &b.stage.redrawn()), "");
        double area = 0;
        for (const Rectangle& r : b.stage.redrawn()) area += r.width * r.height;
        EXPECT_LT(area, frameArea / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Densities, PartialRedraw, ::testing::Values(1.0, 2.0));

TEST(PartialRedrawRegion, aMovedNodeRedrawsItsOldAndNewPlaceOnly) {
    Stage stage(200, 100);
    auto& a = box(stage, 0xFF0000, 10, 10, 10, 10);
    box(stage, 0x00FF00, 150, 60, 20, 20);
    ASSERT_TRUE(stage.render());
    a.move(50, 0);
    ASSERT_TRUE(stage.render());
    ASSERT_EQ(stage.redrawn().size(), 2u);
    for (const Rectangle& r : stage.redrawn()) {
        EXPECT_LT(r.width, 20);
        EXPECT_LT(r.height, 20);
    }
}

// A box that counts how often it is drawn.
class CountedBox : public DisplayObject {
public:
    [[nodiscard]] std::optional<Rectangle> selfBounds(bool) const override { return Rectangle{0, 0, 10, 10}; }
    void renderSelf(const RenderContext& context, double) const override {
        ++draws;
        cairo_rectangle(context.cr, 0, 0, 10, 10);
        cairo_set_source_rgb(context.cr, 0, 0, 1);
        cairo_fill(context.cr);
    }
    void touch() { contentChanged(); }
    mutable int draws = 0;
};

TEST(PartialRedrawRegion, cachedPixelsAreDrawnAgainOnlyWhenTheirSubtreeChanges) {
    Stage stage(200, 100);
    auto& cached = stage.addChild(std::make_unique<Sprite>());
    auto& inside = cached.addChild(std::make_unique<CountedBox>());
    cached.setCacheAsBitmap(true);
    auto& elsewhere = box(stage, 0xFF0000, 150, 50, 10, 10);
    ASSERT_TRUE(stage.render());
    ASSERT_EQ(inside.draws, 1);
    cached.move(40, 20);  // placed again from its pixels
    elsewhere.move(5, 5);
    ASSERT_TRUE(stage.render());
    EXPECT_EQ(inside.draws, 1);
    inside.touch();
    ASSERT_TRUE(stage.render());
    EXPECT_EQ(inside.draws, 2);
}

TEST(PartialRedrawRegion, aNewSizeDensityOrColourRedrawsTheWholeFrame) {
    Stage stage(200, 100);
    box(stage, 0xFF0000, 10, 10, 10, 10);
    ASSERT_TRUE(stage.render());
    const Rectangle whole{0, 0, 200, 100};
    stage.setColor(0x000000);
    ASSERT_TRUE(stage.render());
    EXPECT_EQ(stage.redrawn(), std::vector<Rectangle>{whole});
    stage.setSize(150, 80);
    ASSERT_TRUE(stage.render());
    EXPECT_EQ(stage.redrawn(), std::vector<Rectangle>({Rectangle{0, 0, 150, 80}}));
    stage.setContentsScaleFactor(2);
    ASSERT_TRUE(stage.render());
    EXPECT_EQ(stage.redrawn(), std::vector<Rectangle>({Rectangle{0, 0, 300, 160}}));
}

}  // namespace
