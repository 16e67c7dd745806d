/*
 * Keeps one sprite layer of drawn annotations in step with a board and with the page beneath it.
 * Board events add, update, remove and reorder containers inside the content sprite, while page
 * events decide whether the layer is on the display, how it is scaled and which area its mask lets
 * through. When a resize begins, the layer is drawn into a bitmap handed to the page and then
 * taken off; it returns at the end of the resize if the page is annotable. The container list and
 * the content's children are kept in the same order, bottom first, and the containers stay
 * reachable while the layer is off the display.
 */
#include "ui/views/Sync/board/BoardModule.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>

#include "base/utils/BitmapUtil.h"
#include "core/sync/module/board/AnnotationContainer.h"
#include "core/sync/module/board/AnnotationHolder.h"
#include "core/sync/module/board/Board.h"
#include "core/sync/module/board/BoardEvent.h"
#include "core/sync/module/board/LineAnnotation.h"
#include "core/sync/module/board/ShapeAnnotation.h"
#include "core/sync/module/board/StampAnnotation.h"
#include "core/sync/module/board/StrokeAnnotation.h"
#include "core/sync/module/board/TextAnnotation.h"
#include "platform/display/BitmapData.h"
#include "ui/views/Sync/board/BoardPage.h"
#include "ui/views/Sync/documents/DocumentModuleEvent.h"

