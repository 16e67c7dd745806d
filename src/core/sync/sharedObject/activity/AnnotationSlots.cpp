/*
 * Turns one slot of the shared object into a board event: the removal of an annotation, an update
 * carrying a newly built one, or nothing. `decode` settles the change code and the valueless
 * cases, then `record` picks a builder by the slot's kind. The builders read members and
 * coordinates through a `SlotReader`, which also bounds the number of points. Nothing is kept
 * between calls, so a slot can be decoded again, as when a board is refilled, and yields a new
 * object under the same id.
 */
#include "core/sync/sharedObject/activity/AnnotationSlots.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/sync/ValueReader.h"
#include "core/sync/module/board/BoardDataEvent.h"
#include "core/sync/module/board/DrawingPoint.h"
#include "core/sync/module/board/LineAnnotation.h"
#include "core/sync/module/board/LineAnnotationType.h"
#include "core/sync/module/board/MarkerAnnotation.h"
#include "core/sync/module/board/PencilAnnotation.h"
#include "core/sync/module/board/ShapeAnnotation.h"
#include "core/sync/module/board/ShapeAnnotationType.h"
#include "core/sync/module/board/StampAnnotation.h"
#include "core/sync/module/board/TextAnnotation.h"

namespace core::sync::sharedObject::activity {

using module::board::Annotation;
using module::board::BoardDataEvent;
using module::board::DrawingPoint;
using platform::Value;

namespace {

constexpr std::string_view kCounter = "count";

// A slot's members read by the servers' rules, with the slot's name in the warnings.
class SlotReader {
public:
    // Only references to the name, the slot and the log are kept, so a reader must not outlive the
    // arguments it was built from; `record` holds one for the length of its call.
    SlotReader(const std::string& name, const Value& value, std::size_t maxPoints,
               const base::log::ConsoleChannelORU& log)
        : _name(name), _read(name, log), _slot(_read.record(value, "valeur")), _maxPoints(maxPoints), _log(log) {}

    [[nodiscard]] std::string kind() const { return _read.text(_slot["kind"], "kind"); }
    [[nodiscard]] double real(std::string_view member) const { return _read.real(_slot[member], member); }
    // Alphas and scales in percent, as a fraction; absent reads as 100 %.
    [[nodiscard]] double percent(std::string_view member) const { return _read.real(_slot[member], member, 100) / 100; }
    [[nodiscard]] std::uint32_t uint(std::string_view member) const { return _read.uint(_slot[member], member); }
    // Signed counterpart of `uint`. Numbers, numeric strings and an absent member convert without
    // a warning; anything else is told in the log and reads 0.
    [[nodiscard]] std::int32_t int32(std::string_view member) const {
        const Value& v = _slot[member];
        if (v.isNumber() || v.isNullish() || (v.isString() && !std::isnan(v.toNumber()))) return v.toInt32();
        _read.warn(member, v);
        return 0;
    }
    // Any type is accepted and judged by its truthiness, so unlike the other readers this one has
    // no unreadable case to warn about.
    [[nodiscard]] bool flag(std::string_view member) const { return _slot[member].truthy(); }
    [[nodiscard]] std::string text(std::string_view member) const { return _read.text(_slot[member], member); }

