#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/geom/Size.h"
#include "base/log/ConsoleChannelORU.h"
#include "ui/views/UIModule.h"

namespace core::sync::module::board {
class AnnotationContainer;
class Board;
class BoardEvent;
}  // namespace core::sync::module::board

namespace ui::views::Sync::board {

class BoardPage;

// The presenter's annotations over the page the document viewer shows: one container per
// annotation of the board store, in the store's order, scaled and placed with the page and
// clipped to its part in view. It only shows: pointer input is off for it and its children.
//
// The layer is on display while the page can be annotated, outside gestures; at a gesture's
// start the annotations are handed to the page as one bitmap, and come back live at its end.
class BoardModule : public UIModule {
public:
    // The store, the page and the size stay the caller's and must outlive the overlay or its
    // unload(). Annotations already in the store are not read: they come with "annotationAdded".
    BoardModule(core::sync::module::board::Board& board, BoardPage& page, base::geom::Size& size);
    ~BoardModule() override;

    [[nodiscard]] platform::display::Sprite* content() const { return _content; }
    [[nodiscard]] platform::display::Sprite* contentMask() const { return _contentMask; }
    [[nodiscard]] const std::vector<core::sync::module::board::AnnotationContainer*>& annotations() const {
        return _annotations;
    }
    // Whether the annotation layer is on display.
    [[nodiscard]] bool layerShown() const { return _content && contains(*_content); }
    // The page's shown size at the last layout event.
    [[nodiscard]] const base::geom::Size& boardSize() const { return _boardSize; }

    void unload() override;

private:
    using BoardEvent = core::sync::module::board::BoardEvent;
    using AnnotationContainer = core::sync::module::board::AnnotationContainer;

    void onAdded(BoardEvent& e);
    void onUpdated(BoardEvent& e);
    void onRemoved(BoardEvent& e);
    void onCleared();
    void onOrder();
    void onShown();
    void onAnnotable(bool annotable);
    void onResizeBegin();
    void onResizing();
    void onResized();

    void showLayer();
    void hideLayer();
    void layout();
    void flatten();
    void removeContainer(std::size_t index);
    [[nodiscard]] std::size_t indexOf(const std::string& id) const;
    void takeBoardSize();

    core::sync::module::board::Board* _board;
    BoardPage* _page;
    base::geom::Size* _logicalSize;
    base::geom::Size _boardSize;
    // The layer and its mask: children while shown, held here while off display.
    platform::display::Sprite* _content = nullptr;
    platform::display::Sprite* _contentMask = nullptr;
    std::unique_ptr<platform::display::Sprite> _contentOff;
    std::unique_ptr<platform::display::Sprite> _maskOff;
    std::vector<AnnotationContainer*> _annotations;
    // What the viewer said last: annotations stay off a page that cannot take them (playing video).
    bool _annotable = false;
    base::log::ConsoleChannelORU _log{"BoardUI"};
};

}  // namespace ui::views::Sync::board
