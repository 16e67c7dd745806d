/*
 * Checks how a container shows one annotation record on a stage: the drawing goes into a holder,
 * and kinds other than text also get a label, placed from the drawing's bounds or from the symbol
 * type's label point. Tests build a record, hand it to contain(), then read positions, child
 * counts or events back from the container. Pointer events enter at the holder and leave as the
 * container's own events, which listen() gathers in `events` in order of arrival. Where time
 * matters, advance() moves it on between releases, and the expected events follow from the
 * fixture's double-click delay.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Page.h"
#include "base/app/App.h"
#include "core/sync/module/board/AnnotationContainer.h"
#include "core/sync/module/board/AnnotationContainerEvent.h"
#include "core/sync/module/board/Records.h"
#include "core/sync/module/board/StampSymbol.h"
#include "platform/display/Probe.h"
#include "platform/input/MouseEvent.h"
#include "support/Loop.h"

using core::sync::module::board::Annotation;
using core::sync::module::board::AnnotationContainer;
using core::sync::module::board::AnnotationContainerEvent;
using core::sync::module::board::AnnotationHolder;
using core::sync::module::board::AnnotationType;
using core::sync::module::board::SymbolAnnotation;
using core::sync::module::board::SymbolType;
using kel::test::build;
using kel::test::Fields;
using kel::test::probe;
using platform::input::MouseEvent;
using Strings = std::vector<std::string>;

namespace {

class ContainerTest : public kel::test::Page {
protected:
    // The delay is an application-wide setting, so the destructor sets it to 300 again for tests
    // that run later in the same process. The tests below count on 600.
    ContainerTest() : Page(200, 160) { base::app::App::settings().doubleClickDelay = 600; }
    ~ContainerTest() override { base::app::App::settings().doubleClickDelay = 300; }

    // The stage owns the container, which refers to the caller's record, so the record has to live
    // for as long as the container uses it.
    AnnotationContainer& contain(Annotation& record) {
        return stage.addChild(std::make_unique<AnnotationContainer>(record));
    }
    // The container's events, by type.
    void listen(AnnotationContainer& c) {
        for (const char* type : {AnnotationContainerEvent::ANNOTATION_MOUSEDOWN, AnnotationContainerEvent::ANNOTATION_MOUSEUP,
                                 AnnotationContainerEvent::ANNOTATION_DOUBLECLICK,
                                 AnnotationContainerEvent::ANNOTATION_MOUSEOVER, AnnotationContainerEvent::ANNOTATION_MOUSEOUT})
            _lifetime += c.subscribe(type, [this, &c](AnnotationContainerEvent& e) {
                // The event's annotation() is the container that sent it, not the record the
                // container shows.
                EXPECT_EQ(e.annotation(), &c);
                events.push_back(e.type());
            });
    }
    // Goes to the holder because the container takes its pointer events from there. A release
    // counts without a mouse-down before it.
    static void release(AnnotationContainer& c) {
        MouseEvent up(MouseEvent::MOUSE_UP, {0, 0});
        c.holder()->dispatchEvent(up);
    }

    Strings events;
    platform::events::Lifetime _lifetime;
};

TEST_F(ContainerTest, textKindsGetNoLabel) {
    // The loop relies on the kinds from PENCIL to RICHTEXT having consecutive values.
    for (std::uint32_t kind = AnnotationType::PENCIL; kind <= AnnotationType::RICHTEXT; ++kind) {
        const auto record = build(kind);
        auto& c = contain(*record);
        const bool text = kind == AnnotationType::TEXT || kind == AnnotationType::RICHTEXT;
        EXPECT_EQ(c.label() == nullptr, text) << AnnotationType::toString(kind);
        EXPECT_EQ(c.numChildren(), text ? 1u : 2u);
        EXPECT_EQ(c.name(), "a_1");
        // For the text kinds there is no label to place: the call must neither fail nor add a
        // child.
        c.updateLabelPosition();
        EXPECT_EQ(c.numChildren(), text ? 1u : 2u);
        // The record dies at the end of this turn while the stage lives on, so the container lets
        // go of it and leaves the stage first.
        c.unload();
        stage.removeChild(c);
    }
}

// The label's centre is the centre of the drawing's bounds, stroke included: (10 - 1, 20 - 1)
// with 62 × 52 for a box of 60 × 50 with a border of 2.
TEST_F(ContainerTest, labelIsCentredOnTheDrawing) {
    Fields f;
    f.label = "HH";
    // With border and fill invisible, the label is the only dark thing on the frame, so any dark
    // pixel found below is its ink.
    f.borderAlpha = f.fillAlpha = 0;
    const auto record = build(AnnotationType::SHAPE, f);
    auto& c = contain(*record);
    c.move(30, 10);
    // The ink of the label on the frame.
    int left = 200, right = -1, top = 160, bottom = -1;
    stage.render();
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 200; ++x)
            if (((stage.frame().getPixel(x, y) >> 8) & 0xFF) < 128) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    // Without ink, right stays -1 and left stays 200, and the test stops here.
    ASSERT_GE(right, left);
    // Pixel `right` ends at right + 1, hence the + 1 in the centre. The box centre is 9 + 62 / 2 =
    // 40 across and 19 + 52 / 2 = 45 down, and the move adds 30 and 10.
    EXPECT_NEAR((left + right + 1) / 2.0, 30 + 40, 1.5);
    EXPECT_NEAR((top + bottom + 1) / 2.0, 10 + 45, 1.5);

    // An empty label is placed all the same.
    record->setLabel("");
    // The label's position is relative to the container, so the move does not show in it and the
    // centre is 40, 45.
    c.updateLabel();
    EXPECT_NEAR(c.label()->x() + c.label()->width() / 2, 40, 1e-9);
    EXPECT_NEAR(c.label()->y() + c.label()->height() / 2, 45, 1e-9);
}

TEST_F(ContainerTest, symbolLabelSitsOnTheTypesLabelPoint) {
    // The type must be registered before a record that names it is shown. The table is static, so
    // it is shared by whatever runs in this process.
    SymbolAnnotation::addSymbolType(std::make_shared<SymbolType>("anchored", kel::test::makeBadge, true, 20, -10));
    SymbolAnnotation record("s_1", 50, 60, 2, 2, 0, 1, "Ici", -1, "anchored", 1);
    auto& c = contain(record);
    const auto* label = c.label();
    // The type's label point is scaled with the record: 20 and -10 at scale 2 put the label's
    // centre at (90, 40).
    EXPECT_NEAR(label->x() + label->width() / 2, 50 + 2 * 20, 1e-9);
    EXPECT_NEAR(label->y() + label->height() / 2, 60 - 2 * 10, 1e-9);
}

// Labels are the text fields' HTML subset: links and pictures stay text.
TEST_F(ContainerTest, labelShowsNoLinksOrPictures) {
    Fields f;
    f.label = "<B>ok</B> <A HREF='http://x'>lien</A><IMG SRC='y'>";
    const auto record = build(AnnotationType::LINE, f);
    auto& c = contain(*record);
    EXPECT_EQ(c.label()->text(), "ok <A HREF='http://x'>lien</A><IMG SRC='y'>");
}

TEST_F(ContainerTest, releasesWithinTheDelayAreDoubleClicks) {
    const auto record = build(AnnotationType::PENCIL);
    auto& c = contain(*record);
    listen(c);
    release(c);
    // The limit is inclusive: a pause of 600 gives a double click, 601 gives a plain mouse-up. The
    // pause is measured from the previous release, even when that one was itself a double click.
    kel::test::advance(600);
    release(c);
    kel::test::advance(601);
    release(c);
    // Three in quick succession: a mouse-up, then two double clicks.
    kel::test::advance(2000);
    release(c);
    kel::test::advance(10);
    release(c);
    kel::test::advance(10);
    release(c);
    EXPECT_EQ(events, (Strings{"Annotation.MouseUp", "Annotation.DoubleClick", "Annotation.MouseUp",
                               "Annotation.MouseUp", "Annotation.DoubleClick", "Annotation.DoubleClick"}));
}

// With pointer input off nothing is sent, but a release still counts for the next one.
TEST_F(ContainerTest, pointerInputOffSendsNothingButKeepsTheReleaseTime) {
    const auto record = build(AnnotationType::SHAPE);
    auto& c = contain(*record);
    listen(c);
    c.setMouseEnabled(false);
    for (const auto type : {MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_OVER, MouseEvent::MOUSE_OUT}) {
        MouseEvent e(type, {0, 0});
        c.holder()->dispatchEvent(e);
    }
    release(c);
    EXPECT_TRUE(events.empty());
    c.setMouseEnabled(true);
    // The release made with input off lies 100 back, within 600, so the first event heard is a
    // double click and not a mouse-up.
    kel::test::advance(100);
    release(c);
    MouseEvent down(MouseEvent::MOUSE_DOWN, {0, 0});
    c.holder()->dispatchEvent(down);
    EXPECT_EQ(events, (Strings{"Annotation.DoubleClick", "Annotation.MouseDown"}));
}

TEST_F(ContainerTest, namesItsKindAndId) {
    const auto record = build(AnnotationType::LINE);
    EXPECT_EQ(contain(*record).toString(), "[AnnotationContainer line #a_1]");
}

// An unknown stamp leaves its own holder empty; the board's other annotations draw as usual.
TEST_F(ContainerTest, failedDrawingLeavesTheHolderEmpty) {
    Fields broken, fine;
    broken.style = "teapot";
    fine.id = "a_2";
    const auto bad = build(AnnotationType::STAMP, broken), good = build(AnnotationType::STAMP, fine);
    auto& b = contain(*bad);
    auto& g = contain(*good);
    // An unknown style is reported through the return value, and drawing the other container still
    // succeeds.
    EXPECT_FALSE(b.draw());
    EXPECT_EQ(b.holder()->numChildren(), 0u);
    EXPECT_TRUE(g.draw());
    EXPECT_NE(g.holder()->stamp(), nullptr);
}

TEST_F(ContainerTest, endOfTransformWritesTheHolderBack) {
    Fields f;
    f.label = "avant";
    const auto record = build(AnnotationType::SHAPE, f);
    auto& c = contain(*record);
    // During a transform the container has one child instead of two, yet label() still gives a
    // label that can be edited. Changes go to the holder and label, and reach the record in
    // endTransform().
    c.beginTransform();
    EXPECT_EQ(c.numChildren(), 1u);
    c.holder()->move(70, 80);
    c.holder()->setScale(2);
    c.label()->setHtmlText("après");
    c.endTransform();
    EXPECT_EQ(c.numChildren(), 2u);
    EXPECT_EQ(record->x(), 70);
    EXPECT_EQ(record->scaleY(), 2);
    EXPECT_NE(record->label().find("après"), std::string::npos);
    // The shape's middle is 30 from its left edge, which the scale of 2 makes 60, so the label is
    // centred on the new size and place.
    EXPECT_NEAR(c.label()->x() + c.label()->width() / 2, 70 + 60, 1.5);
}

TEST_F(ContainerTest, unloadLeavesNothingBehind) {
    Fields f;
    f.label = "x";
    const auto record = build(AnnotationType::STAMP, f);
    auto& c = contain(*record);
    listen(c);
    c.unload();
    EXPECT_EQ(c.numChildren(), 0u);
    EXPECT_EQ(c.annotation(), nullptr);
    EXPECT_EQ(c.holder(), nullptr);
    EXPECT_EQ(c.label(), nullptr);
    // The listener is gone although `_lifetime` still holds its subscription.
    EXPECT_FALSE(c.hasEventListener(AnnotationContainerEvent::ANNOTATION_MOUSEUP));
}

TEST_F(ContainerTest, holderUnloadEmptiesItsSlots) {
    const auto stamp = build(AnnotationType::STAMP), text = build(AnnotationType::TEXT),
               symbol = build(AnnotationType::SYMBOL, [] {
                   Fields f;
                   f.symbol = "badge";
                   return f;
               }());
    // Stamp, text and symbol have separate slots, so drawing one kind leaves the others in the
    // same holder: three children, not one.
    for (const auto* r : {stamp.get(), text.get(), symbol.get()}) ASSERT_TRUE(r->drawInto(*holder));
    EXPECT_EQ(holder->numChildren(), 3u);
    int heard = 0;
    _lifetime += holder->subscribe("any", [&heard] { ++heard; });
    holder->unload();
    EXPECT_EQ(holder->numChildren(), 0u);
    EXPECT_EQ(holder->stamp(), nullptr);
    EXPECT_EQ(holder->text(), nullptr);
    EXPECT_EQ(holder->symbol(), nullptr);
    EXPECT_FALSE(holder->hasEventListener("any"));
}

}  // namespace
