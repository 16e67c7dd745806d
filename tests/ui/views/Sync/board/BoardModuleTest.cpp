/*
 * Exercises the annotation overlay through the real board: tests dispatch data events on a
 * producer, the board turns them into its own events, and the module on the stage adds, updates,
 * restacks or drops one container per annotation id. A fake page plays the viewer, supplying the
 * geometry, firing the document events that show, hide or lay out the layer, and keeping the
 * bitmaps flattened from it. Checks then read the display list, the module's own list, the
 * drawings and those bitmaps. Events are dispatched synchronously, so each expectation can
 * directly follow the event that causes it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/sync/module/board/AnnotationContainer.h"
#include "core/sync/module/board/AnnotationHolder.h"
#include "core/sync/module/board/Board.h"
#include "core/sync/module/board/BoardDataEvent.h"
#include "core/sync/module/board/BoardEvent.h"
#include "core/sync/module/board/LaserAnnotation.h"
#include "core/sync/module/board/Page.h"
#include "core/sync/module/board/Records.h"
#include "core/sync/module/board/SymbolAnnotation.h"
#include "core/sync/module/board/StampArtwork.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/events/EventDispatcher.h"
#include "ui/views/Sync/board/BoardModule.h"
#include "ui/views/Sync/board/BoardPage.h"
#include "ui/views/Sync/documents/DocumentModuleEvent.h"

using core::sync::module::board::AnnotationContainer;
using core::sync::module::board::AnnotationType;
using core::sync::module::board::Board;
using core::sync::module::board::BoardDataEvent;
using core::sync::module::board::DrawingPoint;
using core::sync::module::board::LaserAnnotation;
using kel::test::build;
using kel::test::Fields;
using platform::display::BitmapData;
using ui::views::Sync::board::BoardModule;
using ui::views::Sync::board::BoardPage;
using ui::views::Sync::documents::DocumentModuleEvent;
using Ids = std::vector<std::string>;

namespace {

constexpr std::uint32_t PENCIL = AnnotationType::PENCIL, MARKER = AnnotationType::MARKER,
                        SHAPE = AnnotationType::SHAPE, LINE = AnnotationType::LINE, STAMP = AnnotationType::STAMP,
                        TEXT = AnnotationType::TEXT, SYMBOL = AnnotationType::SYMBOL;

// The viewer's side: its events, its geometry, and the bitmaps it was handed.
class FakePage : public BoardPage {
public:
    // The module listens on this dispatcher, so fire() reaches it the same way a viewer's event
    // would.
    platform::events::EventDispatcher& pageEvents() override { return events; }
    base::geom::Size docSize() const override { return size; }
    base::geom::Point docPosition() const override { return position; }
    std::optional<platform::display::Rectangle> docVisibleArea() const override { return area; }
    // Takes ownership of the bitmap. Bitmap and factor are pushed together, so merged[i] and
    // factors[i] belong to the same flattening.
    void mergeBoardBitmap(std::unique_ptr<BitmapData> bitmap, double factor) override {
        merged.push_back(std::move(bitmap));
        factors.push_back(factor);
    }
    void fire(const char* type) {
        DocumentModuleEvent e(type);
        events.dispatchEvent(e);
    }

    platform::events::EventDispatcher events;
    // The third value is the display scale: 744 / 0.93 = 800 and 558 / 0.93 = 600, so the page's
    // natural size is 800 by 600.
    base::geom::Size size{744, 558, 0.93};
    base::geom::Point position{140, 21};
    std::optional<platform::display::Rectangle> area = platform::display::Rectangle{140, 21, 744, 558};
    std::vector<std::unique_ptr<BitmapData>> merged;
    std::vector<double> factors;
};

// Sets only the id and position; the remaining fields keep the defaults of Fields, which tests
// then change one at a time.
Fields at(const char* id, double x = 10, double y = 20) {
    Fields f;
    f.id = id, f.x = x, f.y = y;
    return f;
}

class BoardModuleTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the producer exists before the board takes its
    // address, and the page and logical size exist before the body hands them to the module.
    BoardModuleTest() : stage(1024, 600, 0xFFFFFF), board(&producer) {
        core::sync::module::board::StampArtwork::registerStampTypes();
        core::sync::module::board::SymbolAnnotation::addSymbolType(kel::test::badgeType());
        // The stage owns the module; overlay is only a borrowed pointer to it.
        overlay = &stage.addChild(std::make_unique<BoardModule>(board, page, logical));
    }

    // The same event serves for adding and for changing: an id not seen before gets a new
    // container, a known id updates the one it has.
    void update(std::uint32_t kind, const Fields& f) {
        BoardDataEvent e(BoardDataEvent::ANNOTATION_UPDATED, build(kind, f));
        producer.dispatchEvent(e);
    }
    // A removal carries no annotation, only the id.
    void remove(const std::string& id) {
        BoardDataEvent e(BoardDataEvent::ANNOTATION_REMOVED, nullptr, id);
        producer.dispatchEvent(e);
    }
    // Reads the ids from the display list, whereas listed() reads the module's own list; comparing
    // both shows that they stay in step. The cast relies on the content holding nothing but
    // annotation containers.
    Ids shown() const {
        Ids ids;
        for (std::size_t i = 0; i < overlay->content()->numChildren(); ++i)
            ids.push_back(static_cast<const AnnotationContainer&>(overlay->content()->getChildAt(i)).id());
        return ids;
    }
    Ids listed() const {
        Ids ids;
        for (auto* c : overlay->annotations()) ids.push_back(c->id());
        return ids;
    }
    // Throws when the id is absent, so a missing container fails the test with its name instead of
    // through a null pointer.
    core::sync::module::board::AnnotationHolder& holder(const std::string& id) {
        for (auto* c : overlay->annotations())
            if (c->id() == id) return *c->holder();
        throw std::runtime_error("no " + id);
    }
    // A mark in the holder's drawing, and its parts, that only a redraw takes away or replaces.
    void mark(const std::string& id) {
        // The extra pixel at (500, 500) pushes the right edge of the bounds to 501, far beyond
        // what the small test annotations reach. The part pointers catch a replaced stamp, text or
        // symbol.
        auto& h = holder(id);
        auto& g = h.graphics();
        g.beginFill(0, 1);
        g.drawRect(500, 500, 1, 1);
        g.endFill();
        parts = {h.stamp(), h.text(), h.symbol()};
    }
    // True only while the pixel is still drawn and the three parts are the same objects. There is
    // a single parts slot, so this is valid only for the id marked last.
    bool marked(const std::string& id) {
        auto& h = holder(id);
        auto b = h.graphics().bounds();
        return b && b->right() >= 501 && parts == std::vector<const void*>{h.stamp(), h.text(), h.symbol()};
    }
    // Compared by address and never dereferenced, so pointers to parts that have since been
    // destroyed do no harm here.
    std::vector<const void*> parts;

    platform::display::Stage stage;
    platform::events::EventDispatcher producer;
    Board board;
    FakePage page;
    base::geom::Size logical{1024, 600};
    BoardModule* overlay = nullptr;
};

TEST_F(BoardModuleTest, containersComeFromAdditionsInArrivalOrderAndGoWithRemovalsAndClears) {
    update(SHAPE, at("a_1"));
    update(PENCIL, at("a_2"));
    update(SHAPE, at("a_1", 30, 40));  // an update keeps the order
    EXPECT_EQ(shown(), (Ids{"a_1", "a_2"}));
    EXPECT_EQ(listed(), (Ids{"a_1", "a_2"}));
    EXPECT_FALSE(overlay->mouseEnabled());
    EXPECT_FALSE(overlay->mouseChildren());

    // Removing an unknown id must leave the list untouched.
    remove("a_9");
    EXPECT_EQ(listed(), (Ids{"a_1", "a_2"}));

    update(STAMP, at("a_3"));
    remove("a_2");
    EXPECT_EQ(shown(), (Ids{"a_1", "a_3"}));
    update(TEXT, at("a_4"));
    BoardDataEvent clear(BoardDataEvent::BOARD_CLEARED);
    producer.dispatchEvent(clear);
    EXPECT_EQ(shown(), Ids{});
    EXPECT_EQ(listed(), Ids{});
}

TEST_F(BoardModuleTest, theStoresRestackingIsTheDisplayOrder) {
    for (const char* id : {"a_1", "a_2", "a_3"}) update(SHAPE, at(id));
    // Forward takes a_1 from the first place to the very end, past both others, not just one step.
    // The annotation sent is matched by its id.
    BoardDataEvent forward(BoardDataEvent::ANNOTATION_FORWARD, build(SHAPE, at("a_1")));
    producer.dispatchEvent(forward);
    EXPECT_EQ(shown(), (Ids{"a_2", "a_3", "a_1"}));
    // From a_2, a_3, a_1, sending a_3 backward puts it first.
    BoardDataEvent backward(BoardDataEvent::ANNOTATION_BACKWARD, build(SHAPE, at("a_3")));
    producer.dispatchEvent(backward);
    EXPECT_EQ(shown(), (Ids{"a_3", "a_2", "a_1"}));
    EXPECT_EQ(listed(), shown());
}

// Each changed name of each kind: whether the drawing is made again, and what the holder shows.
TEST_F(BoardModuleTest, eachChangedNameRunsItsOperation) {
    struct Case {
        std::uint32_t kind;
        const char* name;
        void (*change)(Fields&);
        bool redrawn;
    };
    // The row order matters: row n becomes annotation a_n, and the checks after the loop name rows
    // by that number, such as a_17 for the text row. Add new rows at the end or renumber those
    // checks.
    const Case cases[] = {
        {SHAPE, "x", [](Fields& f) { f.x = 77; }, false},
        {SHAPE, "y", [](Fields& f) { f.y = 66; }, false},
        {SHAPE, "scaleX", [](Fields& f) { f.scaleX = 2; }, false},
        {SHAPE, "rotation", [](Fields& f) { f.rotation = 45; }, false},
        {SHAPE, "alpha", [](Fields& f) { f.alpha = 0.25; }, false},
        {SHAPE, "label", [](Fields& f) { f.label = "nouveau"; }, false},
        {SHAPE, "fillColor", [](Fields& f) { f.fillColor = 0x00FF00; }, true},
        {SHAPE, "width", [](Fields& f) { f.width = 90; }, true},
        {SHAPE, "shapeType", [](Fields& f) { f.shapeType = 2; }, true},
        {PENCIL, "color", [](Fields& f) { f.color = 0x0000FF; }, true},
        {MARKER, "size", [](Fields& f) { f.size = 9; }, true},
        {LINE, "endPoint", [](Fields& f) { f.end = DrawingPoint(80, 10); }, true},
        {LINE, "strokeColor", [](Fields& f) { f.strokeColor = 0x123456; }, true},
        {LINE, "lineType", [](Fields& f) { f.lineType = 2; }, false},
        {LINE, "strokeAlpha", [](Fields& f) { f.strokeAlpha = 0.5; }, false},
        {STAMP, "style", [](Fields& f) { f.style = "cross"; }, true},
        {TEXT, "text", [](Fields& f) { f.text = "au revoir"; }, false},  // set in its field
        {TEXT, "fixedBox", [](Fields& f) { f.fixedBox = true; }, false},
        {SYMBOL, "frame", [](Fields& f) { f.frame = 2; }, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string id = "a_" + std::to_string(++n);
        Fields f = at(id.c_str());
        // Set for every kind, though it is there for the symbol row, which needs a registered
        // symbol to show.
        f.symbol = "badge";
        update(c.kind, f);
        // The mark goes in between the two updates, so only a redraw caused by the changed field
        // can wipe it.
        mark(id);
        c.change(f);
        update(c.kind, f);
        EXPECT_EQ(!marked(id), c.redrawn) << c.name << " of kind " << c.kind;
        auto& h = holder(id);
        EXPECT_EQ(h.x(), f.x) << c.name;
        EXPECT_EQ(h.y(), f.y) << c.name;
    }
    EXPECT_EQ(holder("a_3").scaleX(), 2);
    EXPECT_EQ(holder("a_4").rotation(), 45);
    EXPECT_EQ(holder("a_5").alpha(), 0.25);
    // The list is indexed from zero, so entry 5 is a_6, the label row.
    EXPECT_EQ(overlay->annotations()[5]->label()->text(), "nouveau");
    ASSERT_NE(holder("a_17").text(), nullptr);
    EXPECT_EQ(holder("a_17").text()->text(), "au revoir");
}

TEST_F(BoardModuleTest, aStrokesNewPointExtendsItAndAShorterListDrawsItAgain) {
    Fields f = at("a_1");
    update(PENCIL, f);
    mark("a_1");
    f.points.push_back(DrawingPoint(20, 20));
    update(PENCIL, f);
    // The mark survives, so the new point was added to the existing drawing.
    EXPECT_TRUE(marked("a_1"));
    auto grown = holder("a_1").graphics().bounds();
    ASSERT_TRUE(grown);
    // Cutting the list back to two points drops the one at (20, 20). The stroke cannot be
    // shortened in place, so it is drawn afresh and its bounds end above y = 20.
    f.points.resize(2);
    update(PENCIL, f);
    EXPECT_FALSE(marked("a_1"));
    EXPECT_LT(holder("a_1").graphics().bounds()->bottom(), 20);
}

// The laser is built from coordinates alone and goes by the fixed id "laser", so the second event
// moves the first container.
TEST_F(BoardModuleTest, theLaserComesMovesAndGoes) {
    BoardDataEvent at1(BoardDataEvent::ANNOTATION_UPDATED, std::make_unique<LaserAnnotation>(5, 5));
    producer.dispatchEvent(at1);
    BoardDataEvent at2(BoardDataEvent::ANNOTATION_UPDATED, std::make_unique<LaserAnnotation>(50, 60));
    producer.dispatchEvent(at2);
    EXPECT_EQ(holder("laser").x(), 50);
    EXPECT_EQ(holder("laser").y(), 60);
    remove("laser");
    EXPECT_EQ(listed(), Ids{});
}

TEST_F(BoardModuleTest, theLayerFollowsThePagesEventsAndLayout) {
    update(SHAPE, at("a_1"));
    EXPECT_FALSE(overlay->layerShown());
    // SHOW lays the layer out, setting scale, position and mask, but it becomes visible only with
    // ANNOTABLE.
    page.fire(DocumentModuleEvent::SHOW);
    EXPECT_EQ(overlay->content()->scaleX(), 0.93);
    EXPECT_EQ(overlay->content()->x(), 140);
    EXPECT_EQ(overlay->content()->y(), 21);
    auto mask = overlay->contentMask()->graphics().bounds();
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->width, 744);

    page.fire(DocumentModuleEvent::ANNOTABLE);
    ASSERT_TRUE(overlay->layerShown());
    EXPECT_EQ(overlay->content()->mask(), overlay->contentMask());
    EXPECT_EQ(overlay->numChildren(), 2u);
    EXPECT_EQ(&overlay->getChildAt(1), overlay->contentMask());

    // A pinch: the annotations go to the page as one bitmap of the page's natural size.
    page.size = base::geom::Size(1488, 1116, 1.86);
    // The scale is now 1.86, yet 1488 / 1.86 = 800 and 1116 / 1.86 = 600, so the bitmap keeps the
    // natural size and the factor is 1.
    page.fire(DocumentModuleEvent::RESIZE_BEGIN);
    EXPECT_FALSE(overlay->layerShown());
    ASSERT_EQ(page.merged.size(), 1u);
    EXPECT_EQ(page.merged[0]->width(), 800);
    EXPECT_EQ(page.merged[0]->height(), 600);
    EXPECT_EQ(page.factors[0], 1);
    // The shape's fill (yellow at half alpha) at its natural place, the rest transparent.
    EXPECT_NE(page.merged[0]->getPixel32(40, 45) >> 24, 0u);
    EXPECT_EQ(page.merged[0]->getPixel32(400, 400), 0u);
    page.fire(DocumentModuleEvent::RESIZING);
    EXPECT_FALSE(overlay->layerShown());
    page.position = {-100, -50};
    // The position was changed beforehand because the layout is read from the page again on
    // RESIZE, which also brings the layer back.
    page.fire(DocumentModuleEvent::RESIZE);
    EXPECT_TRUE(overlay->layerShown());
    EXPECT_EQ(overlay->content()->scaleX(), 1.86);
    EXPECT_EQ(overlay->content()->x(), -100);

    // Over a playing video the layer stays off, whatever the player's resizes say.
    page.fire(DocumentModuleEvent::NOT_ANNOTABLE);
    EXPECT_FALSE(overlay->layerShown());
    page.fire(DocumentModuleEvent::RESIZE);
    EXPECT_FALSE(overlay->layerShown());
}

TEST_F(BoardModuleTest, aPageBeyondTheBitmapLimitsIsFlattenedScaledDown) {
    // Placed far from the origin, so that the pixel check below fails if the drawing isn't scaled
    // along with the bitmap.
    update(SHAPE, at("a_1", 10000, 7000));
    page.size = base::geom::Size(20000, 15000, 1);
    page.fire(DocumentModuleEvent::ANNOTABLE);
    page.fire(DocumentModuleEvent::RESIZE_BEGIN);
    ASSERT_EQ(page.merged.size(), 1u);
    // Both sides shrink by the factor, so the pixel count shrinks by its square; hence the square
    // root of the limit over 20000 × 15000 = 300,000,000 pixels. The tolerance leaves room for
    // rounding to whole pixels.
    const double f = page.factors[0];
    // The pixel count is the tighter limit.
    EXPECT_NEAR(f, std::sqrt(double(BitmapData::kMaxPixels) / (20000.0 * 15000.0)), 0.001);
    EXPECT_LE(page.merged[0]->width(), BitmapData::kMaxSide);
    EXPECT_LE(std::int64_t(page.merged[0]->width()) * page.merged[0]->height(), BitmapData::kMaxPixels);
    // Samples a point 30 right and 25 down from the shape's origin, scaled by the factor; the
    // shift by 24 leaves only the alpha.
    EXPECT_NE(page.merged[0]->getPixel32(int((10000 + 30) * f), int((7000 + 25) * f)) >> 24, 0u);
    // The layer keeps its own transform once drawn.
    EXPECT_EQ(overlay->content()->scaleX(), 1);

    // An empty page yields no bitmap, so the count stays at the one from before.
    page.size = base::geom::Size(0, 0, 1);
    page.fire(DocumentModuleEvent::RESIZE_BEGIN);
    EXPECT_EQ(page.merged.size(), 1u);
}

TEST_F(BoardModuleTest, unloadRemovesTheContainersAndStopsFollowing) {
    for (const char* id : {"a_1", "a_2", "a_3"}) update(SHAPE, at(id));
    // Makes the layer visible first, so that the missing bitmap at the end is due to the unload
    // and not to a hidden layer.
    page.fire(DocumentModuleEvent::ANNOTABLE);
    overlay->unload();
    EXPECT_TRUE(overlay->annotations().empty());
    EXPECT_EQ(overlay->numChildren(), 0u);
    EXPECT_EQ(board.listenerCount(core::sync::module::board::BoardEvent::ANNOTATION_ADDED), 0u);
    EXPECT_EQ(page.events.listenerCount(DocumentModuleEvent::RESIZE), 0u);
    // The board still receives this annotation, but the module no longer listens to it or to the
    // page.
    update(SHAPE, at("a_4"));
    page.fire(DocumentModuleEvent::RESIZE_BEGIN);
    EXPECT_TRUE(page.merged.empty());
    // A second unload must be harmless.
    overlay->unload();
}

}  // namespace
