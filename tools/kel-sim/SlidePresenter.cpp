#include "kel-sim/SlidePresenter.h"

#include <utility>

namespace kelsim {

using platform::Value;
using Surface = BoardPresenter::Surface;

SlidePresenter::SlidePresenter(Sink sink)
    : _sink(std::move(sink)), _board([this](const BoardPublication& p) {
          if (_open) _open->push_back(p);
          else if (_sink) _sink({p});
      }) {}

void SlidePresenter::publish(const std::vector<std::pair<std::string, Value>>& changes,
                             std::optional<Surface> leaving) {
    std::vector<BoardPublication> sync;
    for (const auto& [name, value] : changes) {
        _slots[name] = value;
        sync.push_back({BoardPublication::Kind::SlotChange, name, value, {}, {}});
    }
    if (leaving) {
        _open = &sync;
        _board.clear(*leaving);
        _open = nullptr;
    }
    if (_sink) _sink(sync);
}

bool SlidePresenter::show(const std::string& documentId, unsigned page) {
    const DocumentPages::Document* shown = nullptr;
    for (const auto& d : DocumentPages::catalogue())
        if (d.id == documentId) shown = &d;
    if (!shown || page < 1 || page > shown->pages) return false;
    _document = shown;
    _page = page;
    _whiteboard = false;
    publish({{"activeBoard", Value(BOARD_DOCUMENT)},
             {"s_id", Value(shown->id)},
             {"s_type", Value(shown->extension)},
             {"s_label", Value(shown->title)},
             {"s_action", Value(shown->file)},
             {"s_width", Value(shown->width)},
             {"s_height", Value(shown->height)},
             {"s_page", Value(page)},
             {"s_pages", Value(shown->pages)},
             {"s_duration", Value(shown->duration)}},
            Surface::Document);
    return true;
}

bool SlidePresenter::turnTo(unsigned page) {
    if (!_document || page < 1 || page > _document->pages) return false;
    _page = page;
    publish({{"s_page", Value(page)}, {"s_action", Value(_document->file)}}, Surface::Document);
    return true;
}

void SlidePresenter::showWhiteboard(unsigned index) {
    const bool another = _whiteboardIndex && *_whiteboardIndex != index;
    _whiteboardIndex = index;
    _whiteboard = true;
    publish({{"activeWhiteBoard", Value(index)}, {"activeBoard", Value(BOARD_WHITEBOARD)}},
            another ? std::optional(Surface::Whiteboard) : std::nullopt);
}

bool SlidePresenter::showDocument() {
    if (!_document) return false;
    _whiteboard = false;
    publish({{"activeBoard", Value(BOARD_DOCUMENT)}});
    return true;
}

void SlidePresenter::setView(const std::string& mode, double x, double y, double width, double height, double scale) {
    publish({{_whiteboard ? "boardView" : "docView",
              Value::object({{"mode", Value(mode)},
                             {"x", Value(x)},
                             {"y", Value(y)},
                             {"width", Value(width)},
                             {"height", Value(height)},
                             {"scale", Value(scale)}})}});
}

}  // namespace kelsim
