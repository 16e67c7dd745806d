#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kel-sim/BoardPresenter.h"
#include "kel-sim/BoardPublication.h"
#include "kel-sim/DocumentPages.h"
#include "platform/value/Value.h"

namespace kelsim {

// A presenter who shows the documents of DocumentPages' catalogue and the whiteboard, as the
// server keeps them in an activity shared object: "activeBoard" ("tableau" while a document is
// shown, "tableauBlanc" while the whiteboard is), "activeWhiteBoard", the shown document's "s_"
// slots, and the view zone ("docView" or "boardView"); and who draws over them (board()). Each
// change is one synchronisation, handed to the sink as a list of slot changes. Turning a page or
// showing another document or whiteboard deletes the annotations of the board it leaves in the
// same synchronisation, as the server does.
//
// Used on one thread; the board presenter's sink gets the annotations one slot at a time.
class SlidePresenter {
public:
    using Sink = std::function<void(const std::vector<BoardPublication>&)>;

    static constexpr const char* BOARD_DOCUMENT = "tableau";
    static constexpr const char* BOARD_WHITEBOARD = "tableauBlanc";

    explicit SlidePresenter(Sink sink = {});

    // The document of that id at a page (from 1); false for an unknown document or page.
    bool show(const std::string& documentId, unsigned page = 1);
    // Another page of the shown document; false without one or outside its pages.
    bool turnTo(unsigned page);
    // The whiteboard of that index, in place of the document.
    void showWhiteboard(unsigned index = 0);
    // The document shown last, again, with its annotations; false when none was.
    bool showDocument();
    // The view zone of the shown board.
    void setView(const std::string& mode, double x, double y, double width, double height, double scale = 1);

    [[nodiscard]] BoardPresenter& board() { return _board; }
    [[nodiscard]] const DocumentPages::Document* document() const { return _document; }
    [[nodiscard]] unsigned page() const { return _page; }
    [[nodiscard]] bool whiteboardShown() const { return _whiteboard; }
    // The slots it wrote, annotations aside.
    [[nodiscard]] const std::map<std::string, platform::Value>& slots() const { return _slots; }

private:
    // One synchronisation of these slots, with the deletion of the annotations of the board left.
    void publish(const std::vector<std::pair<std::string, platform::Value>>& changes,
                 std::optional<BoardPresenter::Surface> leaving = std::nullopt);

    Sink _sink;
    BoardPresenter _board;
    std::map<std::string, platform::Value> _slots;
    const DocumentPages::Document* _document = nullptr;
    unsigned _page = 0;
    bool _whiteboard = false;
    std::optional<unsigned> _whiteboardIndex;
    // The synchronisation being made, which takes the board presenter's deletions.
    std::vector<BoardPublication>* _open = nullptr;
};

}  // namespace kelsim
