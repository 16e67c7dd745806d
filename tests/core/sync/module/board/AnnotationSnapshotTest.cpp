/*
 * Renders one fixed page with annotations of every kind and a laser pointer, and compares the
 * frame with a stored reference image. annotations() builds the records, the test wraps each one
 * in a container on a layer above a drawn page, and a single render produces the picture. The
 * order of the records is the order of painting, so moving an entry can change the image just as
 * changing a value can. The records stay with the test, and the containers are unloaded before
 * they go.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Page.h"
#include "core/sync/module/board/AnnotationContainer.h"
#include "core/sync/module/board/LaserAnnotation.h"
#include "core/sync/module/board/LineAnnotation.h"
#include "core/sync/module/board/LineAnnotationType.h"
#include "core/sync/module/board/MarkerAnnotation.h"
#include "core/sync/module/board/PencilAnnotation.h"
#include "core/sync/module/board/RichTextAnnotation.h"
#include "core/sync/module/board/ShapeAnnotation.h"
#include "core/sync/module/board/ShapeAnnotationType.h"
#include "core/sync/module/board/TextAnnotation.h"
#include "platform/display/Shape.h"
#include "support/Snapshot.h"

namespace board = core::sync::module::board;
using board::DrawingPoint;

namespace {

// Every kind of annotation and the laser pointer over a page with a few lines of "document",
// through their containers, as a board shows them.
std::vector<std::unique_ptr<board::Annotation>> annotations() {
    using L = board::LineAnnotationType;
    using S = board::ShapeAnnotationType;
    std::vector<std::unique_ptr<board::Annotation>> a;
    std::vector<DrawingPoint> wave;
    // A zigzag of 25 points, 6 apart, whose y repeats 0, -14, 0, 14. From the record's place at
    // (40, 70) it reaches x = 184 and stays between y = 56 and 84.
    for (int i = 0; i <= 24; ++i) wave.emplace_back(i * 6, (i % 4 == 1 ? -14 : i % 4 == 3 ? 14 : 0));
    a.push_back(std::make_unique<board::PencilAnnotation>("a_1", 40, 70, 1, 1, 0, 1, "crayon", 0x1F4FD8, 3, wave));
    // Lies over the page's dark line at y = 44 and doubles back on itself, so the image shows both
    // the blending with what is below and the even tone where the stroke overlaps.
    a.push_back(std::make_unique<board::MarkerAnnotation>(
        "a_2", 36, 40, 1, 1, 0, 0.5, "", 0xFAF100, 16,
        std::vector<DrawingPoint>{{0, 0}, {180, 0}, {175, 6}, {10, 6}}));
    a.push_back(std::make_unique<board::TextAnnotation>("a_3", 250, 30, 1, 1, 0, 1, 0x8B1A1A, 14, 190, false,
                                                        "Un texte libre, assez long pour aller sur deux lignes."));
    a.push_back(std::make_unique<board::ShapeAnnotation>(S::RECTANGLE, "a_4", 40, 110, 1, 1, 0, 1, "rect", 0xD93025,
                                                         1, 0xFFD54F, 0.35, 2, 90, 60));
    a.push_back(std::make_unique<board::ShapeAnnotation>(S::CIRCLE, "a_5", 150, 110, 1, 1, 0, 1, "", 0x188038, 1,
                                                         0x81C995, 0.5, 3, 70, 60));
    // A fill alpha of 0 leaves just the outline, with the page showing through.
    a.push_back(std::make_unique<board::ShapeAnnotation>(S::TRIANGLE, "a_6", 240, 110, 1, 1, 0, 1, "", 0x1A73E8, 1,
                                                         0xFFFFFF, 0, 2, 60, 60));
    a.push_back(std::make_unique<board::ShapeAnnotation>(S::PENTAGON, "a_7", 320, 110, 1, 1, 15, 0.8, "penta", 0x6A1B9A,
                                                         1, 0xCE93D8, 0.6, 2, 60, 60));
    a.push_back(std::make_unique<board::LineAnnotation>(L::STRAIGHT, "a_8", 40, 200, 1, 1, 0, 1, "", 0x202124, 2, 1,
                                                        DrawingPoint(0, 0), DrawingPoint(110, 20)));
    // The ends are relative to the record's position: the arrow runs from (40, 270) up to its tip
    // at (160, 240).
    a.push_back(std::make_unique<board::LineAnnotation>(L::ARROW, "a_9", 40, 240, 1, 1, 0, 1, "flèche", 0xE8710A, 4,
                                                        1, DrawingPoint(0, 30), DrawingPoint(120, 0)));
    a.push_back(std::make_unique<board::LineAnnotation>(L::DOUBLEARROW, "a_10", 180, 280, 1, 1, 0, 1, "", 0x00897B,
                                                        3, 0.8, DrawingPoint(0, 0), DrawingPoint(130, 0)));
    a.push_back(std::make_unique<board::StampAnnotation>("a_11", 190, 215, 1, 1, 0, 1, "", -1, "check"));
    a.push_back(std::make_unique<board::StampAnnotation>("a_12", 230, 215, 1, 1, 0, 1, "", -1, "cross"));
    a.push_back(std::make_unique<board::StampAnnotation>("a_13", 262, 200, 1, 1, 0, 1, "", 0xE8710A, "arrow"));
    // The one record here with a scale other than 1, and it has a label, so the label's place on a
    // scaled drawing is in the image too.
    a.push_back(std::make_unique<board::StampAnnotation>("a_14", 310, 218, 1.5, 1.5, 0, 1, "grand", 0x1A73E8,
                                                         "check"));
    a.push_back(std::make_unique<board::SymbolAnnotation>("a_15", 410, 140, 1, 1, 0, 1, "badge", 0x00897B, "badge",
                                                          2));
    a.push_back(std::make_unique<board::RichTextAnnotation>("a_16", 340, 235, 1, 1, 0, 1, 0x5F6368, 1, 2, 0xE8F0FE,
                                                            1, 120, 56,
                                                            "<P><B>Riche</B> et <I>italique</I></P><P>"
                                                            "<FONT COLOR=\"#D93025\">rouge</FONT></P>"));
    // Last, so that it is painted above the rest; it sits on the highlighted line.
    a.push_back(std::make_unique<board::LaserAnnotation>(150, 45));
    return a;
}

class AnnotationSnapshot : public kel::test::Page {
protected:
    // The frame's size and background are part of what is compared, so the reference image depends
    // on them.
    AnnotationSnapshot() : Page(480, 320, 0xDADCE0) {}
};

TEST_F(AnnotationSnapshot, everyKindOnAPage) {
    auto& page = stage.addChild(std::make_unique<platform::display::Shape>());
    auto& g = page.graphics();
    g.beginFill(0xFFFFFF);
    // Leaves a margin of 16 on all four sides of the 480 × 320 stage. The line style is set after
    // the fill ends, so the page has no border.
    g.drawRect(16, 16, 448, 288);
    g.endFill();
    g.lineStyle(2, 0x3C4043);
    g.moveTo(40, 44);
    g.lineTo(210, 44);
    // Added after the page, so it paints above it. It holds containers and nothing else, which the
    // cast in the last loop depends on.
    auto& layer = stage.addChild(std::make_unique<platform::display::Sprite>());
    const auto records = annotations();
    for (const auto& r : records) layer.addChild(std::make_unique<board::AnnotationContainer>(*r));
    stage.render();
    // A mismatch does not end the test here, so the containers below are unloaded either way.
    EXPECT_TRUE(kel::test::matchesReference(stage.frame(), "core/sync/module/board/references/annotations.png"));
    // `records` dies when the test body ends, before the fixture's stage, so the containers must
    // let go of their records first.
    for (std::size_t i = 0; i < layer.numChildren(); ++i)
        static_cast<board::AnnotationContainer&>(layer.getChildAt(i)).unload();
}

}  // namespace