    // The points of coordsX and coordsY, cut to the shorter list and to the cap; none with a
    // warning when fewer than `least` remain.
    [[nodiscard]] std::optional<std::vector<DrawingPoint>> points(std::size_t least) const {
        const List xs = coordinates("coordsX");
        const List ys = coordinates("coordsY");
        // Computed from the lengths as sent, not from the capped values, so the warnings give real
        // counts. With lists of 500 and 480 and a cap of 300, n is 480 here and 300 after the next
        // cut, which both `values` vectors can serve.
        std::size_t n = std::min(xs.length, ys.length);
        if (xs.length != ys.length)
            _log.warn(_name + ": listes de coordonnées de longueurs différentes (" + std::to_string(xs.length) + ", " +
                      std::to_string(ys.length) + "), coupées à " + std::to_string(n) + ".");
        if (n > _maxPoints) {
            _log.warn(_name + ": " + std::to_string(n) + " points, coupés à " + std::to_string(_maxPoints) + ".");
            n = _maxPoints;
        }
        // Tested after both cuts, so a cap below `least` also rejects the slot, however many
        // points were sent.
        if (n < least) {
            _log.warn(_name + ": " + std::to_string(n) + " point(s) pour " + std::to_string(least) +
                      " au moins, annotation ignorée.");
            return std::nullopt;
        }
        std::vector<DrawingPoint> out;
        out.reserve(n);
        for (std::size_t i = 0; i < n; ++i) out.emplace_back(xs.values[i], ys.values[i]);
        return out;
    }

private:
    // A coordinate list: its length as sent and its first numbers, up to the cap; items that are
    // no number read 0, told in one warning.
    struct List {
        // May exceed `values.size()`, which stops at the cap; indexing must be bounded by both.
        std::size_t length = 0;
        std::vector<double> values;
    };
    [[nodiscard]] List coordinates(std::string_view member) const {
        const auto items = _read.items(_slot[member], member);
        List out{items.size(), {}};
        const std::size_t n = std::min(items.size(), _maxPoints);
        out.values.reserve(n);
        std::size_t unreadable = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const Value& item = items[i];
            // Types other than number and string are forced to NaN instead of being converted, so
            // that they are counted as unreadable.
            const double d = item.isNumber() || item.isString() ? item.toNumber() : std::nan("");
            if (std::isnan(d)) ++unreadable;
            // An unreadable item keeps its place as 0 rather than being dropped, since x and y are
            // paired by index: 10, null, 30 becomes 10, 0, 30.
            out.values.push_back(std::isnan(d) ? 0 : d);
        }
        if (unreadable)
            _log.warn(_name + ": " + std::to_string(unreadable) + " coordonnée(s) illisible(s) dans '" +
                      std::string(member) + "', lues 0.");
        return out;
    }

    const std::string& _name;
    // Must stay declared before `_slot`, whose initializer calls it; members are initialized in
    // declaration order.
    ValueReader _read;
    const Value& _slot;
    std::size_t _maxPoints;
    const base::log::ConsoleChannelORU& _log;
};

// The points relative to the first one, which the record is placed at.
std::vector<DrawingPoint> relativeToFirst(std::vector<DrawingPoint> points) {
    // A copy, not a reference: the loop's first step turns the front point into (0, 0), and the
    // others would then be shifted by nothing. The list must not be empty, which `points(1)`
    // ensures for `stroke`.
    const DrawingPoint first = points.front();
    for (auto& p : points) p = p - first;
    return points;
}

// The first point moves into the position and the rest become offsets from it. With xPos 100, yPos
// 50 and points (10, 20), (15, 26), the stroke is placed at (110, 70) with points (0, 0), (5, 6).
// Only the highlighter reads an alpha; the pencil gets 1.
std::unique_ptr<Annotation> stroke(const std::string& id, const SlotReader& slot, bool highlighter) {
    auto points = slot.points(1);
    if (!points) return nullptr;
    // Copied out before the list is moved into the annotation below.
    const DrawingPoint first = points->front();
    const double x = slot.real("xPos") + first.x(), y = slot.real("yPos") + first.y();
    const std::uint32_t color = slot.uint("strokeColor"), size = slot.uint("strokeWeight");
    if (highlighter)
        return std::make_unique<module::board::MarkerAnnotation>(id, x, y, 1, 1, 0, slot.percent("strokeAlpha"), "",
                                                                 color, size, relativeToFirst(std::move(*points)));
    return std::make_unique<module::board::PencilAnnotation>(id, x, y, 1, 1, 0, 1, "", color, size,
                                                             relativeToFirst(std::move(*points)));
}

// The smaller corner of the first two points, and the two points.
struct Box {
    DrawingPoint corner, a, b;
};
// Points after the second are ignored. The corner need not be either of the two: (40, 10) and (10,
// 30) give (10, 10).
std::optional<Box> box(const SlotReader& slot) {
    const auto points = slot.points(2);
    if (!points) return std::nullopt;
    const DrawingPoint a = (*points)[0], b = (*points)[1];
    return Box{{std::min(a.x(), b.x()), std::min(a.y(), b.y())}, a, b};
}

// Rectangles and circles differ only in `shapeType`. The size is the absolute distance between the
// two points, so the order they were sent in has no effect: (40, 10) and (10, 30) give 30 by 20.
std::unique_ptr<Annotation> shape(const std::string& id, const SlotReader& slot, std::uint32_t shapeType) {
    const auto b = box(slot);
    if (!b) return nullptr;
    return std::make_unique<module::board::ShapeAnnotation>(
        shapeType, id, b->corner.x() + slot.real("xPos"), b->corner.y() + slot.real("yPos"), 1, 1, 0, 1, "",
        slot.uint("borderColor"), slot.percent("borderAlpha"), slot.uint("fillColor"), slot.percent("fillAlpha"),
        slot.uint("strokeWeight"), std::abs(b->b.x() - b->a.x()), std::abs(b->b.y() - b->a.y()));
}

// Placed at the box's corner like a shape, but both ends are kept relative to it, which preserves
// the slant and direction: (40, 10) to (10, 30) becomes (30, 0) to (0, 20).
std::unique_ptr<Annotation> line(const std::string& id, const SlotReader& slot) {
    const auto b = box(slot);
    if (!b) return nullptr;
    return std::make_unique<module::board::LineAnnotation>(
        module::board::LineAnnotationType::STRAIGHT, id, b->corner.x() + slot.real("xPos"),
        b->corner.y() + slot.real("yPos"), 1, 1, 0, 1, "", slot.uint("borderColor"), slot.uint("strokeWeight"), 1,
        b->a - b->corner, b->b - b->corner);
}

// An unlisted number does not reject the stamp; it is built without a style.
std::optional<std::string> stampStyle(std::uint32_t style) {
    switch (style) {
        case 1: return "check";
        case 2: return "cross";
        case 3: return "arrow";
        default: return std::nullopt;
    }
}

}  // namespace

