/*
 * Keeps a row's id, data and optional fixed size, and passes an id change on to the list that
 * holds the row.
 */
#include "base/ui/mobile/lists/ScrollListItemBaseRenderer.h"

#include <cstdint>
#include <utility>

#include "base/ui/mobile/lists/ScrollList.h"

namespace base::ui::mobile::lists {

namespace {
std::string nextId() {
    // Shared by all rows, so the first generated id is "1", the next "2".
    static std::uint64_t counter = 0;
    return std::to_string(++counter);
}
}  // namespace

ScrollListItemBaseRenderer::ScrollListItemBaseRenderer(std::optional<std::string> id, std::optional<geom::Size> size)
    : _id(id ? std::move(*id) : nextId()) {
    if (size) _size = size->copy();
}

void ScrollListItemBaseRenderer::setData(platform::Value data) {
    _data = std::move(data);
    // Runs after the store because derived rows paint from _data.
    redraw();
}

void ScrollListItemBaseRenderer::setId(std::string id) {
    if (id == _id) return;
    // The new id is in place before the list is told, so idChanged() gets the old one as an
    // argument and can read the new one from the row.
    std::string was = std::exchange(_id, std::move(id));
    if (_list) _list->idChanged(was, *this);
}

geom::Size ScrollListItemBaseRenderer::size() const { return _size ? _size->copy() : UISprite::size(); }

}  // namespace base::ui::mobile::lists
