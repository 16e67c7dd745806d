#pragma once

// The document viewer and the annotation overlay in the session screen of alice in activity 1001,
// with the timed script silent (kel-sim's controls play the presenter) and the participants
// panel put away, so that the page is seen whole.

#include <cmath>
#include <cstdint>
#include <string>

#include "core/sync/module/documents/Document.h"
#include "support/session/SessionShell.h"
#include "ui/buttons/ButtonTab.h"
#include "ui/views/Sync/board/BoardModule.h"
#include "ui/views/Sync/documents/DocumentModule.h"
#include "ui/views/ViewCommunication.h"

namespace kel::test::session {

struct SessionViewer {
    explicit SessionViewer(const Look& look)
        : s({.look = look, .activity = "1001", .edit = [](ShellHarness::Setup& h) {
                 h.editSeed = [](kelsim::Seed& seed) {
                     for (auto& live : seed.lives) live.steps.clear();
                 };
             }}) {}

    bool enter() {
        screen = s.enter();
        if (!screen) return false;
        s.steps.tap(*screen->participantsButton());
        auto* layer = screen->layer(ui::views::ViewCommunication::Layer::Documents);
        viewer = layer && layer->numChildren()
                     ? dynamic_cast<ui::views::Sync::documents::DocumentModule*>(&layer->getChildAt(0))
                     : nullptr;
        board = s.scene().first<ui::views::Sync::board::BoardModule>();
        return viewer && board;
    }

    // enter(), then the presenter shows page 1 of document 201.
    bool enterOnFirstPage() {
        return enter() && s.control("present", {{"document", "201"}, {"page", "1"}}) && shows("201");
    }

    // Runs until the viewer shows that page of that document loaded.
    bool shows(const std::string& id, std::uint32_t page = 1) {
        return runUntil([&] {
            const auto* d = viewer->doc();
            return d && d->id() == id && d->page() == page &&
                   viewer->status() == ui::views::Sync::documents::DocumentModule::STATUS_LOADED &&
                   viewer->statusName().empty();
        });
    }

    // The stage point of a point of the page, as the viewer lays the page out now.
    [[nodiscard]] platform::display::Point onStage(double x, double y) const {
        const auto& at = viewer->docPosition();
        const double scale = viewer->docSize().scale;
        return viewer->localToGlobal({at.x + x * scale, at.y + y * scale});
    }

    [[nodiscard]] platform::display::Point centre() const {
        return viewer->localToGlobal({viewer->width() / 2, viewer->height() / 2});
    }

    void doubleTap() {
        advance(1000);
        const auto c = centre();
        s.shell.inject->click(c.x, c.y);
        s.shell.inject->click(c.x, c.y);
        advance(300);
    }

    SessionShell s;
    ui::views::ViewCommunication* screen = nullptr;
    ui::views::Sync::documents::DocumentModule* viewer = nullptr;
    ui::views::Sync::board::BoardModule* board = nullptr;
};

}  // namespace kel::test::session
