/*
 * Keeps cursors in a vector in creation order and ranks them for eviction by a use counter, not by
 * their position. create() goes through get(), so asking for a held id refreshes its rank and
 * skips the decoding. Returned pointers are borrowed: a later create() that evicts, or unload(),
 * destroys the cursor behind them.
 */
#include "core/sync/module/appSharing/AppSharingCursors.h"

#include <algorithm>

#include "core/sync/module/appSharing/AppSharingCursor.h"

namespace core::sync::module::appSharing {

AppSharingCursors::AppSharingCursors() = default;

AppSharingCursors::~AppSharingCursors() { unload(); }

AppSharingCursors::Entry* AppSharingCursors::find(const std::string& id) {
    const auto it = std::find_if(_cursors.begin(), _cursors.end(), [&](const Entry& e) { return e.cursor->id() == id; });
    return it == _cursors.end() ? nullptr : &*it;
}

AppSharingCursor* AppSharingCursors::get(const std::string& id) {
    Entry* e = find(id);
    if (!e) return nullptr;
    // The counter grows with every stamp, so no two entries tie and the smallest is the least
    // recently used. at() leaves it alone.
    e->lastUse = ++_uses;
    return e->cursor.get();
}

AppSharingCursor* AppSharingCursors::at(std::size_t index) const {
    return index < _cursors.size() ? _cursors[index].cursor.get() : nullptr;
}

AppSharingCursor* AppSharingCursors::create(const std::string& id, std::optional<platform::display::Point> hotSpot,
                                            std::string_view data, std::string* error) {
    if (_unloaded) return nullptr;
    if (AppSharingCursor* held = get(id)) return held;
    auto cursor = AppSharingCursor::decode(id, hotSpot, data, error);
    if (!cursor) return nullptr;
    // Room is made only after the decoding succeeded, so a bad text evicts nothing.
    if (_cursors.size() >= kCapacity) {
        const auto oldest = std::min_element(_cursors.begin(), _cursors.end(),
                                             [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
        oldest->cursor->unload();
        _cursors.erase(oldest);
    }
    _cursors.push_back({std::move(cursor), ++_uses});
    return _cursors.back().cursor.get();
}

void AppSharingCursors::unload() {
    // Set before the cursors go, and never cleared, so create() refuses from here on.
    _unloaded = true;
    while (!_cursors.empty()) {
        _cursors.back().cursor->unload();
        _cursors.pop_back();
    }
}

}  // namespace core::sync::module::appSharing
