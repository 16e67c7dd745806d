/*
 * Turns each drawing call into a slot value, keeps it under a numbered name and hands the kept
 * result on as a publication. The drawing methods build a value and end in draw, and edits of one
 * annotation go through change; both then use store followed by publish, while deletions use
 * erased followed by publish. One non-recursive mutex covers slots, counters, faults and journal:
 * store, erased and publish expect it held, whereas draw and change take it themselves and so
 * can't be called under it.
 */
#include "kel-sim/BoardPresenter.h"

#include <algorithm>
#include <utility>

namespace kelsim {

using platform::Value;

namespace {

// Searching from position 0 with rfind tests for a prefix. "a_3" and "wa_12" pass; "a_count"
// doesn't, which keeps the counters out of reach of faults, edits and remove.
bool isAnnotationSlot(const std::string& name) {
    return (name.rfind("a_", 0) == 0 || name.rfind("wa_", 0) == 0) && name.find("_count") == std::string::npos;
}

// Splits points into one list per axis, matched by index: (10,10), (20,15), (30,12) give 10, 20,
// 30 for x and 10, 15, 12 for y. Callers must pass the same points for both axes.
Value coordinates(const std::vector<BoardPresenter::Point>& points, bool horizontal) {
    std::vector<Value> out;
    out.reserve(points.size());
    for (const auto& p : points) out.emplace_back(horizontal ? p.x : p.y);
    return Value::array(std::move(out));
}

// Strokes, boxes and lines leave the position at 0 and carry their geometry in coordsX and
// coordsY; stamps and texts are placed by xPos and yPos alone.
Value annotation(const char* kind, double xPos = 0, double yPos = 0) {
    return Value::object({{"kind", Value(kind)}, {"xPos", Value(xPos)}, {"yPos", Value(yPos)}});
}

// The member that holds the colour of each kind.
const char* colourMember(const std::string& kind) {
    if (kind == "crayon" || kind == "surligneur") return "strokeColor";
    if (kind == "rect" || kind == "cercle" || kind == "ligne") return "borderColor";
    if (kind == "estampe" || kind == "texte") return "color";
    // A kind not listed above, such as a word put in by a fault, has no known colour member, and
    // recolour then leaves the value as it is.
    return nullptr;
}

}  // namespace

BoardPresenter::BoardPresenter(Sink sink) : _sink(std::move(sink)) {}

std::string BoardPresenter::pencil(Surface surface, const std::vector<Point>& points, std::uint32_t color,
                                   std::uint32_t weight) {
    Value v = annotation("crayon");
    v.set("coordsX", coordinates(points, true));
    v.set("coordsY", coordinates(points, false));
    v.set("strokeColor", Value(color));
    v.set("strokeWeight", Value(weight));
    return draw(surface, std::move(v));
}

std::string BoardPresenter::highlighter(Surface surface, const std::vector<Point>& points, std::uint32_t color,
                                        std::uint32_t weight, double alphaPercent) {
    Value v = annotation("surligneur");
    v.set("coordsX", coordinates(points, true));
    v.set("coordsY", coordinates(points, false));
    v.set("strokeColor", Value(color));
    v.set("strokeWeight", Value(weight));
    v.set("strokeAlpha", Value(alphaPercent));
    return draw(surface, std::move(v));
}

std::string BoardPresenter::box(Surface surface, const char* kind, Point corner, Point other,
                                std::uint32_t borderColor, double borderAlphaPercent, std::uint32_t fillColor,
                                double fillAlphaPercent, std::uint32_t weight) {
    Value v = annotation(kind);
    // The corners go out in the order given, not sorted: (100,80) and (40,30) give coordsX 100, 40
    // and coordsY 80, 30.
    v.set("coordsX", coordinates({corner, other}, true));
    v.set("coordsY", coordinates({corner, other}, false));
    v.set("borderColor", Value(borderColor));
    v.set("borderAlpha", Value(borderAlphaPercent));
    v.set("fillColor", Value(fillColor));
    v.set("fillAlpha", Value(fillAlphaPercent));
    v.set("strokeWeight", Value(weight));
    return draw(surface, std::move(v));
}

std::string BoardPresenter::rectangle(Surface surface, Point corner, Point other, std::uint32_t borderColor,
                                      double borderAlphaPercent, std::uint32_t fillColor, double fillAlphaPercent,
                                      std::uint32_t weight) {
    return box(surface, "rect", corner, other, borderColor, borderAlphaPercent, fillColor, fillAlphaPercent, weight);
}

std::string BoardPresenter::ellipse(Surface surface, Point corner, Point other, std::uint32_t borderColor,
                                    double borderAlphaPercent, std::uint32_t fillColor, double fillAlphaPercent,
                                    std::uint32_t weight) {
    return box(surface, "cercle", corner, other, borderColor, borderAlphaPercent, fillColor, fillAlphaPercent,
               weight);
}

std::string BoardPresenter::line(Surface surface, Point from, Point to, std::uint32_t color, std::uint32_t weight) {
    Value v = annotation("ligne");
    v.set("coordsX", coordinates({from, to}, true));
    v.set("coordsY", coordinates({from, to}, false));
    v.set("borderColor", Value(color));
    v.set("strokeWeight", Value(weight));
    return draw(surface, std::move(v));
}

std::string BoardPresenter::stamp(Surface surface, Point at, int style, std::int32_t color, double xScalePercent,
                                  double yScalePercent) {
    Value v = annotation("estampe", at.x, at.y);
    v.set("xscale", Value(xScalePercent));
    v.set("yscale", Value(yScalePercent));
    v.set("color", Value(color));
    v.set("style", Value(style));
    return draw(surface, std::move(v));
}

std::string BoardPresenter::text(Surface surface, Point at, const std::string& text, std::uint32_t color,
                                 std::uint32_t size, double width, bool fixedBox) {
    Value v = annotation("texte", at.x, at.y);
    v.set("color", Value(color));
    v.set("size", Value(size));
    v.set("width", Value(width));
    v.set("fixedBox", Value(fixedBox));
    v.set("texte", Value(text));
    return draw(surface, std::move(v));
}

std::string BoardPresenter::draw(Surface surface, Value value) {
    std::lock_guard lock(_mutex);
    // A new or cleared surface starts from 0, so its first annotation gets number 1. Erasing or
    // removing an annotation doesn't lower the count, so its name isn't given out again before
    // clear.
    const std::uint32_t number = ++_counts[surface];
    const std::string name = prefix(surface) + std::to_string(number);
    publish(store(name, std::move(value)));
    // The counter follows the annotation, so the sink has been given "a_3" before it hears of
    // count 3. Both go out under one lock, and no other change can fall between them.
    publish(store(std::string(prefix(surface)) + "count", Value(number)));
    return name;
}

bool BoardPresenter::change(const std::string& slot, const std::function<void(Value&)>& edit) {
    std::lock_guard lock(_mutex);
    const auto it = _slots.find(slot);
    // An erased slot still exists with the kind "void", so it needs its own test to be refused
    // like an unknown name.
    if (it == _slots.end() || !isAnnotationSlot(slot) || it->second.getString("kind") == "void") return false;
    // The edit starts from the stored value, so what an earlier fault did stays unless the edit
    // overwrites it. The result passes through store again and can meet a further fault. It is
    // published, and true returned, even when the edit altered nothing.
    Value value = it->second;
    edit(value);
    publish(store(slot, std::move(value)));
    return true;
}

bool BoardPresenter::move(const std::string& slot, double dx, double dy) {
    // Moves add up in the offset and leave the coordinate lists alone: a stroke at xPos 0 moved by
    // 5 and then by 3 ends at xPos 8.
    return change(slot, [&](Value& v) {
        v.set("xPos", Value(v.getNumber("xPos") + dx));
        v.set("yPos", Value(v.getNumber("yPos") + dy));
    });
}

bool BoardPresenter::recolour(const std::string& slot, std::uint32_t color) {
    return change(slot, [&](Value& v) {
        if (const char* member = colourMember(v.getString("kind"))) v.set(member, Value(color));
    });
}

bool BoardPresenter::extend(const std::string& slot, Point point) {
    return change(slot, [&](Value& v) {
        const std::string kind = v.getString("kind");
        // Boxes and lines are drawn from exactly two points, so only the stroke kinds grow. Both
        // lists get one entry each, which keeps their indexes paired.
        if (kind != "crayon" && kind != "surligneur") return;
        Value xs = v.get("coordsX"), ys = v.get("coordsY");
        xs.push(Value(point.x));
        ys.push(Value(point.y));
        v.set("coordsX", std::move(xs));
        v.set("coordsY", std::move(ys));
    });
}

bool BoardPresenter::erase(const std::string& slot) {
    // The whole value is replaced, so coordinates and colours are gone while the name stays. Later
    // edits are refused, but remove can still delete the slot.
    return change(slot, [](Value& v) { v = Value::object({{"kind", Value("void")}}); });
}

bool BoardPresenter::remove(const std::string& slot) {
    std::lock_guard lock(_mutex);
    if (!isAnnotationSlot(slot) || !_slots.count(slot)) return false;
    publish(erased(slot));
    return true;
}

void BoardPresenter::clear(Surface surface) {
    std::lock_guard lock(_mutex);
    const std::string start = prefix(surface);
    // The names are collected first because erased takes entries out of the map being walked. The
    // prefix also matches the surface's counter slot; "a_" doesn't match "wa_1", since the match
    // must be at the start.
    std::vector<std::string> names;
    for (const auto& [name, value] : _slots)
        if (name.rfind(start, 0) == 0) names.push_back(name);
    for (const auto& name : names) publish(erased(name));
    // Numbering restarts along with the deleted counter slot, so the next annotation is number 1
    // again.
    _counts.erase(surface);
}

void BoardPresenter::laser(std::uint32_t userId, double x, double y) {
    BoardPublication call;
    call.kind = BoardPublication::Kind::Call;
    call.name = LASER_MOVE;
    call.args = {Value(userId), Value(x), Value(y)};
    // Laser calls leave no trace in the slots; the lock is needed for the journal and to keep them
    // in order with slot changes.
    std::lock_guard lock(_mutex);
    publish(std::move(call));
}

void BoardPresenter::hideLaser() {
    BoardPublication call;
    call.kind = BoardPublication::Kind::Call;
    call.name = LASER_HIDE;
    std::lock_guard lock(_mutex);
    publish(std::move(call));
}

// Takes no lock for the whole script, since each step locks for itself, so another thread's
// changes may fall between steps. On an unused document surface it draws "a_1" to "a_7"; the
// returned list still holds the erased "a_4" and the removed "a_5".
std::vector<std::string> BoardPresenter::playScript(Surface surface) {
    std::vector<std::string> drawn;
    drawn.push_back(pencil(surface, {{10, 10}, {20, 15}, {30, 12}}, 0x000000, 2));
    drawn.push_back(highlighter(surface, {{10, 40}, {60, 40}, {90, 45}}, 0xFAF100, 12, 50));
    drawn.push_back(rectangle(surface, {100, 80}, {40, 30}, 0xFF0000, 100, 0x00FF00, 50, 2));
    drawn.push_back(ellipse(surface, {120, 120}, {200, 160}, 0x0000FF, 80, 0xFFFFFF, 0, 3));
    drawn.push_back(line(surface, {10, 20}, {0, 0}, 0x336699, 3));
    drawn.push_back(stamp(surface, {300, 50}, 2, -1, 150, 50));
    drawn.push_back(text(surface, {50, 200}, "Bonjour à tous", 0x333333, 14, 200));
    move(drawn[2], 5, 5);
    recolour(drawn[0], 0xFF0000);
    extend(drawn[0], {40, 20});
    laser(1, 100, 100);
    laser(1, 120, 110);
    erase(drawn[3]);
    remove(drawn[4]);
    hideLaser();
    return drawn;
}

BoardPublication BoardPresenter::store(const std::string& name, Value value) {
    BoardPublication change;
    change.kind = BoardPublication::Kind::SlotChange;
    change.name = name;
    if (isAnnotationSlot(name)) {
        const std::string kind = value.getString("kind");
        // Faults are tried in the order they were added, and only the first match hits this write;
        // later ones wait for another slot. An erasure is never faulted and uses up no count.
        for (auto it = _faults.begin(); it != _faults.end(); ++it) {
            if (kind == "void" || !it->matches(kind)) continue;
            it->apply(value);
            change.fault = BoardFault::kindName(it->kind);
            // A count of 2 hits two slots and the fault is then dropped; a count of 0 skips the
            // decrement and stays until cleared. Erasing invalidates the iterator, so the loop
            // must end right after.
            if (it->count > 0 && --it->count == 0) _faults.erase(it);
            break;
        }
    }
    // The value is kept with the fault in it, so slots() agrees with what the sink is given.
    _slots[name] = value;
    change.value = std::move(value);
    return change;
}

BoardPublication BoardPresenter::erased(const std::string& name) {
    _slots.erase(name);
    BoardPublication deletion;
    deletion.kind = BoardPublication::Kind::SlotDelete;
    deletion.name = name;
    return deletion;
}

void BoardPresenter::publish(BoardPublication item) {
    // The sink must run first, because the item is moved into the journal next. Without a sink,
    // the journal alone records the changes.
    if (_sink) _sink(item);
    _journal.push_back(std::move(item));
    // One item is added per call, so dropping one is enough to hold the cap: publication 10001
    // pushes out the first.
    if (_journal.size() > kJournalCap) _journal.pop_front();
}

std::map<std::string, Value> BoardPresenter::slots() const {
    std::lock_guard lock(_mutex);
    return _slots;
}

std::optional<Value> BoardPresenter::slot(const std::string& name) const {
    std::lock_guard lock(_mutex);
    const auto it = _slots.find(name);
    if (it == _slots.end()) return std::nullopt;
    return it->second;
}

void BoardPresenter::addFault(BoardFault fault) {
    std::lock_guard lock(_mutex);
    _faults.push_back(std::move(fault));
}

void BoardPresenter::clearFaults() {
    std::lock_guard lock(_mutex);
    _faults.clear();
}

std::vector<BoardPublication> BoardPresenter::journal() const {
    std::lock_guard lock(_mutex);
    return {_journal.begin(), _journal.end()};
}

void BoardPresenter::clearJournal() {
    std::lock_guard lock(_mutex);
    _journal.clear();
}

}  // namespace kelsim