// Only the prefix of the requested board kind matches. The counter shares that prefix but holds no
// drawing, so it is excluded by its exact name.
bool AnnotationSlots::isAnnotationSlot(std::string_view name, bool whiteboard) {
    const std::string_view prefix = whiteboard ? WHITEBOARD_PREFIX : DOCUMENT_PREFIX;
    return name.starts_with(prefix) && name.substr(prefix.size()) != kCounter;
}

// Null has two causes: too few points, already warned about by `points`, or a kind not listed
// here, which passes silently. Kinds are compared exactly, case included.
std::unique_ptr<Annotation> AnnotationSlots::record(const std::string& name, const Value& value,
                                                    std::size_t maxPoints, const base::log::ConsoleChannelORU& log) {
    using module::board::ShapeAnnotationType;
    const SlotReader slot(name, value, maxPoints, log);
    const std::string kind = slot.kind();
    if (kind == "surligneur") return stroke(name, slot, true);
    if (kind == "crayon") return stroke(name, slot, false);
    if (kind == "rect") return shape(name, slot, ShapeAnnotationType::fromString("rect"));
    if (kind == "cercle") return shape(name, slot, ShapeAnnotationType::fromString("circle"));
    if (kind == "ligne") return line(name, slot);
    // Stamps and texts have no coordinate lists; xPos and yPos are the whole position. Scales
    // arrive in percent, so an xscale of 50 becomes 0.5.
    if (kind == "estampe")
        return std::make_unique<module::board::StampAnnotation>(name, slot.real("xPos"), slot.real("yPos"),
                                                                slot.percent("xscale"), slot.percent("yscale"), 0, 1,
                                                                "", slot.int32("color"), stampStyle(slot.uint("style")));
    if (kind == "texte")
        return std::make_unique<module::board::TextAnnotation>(name, slot.real("xPos"), slot.real("yPos"), 1, 1, 0, 1,
                                                               slot.uint("color"), slot.uint("size"),
                                                               slot.real("width"), slot.flag("fixedBox"),
                                                               slot.text("texte"));
    return nullptr;
}

// A removal event carries the slot's name and no annotation; an update carries the annotation,
// whose id is that name. Null means there is nothing to dispatch.
std::unique_ptr<BoardDataEvent> AnnotationSlots::decode(const std::string& name, std::string_view code,
                                                        const Value& value, std::size_t maxPoints,
                                                        const base::log::ConsoleChannelORU& log) {
    // Settled before the value is looked at, as a deletion needs only the name.
    if (code == "delete") return std::make_unique<BoardDataEvent>(BoardDataEvent::ANNOTATION_REMOVED, nullptr, name);
    // Other codes are dropped without a warning.
    if (code != "change") return nullptr;
    if (value.isNullish()) {
        log.warn(name + ": emplacement sans valeur, ignoré.");
        return nullptr;
    }
    // A slot can stay in place and be marked "void" to say its drawing is gone. This must come
    // before `record`, which does not know that kind and would return null, losing the removal.
    if (value.isObject() && value.getString("kind") == "void")
        return std::make_unique<BoardDataEvent>(BoardDataEvent::ANNOTATION_REMOVED, nullptr, name);
    auto annotation = record(name, value, maxPoints, log);
    if (!annotation) return nullptr;
    return std::make_unique<BoardDataEvent>(BoardDataEvent::ANNOTATION_UPDATED, std::move(annotation));
}

}  // namespace core::sync::sharedObject::activity
