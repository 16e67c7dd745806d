/*
 * Lays the annotation overlay over the document viewer through a small adapter, so that the
 * overlay depends only on the page interface and not on the viewer's class. The adapter keeps no
 * geometry of its own: each request goes to the viewer at that moment and gets its current values.
 * The viewer is found by name in the documents layer, so the documents must be mounted first;
 * without it, or without a board module in the controller, no overlay is made.
 */
#include "ui/views/ViewCommunication.h"

#include <memory>
#include <optional>

#include "core/sync/KelSync.h"
#include "core/sync/module/board/StampArtwork.h"
#include "platform/display/BitmapData.h"
#include "ui/views/Sync/board/BoardModule.h"
#include "ui/views/Sync/board/BoardPage.h"
#include "ui/views/Sync/documents/DocumentModule.h"

namespace ui::views {

namespace {

// The document viewer as the overlay reads it.
class DocumentBoardPage : public Sync::board::BoardPage {
public:
    explicit DocumentBoardPage(Sync::documents::DocumentModule& viewer) : _viewer(viewer) {}

    platform::events::EventDispatcher& pageEvents() override { return _viewer; }
    base::geom::Size docSize() const override { return _viewer.docSize(); }
    base::geom::Point docPosition() const override { return {_viewer.docPosition().x, _viewer.docPosition().y}; }
    std::optional<platform::display::Rectangle> docVisibleArea() const override {
        const base::geom::RectSize& area = _viewer.docVisibleArea();
        // An area without width or height counts as none: 0 × 600 gives no value, 800 × 600 passes
        // through unchanged.
        if (area.width <= 0 || area.height <= 0) return std::nullopt;
        return platform::display::Rectangle{area.x, area.y, area.width, area.height};
    }
    void mergeBoardBitmap(std::unique_ptr<platform::display::BitmapData> bitmap, double factor) override {
        _viewer.mergeBoardBitmap(std::move(bitmap), factor);
    }

private:
    // Not owned: the page can be used only as long as the viewer exists.
    Sync::documents::DocumentModule& _viewer;
};

}  // namespace

// Mounts the annotation overlay (in Layer::Board), which follows the document viewer's layout.
void ViewCommunication::mountBoard() {
    core::sync::KelSync* controller = sync();
    if (!controller || !controller->boardModule()) return;
    auto* viewer = dynamic_cast<Sync::documents::DocumentModule*>(
        layer(Layer::Documents)->getChildByName("documentModule"));
    if (!viewer) return;
    core::sync::module::board::StampArtwork::registerStampTypes();
    auto overlay = std::make_unique<Sync::board::BoardModule>(
        *controller->boardModule(), std::make_unique<DocumentBoardPage>(*viewer), moduleArea());
    overlay->setName("boardModule");
    layer(Layer::Board)->addChild(std::move(overlay));
}

}  // namespace ui::views