namespace ui::views::Sync::board {

using core::sync::module::board::Annotation;
using core::sync::module::board::AnnotationHolder;
using core::sync::module::board::AnnotationStatus;
using core::sync::module::board::LineAnnotation;
using core::sync::module::board::ShapeAnnotation;
using core::sync::module::board::StampAnnotation;
using core::sync::module::board::StrokeAnnotation;
using core::sync::module::board::TextAnnotation;
using documents::DocumentModuleEvent;
using platform::display::Sprite;

namespace {

using Operation = AnnotationStatus (*)(const Annotation&, AnnotationHolder&);

// Wraps a setter of one annotation kind in a plain function, so that setters of different classes
// share the type Operation and can be compared by address. The static_cast is unchecked: a row may
// be used only for an annotation already known to be of that Kind, which kindOperation ensures by
// casting dynamically before it picks a table.
template <class Kind, AnnotationStatus (Kind::*method)(AnnotationHolder&) const>
AnnotationStatus call(const Annotation& a, AnnotationHolder& h) {
    return (static_cast<const Kind&>(a).*method)(h);
}

// The fallback for kinds without a table and for stroke coordinate changes. Its address also marks
// in onUpdated that a full drawing was already done.
AnnotationStatus redraw(const Annotation& a, AnnotationHolder& h) { return a.drawInto(h); }

// The operation of a kind's own changed name; none for a name that changes nothing on display.
Operation kindOperation(const Annotation& a, std::string_view name) {
    // Rows are matched by the text of the name and the first match wins, so a name belongs at most
    // once in a table. Each operation must be a setter of the kind whose table it stands in.
    struct Row {
        std::string_view name;
        Operation op;
    };
    static const Row stroke[] = {{StrokeAnnotation::ANNOTATION_COLOR, call<StrokeAnnotation, &StrokeAnnotation::setColor>},
                                 {StrokeAnnotation::ANNOTATION_SIZE, call<StrokeAnnotation, &StrokeAnnotation::setSize>}};
    static const Row shape[] = {
        {ShapeAnnotation::ANNOTATION_SHAPE_TYPE, call<ShapeAnnotation, &ShapeAnnotation::setShapeType>},
        {ShapeAnnotation::ANNOTATION_BORDER_COLOR, call<ShapeAnnotation, &ShapeAnnotation::setBorderColor>},
        {ShapeAnnotation::ANNOTATION_BORDER_ALPHA, call<ShapeAnnotation, &ShapeAnnotation::setBorderAlpha>},
        {ShapeAnnotation::ANNOTATION_FILL_COLOR, call<ShapeAnnotation, &ShapeAnnotation::setFillColor>},
        {ShapeAnnotation::ANNOTATION_FILL_ALPHA, call<ShapeAnnotation, &ShapeAnnotation::setFillAlpha>},
        {ShapeAnnotation::ANNOTATION_STROKE_WEIGHT, call<ShapeAnnotation, &ShapeAnnotation::setStrokeWeight>},
        {ShapeAnnotation::ANNOTATION_WIDTH, call<ShapeAnnotation, &ShapeAnnotation::setWidth>},
        {ShapeAnnotation::ANNOTATION_HEIGHT, call<ShapeAnnotation, &ShapeAnnotation::setHeight>}};
    static const Row line[] = {
        {LineAnnotation::ANNOTATION_STROKE_COLOR, call<LineAnnotation, &LineAnnotation::setStrokeColor>},
        {LineAnnotation::ANNOTATION_STROKE_WEIGHT, call<LineAnnotation, &LineAnnotation::setStrokeWeight>},
        {LineAnnotation::ANNOTATION_START_POINT, call<LineAnnotation, &LineAnnotation::setStartPoint>},
        {LineAnnotation::ANNOTATION_END_POINT, call<LineAnnotation, &LineAnnotation::setEndPoint>}};
    static const Row stamp[] = {{StampAnnotation::ANNOTATION_COLOR, call<StampAnnotation, &StampAnnotation::setColor>},
                                {StampAnnotation::ANNOTATION_STYLE, call<StampAnnotation, &StampAnnotation::setStyle>}};
    static const Row text[] = {{TextAnnotation::ANNOTATION_COLOR, call<TextAnnotation, &TextAnnotation::setColor>},
                               {TextAnnotation::ANNOTATION_SIZE, call<TextAnnotation, &TextAnnotation::setSize>},
                               {TextAnnotation::ANNOTATION_WIDTH, call<TextAnnotation, &TextAnnotation::setWidth>},
                               {TextAnnotation::ANNOTATION_FIXED_BOX, call<TextAnnotation, &TextAnnotation::setFixedBox>},
                               {TextAnnotation::ANNOTATION_TEXT, call<TextAnnotation, &TextAnnotation::setText>}};
    auto find = [&](const auto& rows) -> Operation {
        for (const Row& r : rows)
            if (r.name == name) return r.op;
        // A null result tells the caller to ignore the name. A stroke given a name other than its
        // colour or size ends here, for example.
        return nullptr;
    };
    if (dynamic_cast<const StrokeAnnotation*>(&a)) return find(stroke);
    if (dynamic_cast<const ShapeAnnotation*>(&a)) return find(shape);
    if (dynamic_cast<const LineAnnotation*>(&a)) return find(line);
    if (dynamic_cast<const StampAnnotation*>(&a)) return find(stamp);
    if (dynamic_cast<const TextAnnotation*>(&a)) return find(text);
    // Kinds with no rows of their own (symbols, rich texts) draw themselves again.
    return redraw;
}

bool isAppearance(std::string_view name) {
    return name == Annotation::APPEARENCE_X || name == Annotation::APPEARENCE_Y ||
           name == Annotation::APPEARENCE_SCALEX || name == Annotation::APPEARENCE_SCALEY ||
           name == Annotation::APPEARENCE_ROTATION || name == Annotation::APPEARENCE_ALPHA ||
           name == Annotation::APPEARENCE_LABEL;
}

}  // namespace

// Board, page and size are held by address, so they must outlive their use here. Both sprites
// start off the display, owned by _contentOff and _maskOff, while _content and _contentMask point
// at them. These raw pointers stay valid whichever side owns the sprites, so annotations can be
// added before the layer is first shown.
BoardModule::BoardModule(core::sync::module::board::Board& board, BoardPage& page, base::geom::Size& size)
    : _board(&board), _page(&page), _logicalSize(&size) {
    setName("BoardModule");
    setMouseEnabled(false);
    setMouseChildren(false);
    _contentOff = std::make_unique<Sprite>();
    _contentOff->setName("content");
    _contentOff->setMouseEnabled(false);
    _contentOff->setMouseChildren(false);
    _content = _contentOff.get();
    _maskOff = std::make_unique<Sprite>();
    _maskOff->setName("contentMask");
    _maskOff->setMouseEnabled(false);
    _contentMask = _maskOff.get();

    // The handlers capture this, so the subscriptions are collected in _lifetime, which unload
    // releases before it clears the pointers the handlers use.
    _lifetime += board.subscribe(BoardEvent::ANNOTATION_ADDED, [this](BoardEvent& e) { onAdded(e); });
    _lifetime += board.subscribe(BoardEvent::ANNOTATION_UPDATED, [this](BoardEvent& e) { onUpdated(e); });
    _lifetime += board.subscribe(BoardEvent::ANNOTATION_REMOVED, [this](BoardEvent& e) { onRemoved(e); });
    _lifetime += board.subscribe(BoardEvent::ANNOTATION_BRINGTOFRONT, [this] { onOrder(); });
    _lifetime += board.subscribe(BoardEvent::ANNOTATION_SENDTOBACK, [this] { onOrder(); });
    _lifetime += board.subscribe(BoardEvent::BOARD_CLEARED, [this] { onCleared(); });
    auto& events = page.pageEvents();
    _lifetime += events.subscribe(DocumentModuleEvent::SHOW, [this] { onShown(); });
    _lifetime += events.subscribe(DocumentModuleEvent::ANNOTABLE, [this] { onAnnotable(true); });
    _lifetime += events.subscribe(DocumentModuleEvent::NOT_ANNOTABLE, [this] { onAnnotable(false); });
    _lifetime += events.subscribe(DocumentModuleEvent::RESIZE_BEGIN, [this] { onResizeBegin(); });
    _lifetime += events.subscribe(DocumentModuleEvent::RESIZING, [this] { onResizing(); });
    _lifetime += events.subscribe(DocumentModuleEvent::RESIZE, [this] { onResized(); });
}

// Covers an owner that did not call unload first. The qualified call names this class's version,
// the one virtual dispatch would reach from this destructor anyway.
BoardModule::~BoardModule() {
    if (!unloaded()) BoardModule::unload();
}

// Returns the list's size when no container has the id; callers must compare against that before
// indexing.
std::size_t BoardModule::indexOf(const std::string& id) const {
    for (std::size_t i = 0; i < _annotations.size(); ++i)
        if (_annotations[i]->id() == id) return i;
    return _annotations.size();
}

// The new container goes on top of the content and at the end of the list, which keeps the two
// orders equal. The content owns it; the list holds a plain pointer, added only once the child is
// in place, so a throwing constructor leaves no entry behind.
void BoardModule::onAdded(BoardEvent& e) {
    if (!e.annotation() || !_content) return;
    try {
        auto& container = _content->addChild(std::make_unique<AnnotationContainer>(*e.annotation()));
        _annotations.push_back(&container);
    } catch (...) {
        _log.catchError("annotationAdded");
    }
}

// Applies only the changed properties to the existing drawing. Updates for an annotation without a
// container, or whose container has no holder yet, are dropped. An exception ends the whole update
// and is logged, whereas a failed status from a kind's operation is logged and the remaining names
// still run.
void BoardModule::onUpdated(BoardEvent& e) {
    Annotation* a = e.annotation();
    if (!a || !e.updatedProperties()) return;
    const std::size_t i = indexOf(a->id());
    if (i == _annotations.size()) return;
    AnnotationContainer& container = *_annotations[i];
    AnnotationHolder* holder = container.holder();
    if (!holder) return;
    try {
        // Each operation once, in the order of its first name.
        std::vector<Operation> done;
        // The flags fold paired names into one call: for the names x, colour, y the position is
        // set once, at x, then the colour. The label waits until after the loop, so it is updated
        // once the other changes are applied.
        bool placed = false, scaled = false, label = false;
        for (std::string_view name : *e.updatedProperties()) {
            if (name == Annotation::APPEARENCE_X || name == Annotation::APPEARENCE_Y) {
                if (!std::exchange(placed, true)) a->position(*holder);
            } else if (name == Annotation::APPEARENCE_SCALEX || name == Annotation::APPEARENCE_SCALEY) {
                if (!std::exchange(scaled, true)) a->scale(*holder);
            } else if (name == Annotation::APPEARENCE_ROTATION) {
                a->rotate(*holder);
            } else if (name == Annotation::APPEARENCE_ALPHA) {
                a->setAlpha(*holder);
            } else if (name == Annotation::APPEARENCE_LABEL) {
                label = true;
            } else if (name == StrokeAnnotation::ANNOTATION_COORDINATES && dynamic_cast<StrokeAnnotation*>(a)) {
                // One point more extends the drawn stroke; any other change of the list draws it again.
                const auto& now = static_cast<StrokeAnnotation*>(a)->coordinates();
                const StrokeAnnotation* before = nullptr;
                // The previous state may be missing, empty or hold a null first entry. Then before
                // stays null and the stroke is drawn in full.
                if (e.previousState() && !e.previousState()->empty() && e.previousState()->front())
                    before = dynamic_cast<const StrokeAnnotation*>(e.previousState()->front().get());
                // Only the counts are compared: going from 5 points to 6 extends the drawing,
                // while 5 to 8, 5 to 4 or 5 to 5 draws it anew.
                if (before && now.size() == before->coordinates().size() + 1)
                    static_cast<void>(a->drawUpdateInto(*holder));
                else if (std::find(done.begin(), done.end(), &redraw) == done.end())
                    done.push_back(&redraw), static_cast<void>(a->drawInto(*holder));
            } else if (!isAppearance(name)) {
                Operation op = kindOperation(*a, name);
                // Comparing addresses lets two names that map to the same operation run it once.
                // This matters most for kinds without a table, where several changed names would
                // each cause a full redraw.
                if (op && std::find(done.begin(), done.end(), op) == done.end()) {
                    done.push_back(op);
                    AnnotationStatus status = op(*a, *holder);
                    if (!status) _log.warn("annotationUpdated " + a->id() + " " + std::string(name) + ": " + status.error());
                }
            }
        }
        if (label) container.updateLabel();
    } catch (...) {
        _log.catchError("annotationUpdated");
    }
}

// Takes the entry off the list before anything that may throw, so the list shrinks on each call.
// The child returned by removeChild is held in owned until the function ends, which keeps the
// container alive through its unload; dropping that result would destroy it too early.
void BoardModule::removeContainer(std::size_t index) {
    AnnotationContainer* container = _annotations[index];
    _annotations.erase(_annotations.begin() + std::ptrdiff_t(index));
    std::unique_ptr<platform::display::DisplayObject> owned;
    if (_content && container->parent() == _content) owned = _content->removeChild(*container);
    container->unload();
}

void BoardModule::onRemoved(BoardEvent& e) {
    if (!e.annotation()) return;
    const std::size_t i = indexOf(e.annotation()->id());
    if (i < _annotations.size()) removeContainer(i);
}

// Removes from the end, so no remaining entry has to shift. The try sits inside the loop so that
// one failing container does not stop the others, and the loop still ends because removeContainer
// erases the entry first.
void BoardModule::onCleared() {
    while (!_annotations.empty()) {
        try {
            removeContainer(_annotations.size() - 1);
        } catch (...) {
            _log.catchError("clear");
        }
    }
}

// Rebuilds the list in the store's order and then moves the children to match. With containers A,
// B, C, D and a store order of C, A, X, the unknown X is skipped, B and D are left over, and the
// result is B, D, C, A from the bottom up.
void BoardModule::onOrder() {
    if (!_board || !_content) return;
    // The store's order from the bottom up.
    std::unordered_map<std::string, AnnotationContainer*> byId;
    for (AnnotationContainer* c : _annotations) byId.emplace(c->id(), c);
    std::vector<AnnotationContainer*> ordered;
    ordered.reserve(_annotations.size());
    for (const std::string& id : _board->stackOrder()) {
        auto it = byId.find(id);
        if (it == byId.end()) continue;
        ordered.push_back(it->second);
        // What remains in the map after the loop is exactly what the store did not list; an id the
        // store repeats is also placed only once.
        byId.erase(it);
    }
    // Containers the store no longer lists keep their places at the bottom.
    std::vector<AnnotationContainer*> rest;
    for (AnnotationContainer* c : _annotations)
        if (byId.count(c->id())) rest.push_back(c);
    ordered.insert(ordered.begin(), rest.begin(), rest.end());
    _annotations = std::move(ordered);
    // Going upwards, each move takes a child from its place at or above i, so the children already
    // set below i stay put.
    for (std::size_t i = 0; i < _annotations.size(); ++i) _content->setChildIndex(*_annotations[i], i);
}

// Keeps a copy, so later steps work with the size as it was at the last page event.
void BoardModule::takeBoardSize() { _boardSize = _page->docSize().copy(); }

void BoardModule::onShown() {
    takeBoardSize();
    layout();
}

// The flag is remembered because a resize takes the layer off regardless, and onResized needs to
// know whether to bring it back.
void BoardModule::onAnnotable(bool annotable) {
    _annotable = annotable;
    if (annotable) {
        showLayer();
    } else {
        hideLayer();
    }
}

// The order matters: flatten needs the current size and puts the layer on the display if it is
// off, so hiding has to come last.
void BoardModule::onResizeBegin() {
    takeBoardSize();
    flatten();
    hideLayer();
}

// Only the size is noted here. The layer is off the display since the resize began, and its layout
// waits for the end.
void BoardModule::onResizing() { takeBoardSize(); }

void BoardModule::onResized() {
    takeBoardSize();
    if (_annotable) showLayer();
    layout();
}

// Ownership moves from the off pointers to the display list, and a second call moves nothing. The
// mask is set every time because flatten removes it.
void BoardModule::showLayer() {
    if (_contentOff) _content = &addChild(std::move(_contentOff));
    if (_maskOff) _contentMask = &addChild(std::move(_maskOff));
    _content->setMask(_contentMask);
}

// Takes both sprites back from the display list, and does nothing for one that is already off. The
// static_cast holds because both were created as Sprite in the constructor. _content and
// _contentMask keep pointing at the same objects, so updates and layout go on working while the
// layer is hidden.
void BoardModule::hideLayer() {
    if (!_contentOff && _content) {
        _contentOff.reset(static_cast<Sprite*>(removeChild(*_content).release()));
    }
    if (!_maskOff && _contentMask) {
        _maskOff.reset(static_cast<Sprite*>(removeChild(*_contentMask).release()));
    }
}

// Also works while the layer is off the display, since it reaches the sprites through the raw
// pointers.
void BoardModule::layout() {
    try {
        _content->setScaleX(_boardSize.scale);
        _content->setScaleY(_boardSize.scale);
        const base::geom::Point at = _page->docPosition();
        _content->move(at.x, at.y);
        // The mask is a sibling of the content, not its child, so the area is drawn unscaled by
        // the page's scale. Without a visible area the mask keeps its last shape.
        if (auto area = _page->docVisibleArea()) {
            auto& g = _contentMask->graphics();
            g.clear();
            g.beginFill(0xFF0000, 1);
            g.drawRect(area->x, area->y, area->width, area->height);
            g.endFill();
        }
    } catch (...) {
        _log.catchError("resize");
    }
}

// Draws the layer into a bitmap and gives it to the page together with the factor it was reduced
// by. The containers are kept, and the layer is left on the display without its mask; showLayer
// sets the mask again.
void BoardModule::flatten() {
    try {
        if (_contentOff) _content = &addChild(std::move(_contentOff));
        // With the mask on, only the visible area would reach the bitmap instead of the whole
        // page.
        _content->setMask(nullptr);
        const double width = _boardSize.fullWidth(), height = _boardSize.fullHeight();
        const double factor = base::utils::BitmapUtil::fitScale(width, height);
        if (factor <= 0) {
            _log.warn("flatten: the page's size " + _boardSize.toString() + " cannot be drawn");
            return;
        }
        std::unique_ptr<platform::display::BitmapData> bitmap;
        // Whole pixels, rounded down: a page of 6000 by 4001 at a factor of 0.5 gives 3000 by
        // 2000.
        const base::geom::Size target(std::trunc(width * factor), std::trunc(height * factor));
        if (factor == 1) {
            bitmap = base::utils::BitmapUtil::spriteToBitmapData(*_content, target, true, 0, true);
        } else {
            // Drawn through a holder that scales the layer down to the bitmap's limits.
            const std::size_t at = getChildIndex(*_content);
            // The layer's transform and child index are saved because it is lent to a temporary
            // holder, scaled by the factor alone and moved to the origin.
            const double sx = _content->scaleX(), sy = _content->scaleY(), x = _content->x(), y = _content->y();
            Sprite holder;
            auto& layer = holder.addChild(std::unique_ptr<Sprite>(static_cast<Sprite*>(removeChild(*_content).release())));
            layer.setScaleX(factor);
            layer.setScaleY(factor);
            layer.move(0, 0);
            // The holder is a local that owns the layer for now. An exception leaving this block
            // would destroy the layer with it and leave _content dangling, so it is caught here
            // and the layer is put back either way.
            try {
                bitmap = base::utils::BitmapUtil::spriteToBitmapData(holder, target, true, 0, true);
            } catch (...) {
                _log.catchError("flatten");
            }
            layer.setScaleX(sx);
            layer.setScaleY(sy);
            layer.move(x, y);
            _content = &addChildAt(std::unique_ptr<Sprite>(static_cast<Sprite*>(holder.removeChild(layer).release())), at);
        }
        // The bitmap is still null when drawing it threw, and the page is then left as it was.
        if (bitmap) _page->mergeBoardBitmap(std::move(bitmap), factor);
    } catch (...) {
        _log.catchError("flatten");
    }
}

// Runs once; later calls return at the top. The containers go first, while the content that owns
// them still exists.
void BoardModule::unload() {
    if (unloaded()) return;
    try {
        while (!_annotations.empty()) removeContainer(_annotations.size() - 1);
    } catch (...) {
        _log.catchError("unload");
    }
    // Stop following the store and the page before the layer goes.
    _lifetime.release();
    // Cleared only after the subscriptions are released, because the page handlers use _page
    // without a check.
    _board = nullptr;
    _page = nullptr;
    // Brings both sprites back under the off pointers, so that the resets below destroy them here
    // and not with the display list.
    hideLayer();
    _content = nullptr;
    _contentMask = nullptr;
    _contentOff.reset();
    _maskOff.reset();
    UIModule::unload();
}

}  // namespace ui::views::Sync::board
