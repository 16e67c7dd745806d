/*
 * Keeps the stack of annotation records in step with the events of its data sources. Each handler
 * looks up the stored record by id, changes the stack, and then fires a BoardEvent for the views.
 * _records owns the records and sets their order, while _byId points into it, so add() and take()
 * change both together. Listeners may unload or destroy the board during an event, so the helpers
 * return false in that case and their callers must then leave the members alone.
 */
#include "core/sync/module/board/Board.h"

#include <algorithm>
#include <stdexcept>

#include "base/events/Events.h"
#include "base/log/Guard.h"
#include "base/xml/XMLSerialize.h"
#include "core/sync/module/board/AnnotationType.h"
#include "core/sync/module/board/BoardDataEvent.h"
#include "core/sync/module/board/BoardEvent.h"
#include "platform/events/Weak.h"

namespace core::sync::module::board {

using base::events::Events;
using platform::events::Listener;

Board::Board(Dispatcher* dataSource) {
    if (dataSource) addDataSource(dataSource);
}

Board::~Board() { unload(); }

void Board::addDataSource(Dispatcher* dataSource) {
    _dataSources.add(dataSource,
                     {{BoardDataEvent::ANNOTATION_REMOVED, Listener::bind(this, &Board::onAnnotationRemoved)},
                      {BoardDataEvent::ANNOTATION_UPDATED, Listener::bind(this, &Board::onAnnotationUpdated)},
                      {BoardDataEvent::ANNOTATION_FORWARD, Listener::bind(this, &Board::onAnnotationOrder)},
                      {BoardDataEvent::ANNOTATION_BACKWARD, Listener::bind(this, &Board::onAnnotationOrder)},
                      {BoardDataEvent::BOARD_CLEARED, Listener::bind(this, &Board::onBoardCleared)}});
}

void Board::removeDataSource(Dispatcher* dataSource) { _dataSources.remove(dataSource); }

std::vector<std::string> Board::stackOrder() const {
    std::vector<std::string> ids;
    ids.reserve(_records.size());
    for (const auto& r : _records) ids.push_back(r->id());
    return ids;
}

pugi::xml_document Board::getXML(std::string_view nodeName) const {
    pugi::xml_document doc;
    // The view may lack a terminating null, so it is copied into a string first; pugixml keeps its
    // own copy of the name.
    pugi::xml_node board = doc.append_child(std::string(nodeName).c_str());
    for (const auto& r : _records)
        base::xml::XMLSerialize::serializeInto(board, *r, AnnotationType::toString(r->type()), _xmlSerializeOptions);
    return doc;
}

void Board::unload() {
    if (_unloaded) return;
    // Producers are detached first, so that none can add records while the board is being cleared.
    _dataSources.removeAll();
    // A listener may destroy the board during clear(); this reference tells whether the members
    // can still be used.
    const platform::events::Weak<Board> self(this);
    clear(false);
    if (!self) return;
    // Set only after clearing, because send() reports false once it is set and clear() would stop
    // at the first removal it announced.
    _unloaded = true;
    Events::removeAllListeners(this);
    removeAllEventListeners();
}

Annotation* Board::find(const std::string& id) const {
    const auto it = _byId.find(id);
    return it == _byId.end() ? nullptr : it->second;
}

// The record must be in the stack, as the search result is used unchecked. It is matched by
// address, but the map entry is erased by id, so the id must still be the one it was stored under.
std::unique_ptr<Annotation> Board::take(const Annotation& record) {
    const auto it = std::find_if(_records.begin(), _records.end(), [&](const auto& r) { return r.get() == &record; });
    std::unique_ptr<Annotation> out = std::move(*it);
    _records.erase(it);
    _byId.erase(out->id());
    return out;
}

// The order matters: when fire() returns false the board may be gone, and _unloaded is then not
// read.
bool Board::send(BoardEvent& e) { return fire(e) && !_unloaded; }

void Board::onAnnotationUpdated(BoardDataEvent& e) {
    base::log::guard(_log, "onAnnotationUpdated", [&] {
        const Annotation* record = e.annotation();
        if (!record) throw std::invalid_argument("the update carries no record");
        Annotation* stored = find(record->id());
        if (!stored) {
            add(*record, e.localOrigin());
        } else if (stored->type() != record->type()) {
            // The new record is added only if the board outlived the listeners of the removal.
            if (remove(record->id(), e.localOrigin())) add(*record, e.localOrigin());
        } else {
            update(*stored, *record, e.previousState(), e.localOrigin());
        }
    });
}

bool Board::add(const Annotation& record, bool localOrigin) {
    _records.push_back(record.copy());
    // The record lives on the heap, so this pointer stays valid when the vector grows or is
    // reordered.
    Annotation* stored = _records.back().get();
    _byId[stored->id()] = stored;
    BoardEvent added(BoardEvent::ANNOTATION_ADDED, stored, std::nullopt, std::nullopt, localOrigin);
    return send(added);
}

bool Board::update(Annotation& stored, const Annotation& record, const Annotation* previousState, bool localOrigin) {
    // Without a state from the producer the stored record is the state before; it is copied
    // only when something changed.
    const Annotation& before = previousState ? *previousState : stored;
    Annotation::PropertyNames names = before.compareAppearenceWith(record);
    // Appearance names come first in the list, and this count marks where the property names
    // begin. With 2 appearance names and 1 property name the size is 3, more than 2, so both
    // setters below run; with 2 and 0 only the appearance is copied.
    const std::size_t appearance = names.size();
    auto properties = before.comparePropertiesWith(record);
    if (!properties) {
        _log.catchError("onAnnotationUpdated", std::invalid_argument(properties.error()));
        // True says only that the board is still there; the update itself is dropped and logged.
        return true;
    }
    names.insert(names.end(), properties.value().begin(), properties.value().end());
    if (names.empty()) return true;

    BoardEvent::Records previous;
    // Has to be copied before the setters below overwrite the stored record.
    previous.push_back(previousState ? previousState->copy() : stored.copy());
    if (appearance > 0) stored.setAppearenceFrom(record);
    if (names.size() > appearance) {
        if (auto set = stored.setPropertiesFrom(record); !set) {
            _log.catchError("onAnnotationUpdated", std::invalid_argument(set.error()));
            return true;
        }
    }
    BoardEvent updated(BoardEvent::ANNOTATION_UPDATED, &stored, std::move(names), std::move(previous), localOrigin);
    return send(updated);
}

void Board::onAnnotationRemoved(BoardDataEvent& e) {
    base::log::guard(_log, "onAnnotationRemoved", [&] {
        if (e.id()) remove(*e.id(), e.localOrigin());
    });
}

// An unknown id also returns true, since the result tells whether the board survived, not whether
// something was removed.
bool Board::remove(const std::string& id, bool localOrigin) {
    Annotation* stored = find(id);
    if (!stored) return true;
    const bool heard = hasEventListener(BoardEvent::ANNOTATION_REMOVED);
    std::optional<BoardEvent::Records> previous;
    if (heard) {
        previous.emplace();
        previous->push_back(stored->copy());
    }
    // Listeners find the stack already without the record, and this pointer keeps it alive until
    // the event has been sent.
    std::unique_ptr<Annotation> removed = take(*stored);
    if (!heard) return true;
    BoardEvent e(BoardEvent::ANNOTATION_REMOVED, removed.get(), std::nullopt, std::move(previous), localOrigin);
    return send(e);
}

// Moves a record all the way to one end while the others keep their order. From a, b, c, d,
// forward on b gives a, c, d, b, and backward on c gives c, a, b, d. A record already at that end
// causes no event.
void Board::onAnnotationOrder(BoardDataEvent& e) {
    try {
        const Annotation* record = e.annotation();
        if (!record) throw std::invalid_argument("the reorder carries no record");
        Annotation* stored = find(record->id());
        if (!stored) return;
        const bool forward = e.type() == BoardDataEvent::ANNOTATION_FORWARD;
        const auto it =
            std::find_if(_records.begin(), _records.end(), [&](const auto& r) { return r.get() == stored; });
        if (forward) {
            if (it + 1 == _records.end()) return;
            std::rotate(it, it + 1, _records.end());
        } else {
            if (it == _records.begin()) return;
            std::rotate(_records.begin(), it, it + 1);
        }
        const char* type = forward ? BoardEvent::ANNOTATION_BRINGTOFRONT : BoardEvent::ANNOTATION_SENDTOBACK;
        if (!hasEventListener(type)) return;
        BoardEvent moved(type, stored, std::nullopt, std::nullopt, e.localOrigin());
        send(moved);
    } catch (...) {
        _log.catchError("onAnnotationOrder");
    }
}

void Board::onBoardCleared(BoardDataEvent& e) {
    base::log::guard(_log, "onBoardCleared", [&] {
        clear(e.localOrigin());
    });
}

// Takes the records off from the top down, announcing each removal, then sends one event for the
// whole clearing. An empty board sends nothing.
bool Board::clear(bool localOrigin) {
    if (_records.empty()) return true;
    const bool heardCleared = hasEventListener(BoardEvent::BOARD_CLEARED);
    BoardEvent::Records removedCopies;
    while (!_records.empty()) {
        std::unique_ptr<Annotation> removed = take(*_records.back());
        if (heardCleared) removedCopies.push_back(removed->copy());
        // Asked again on each turn, because a listener may have been added or dropped by the
        // previous event.
        if (!hasEventListener(BoardEvent::ANNOTATION_REMOVED)) continue;
        BoardEvent::Records previous;
        // The list gets a single null entry here, where remove() supplies a copy of the record.
        previous.push_back(nullptr);
        BoardEvent e(BoardEvent::ANNOTATION_REMOVED, removed.get(), std::nullopt, std::move(previous), false);
        // The board may no longer exist, so the loop ends without touching a member.
        if (!send(e)) return false;
    }
    if (!heardCleared) return true;
    // The copies were gathered from the top down, as c, b, a; reversed they run from the bottom up
    // like the stack, a, b, c.
    std::reverse(removedCopies.begin(), removedCopies.end());
    BoardEvent cleared(BoardEvent::BOARD_CLEARED, nullptr, std::nullopt, std::move(removedCopies), localOrigin);
    return send(cleared);
}

}  // namespace core::sync::module::board
