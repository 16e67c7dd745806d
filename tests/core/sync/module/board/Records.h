/*
 * Gives the board tests one way to make records and to compare them. A test edits a Fields set,
 * build() passes the values that a kind uses to its constructor, and changedNames() flattens the
 * differences between two records into a list of strings. The defaults are shared by all tests,
 * and several expected lists and XML texts depend on them, so changing one here changes results
 * elsewhere.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/sync/module/board/AnnotationType.h"
#include "core/sync/module/board/LineAnnotation.h"
#include "core/sync/module/board/MarkerAnnotation.h"
#include "core/sync/module/board/PencilAnnotation.h"
#include "core/sync/module/board/RichTextAnnotation.h"
#include "core/sync/module/board/ShapeAnnotation.h"
#include "core/sync/module/board/StampAnnotation.h"
#include "core/sync/module/board/SymbolAnnotation.h"
#include "core/sync/module/board/TextAnnotation.h"

namespace kel::test {

namespace board = core::sync::module::board;

// Every field of every kind, so that a test changes one and builds the record of a kind.
struct Fields {
    std::string id = "a_1";
    // For pencils and markers alpha is passed once but counts both as appearance and as a property
    // of the stroke.
    double x = 10, y = 20, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
    std::string label;
    // Shared by pencil, marker and text; the other kinds have colour fields of their own.
    std::uint32_t color = 0xFF0000, size = 3;
    std::vector<board::DrawingPoint> points{{0, 0}, {5, 5}, {9, 2}};
    // strokeWeight serves both lines and shapes.
    std::uint32_t lineType = 1, strokeColor = 0x00FF00, strokeWeight = 2;
    double strokeAlpha = 1;
    board::DrawingPoint start{0, 0}, end{40, 30};
    std::uint32_t shapeType = 1, borderColor = 0x0000FF, fillColor = 0xFFFF00;
    // Shapes use both width and height, texts only the width. Rich text has its own whole-number
    // box size further down.
    double borderAlpha = 1, fillAlpha = 0.5, width = 60, height = 50;
    // Signed, so that -1, the value a laser stamp carries as its natural colour, fits beside
    // ordinary colours. Stamps and symbols report it as "color".
    std::int32_t tint = -1;
    // Optional because a stamp may have no style; resetting it counts as a change of "style".
    std::optional<std::string> style = "check";
    bool fixedBox = false;
    std::string text = "bonjour";
    std::uint32_t borderWeight = 2, backgroundColor = 0xEEEEEE;
    double backgroundAlpha = 0;
    std::uint32_t boxWidth = 100, boxHeight = 40;
    std::string html = "<P>bonjour</P>";
    std::string symbol = "star";
    std::uint32_t frame = 1;
};

// The caller owns the record. The arguments are positional and many share a type, so a swapped
// pair would still compile; keep them in step with each constructor.
inline std::unique_ptr<board::Annotation> build(std::uint32_t kind, const Fields& f = {}) {
    using T = board::AnnotationType;
    switch (kind) {
        case T::PENCIL:
            return std::make_unique<board::PencilAnnotation>(f.id, f.x, f.y, f.scaleX, f.scaleY, f.rotation, f.alpha,
                                                             f.label, f.color, f.size, f.points);
        case T::MARKER:
            return std::make_unique<board::MarkerAnnotation>(f.id, f.x, f.y, f.scaleX, f.scaleY, f.rotation, f.alpha,
                                                             f.label, f.color, f.size, f.points);
        // This constructor takes no label, so a label set in Fields has no effect on texts, nor on
        // rich texts.
        case T::TEXT:
            return std::make_unique<board::TextAnnotation>(f.id, f.x, f.y, f.scaleX, f.scaleY, f.rotation, f.alpha,
                                                           f.color, f.size, f.width, f.fixedBox, f.text);
        // Shapes and lines take their own type number before the id, unlike the other kinds.
        case T::SHAPE:
            return std::make_unique<board::ShapeAnnotation>(f.shapeType, f.id, f.x, f.y, f.scaleX, f.scaleY,
                                                            f.rotation, f.alpha, f.label, f.borderColor,
                                                            f.borderAlpha, f.fillColor, f.fillAlpha, f.strokeWeight,
                                                            f.width, f.height);
        case T::STAMP:
            return std::make_unique<board::StampAnnotation>(f.id, f.x, f.y, f.scaleX, f.scaleY, f.rotation, f.alpha,
                                                            f.label, f.tint, f.style);
        case T::LINE:
            return std::make_unique<board::LineAnnotation>(f.lineType, f.id, f.x, f.y, f.scaleX, f.scaleY, f.rotation,
                                                           f.alpha, f.label, f.strokeColor, f.strokeWeight,
                                                           f.strokeAlpha, f.start, f.end);
        case T::SYMBOL:
            return std::make_unique<board::SymbolAnnotation>(f.id, f.x, f.y, f.scaleX, f.scaleY, f.rotation, f.alpha,
                                                             f.label, f.tint, f.symbol, f.frame);
        case T::RICHTEXT:
            return std::make_unique<board::RichTextAnnotation>(f.id, f.x, f.y, f.scaleX, f.scaleY, f.rotation,
                                                               f.alpha, f.borderColor, f.borderAlpha, f.borderWeight,
                                                               f.backgroundColor, f.backgroundAlpha, f.boxWidth,
                                                               f.boxHeight, f.html);
    }
    // Reached for a number that is no kind. Callers use the result without a check, so they must
    // pass a known kind.
    return nullptr;
}

// What a board reports for an update of `before` to `after`: appearance names, then properties.
inline std::vector<std::string> changedNames(const board::Annotation& before, const board::Annotation& after) {
    std::vector<std::string> out;
    for (auto n : before.compareAppearenceWith(after)) out.emplace_back(n);
    auto p = before.comparePropertiesWith(after);
    // The appearance names already gathered are dropped, so a mismatch of kinds shows as a single
    // readable entry and cannot pass for an empty list.
    if (!p) return {"error: " + p.error()};
    // Names are appended without removing repeats, which is how a stroke's alpha comes to be
    // listed twice.
    for (auto n : p.value()) out.emplace_back(n);
    return out;
}

}  // namespace kel::test
