/*
 * Shows one annotation record on screen and turns pointer input on its drawing into container
 * events. The constructor builds the holder, a label if the kind has one, and the listeners, then
 * draws; each later draw() lets the record fill the holder and then lays out the label. Editing
 * runs from beginTransform() through changes made to the holder to endTransform(), which copies
 * the holder's state into the record. The record and both children are held as raw pointers that
 * unload() sets to null, after which drawing and transforming do nothing.
 */
#include "core/sync/module/board/AnnotationContainer.h"

#include "base/app/App.h"
#include "core/sync/module/board/AnnotationContainerEvent.h"
#include "core/sync/module/board/AnnotationHolder.h"
#include "core/sync/module/board/AnnotationType.h"
#include "core/sync/module/board/RichTextAnnotation.h"
#include "core/sync/module/board/SymbolAnnotation.h"
#include "platform/input/MouseEvent.h"
#include "platform/runtime/Runtime.h"

namespace core::sync::module::board {

namespace {
platform::display::TextFormat labelFormat() {
    platform::display::TextFormat f;
    f.font = "Arial";
    f.size = 12;
    f.color = 0;
    f.bold = f.italic = f.underline = false;
    f.align = platform::display::TextAlign::Center;
    return f;
}
}  // namespace

platform::display::TextFormat AnnotationContainer::defaultLabelFormat = labelFormat();

AnnotationContainer::AnnotationContainer(Annotation& annotation) : _id(annotation.id()), _annotation(&annotation) {
    using platform::display::TextField;
    using platform::input::MouseEvent;
    setName(_id);
    _holder = &addChild(std::make_unique<AnnotationHolder>());
    annotation.position(*_holder);
    _holder->setFilters({});
    if (hasLabel()) {
        auto label = std::make_unique<TextField>();
        // The label lies over the drawing, so it has to let the pointer through to the holder,
        // where the listeners are.
        label->setMouseEnabled(false);
        label->setDefaultTextFormat(defaultLabelFormat);
        label->setMultiline(true);
        label->setWordWrap(false);
        label->setAutoSize(platform::display::TextFieldAutoSize::Center);
        label->setHtmlText(annotation.label());
        _label = &addChild(std::move(label));
    }
    _lifetime += _holder->subscribe(MouseEvent::MOUSE_DOWN, [this] { onHolderDown(); });
    _lifetime += _holder->subscribe(MouseEvent::MOUSE_UP, [this] { onHolderUp(); });
    _lifetime += _holder->subscribe(MouseEvent::MOUSE_OVER, [this] { onHolderOver(); });
    _lifetime += _holder->subscribe(MouseEvent::MOUSE_OUT, [this] { onHolderOut(); });
    // A constructor cannot return the status; a caller that needs it can call draw() again.
    static_cast<void>(draw());
}

AnnotationContainer::~AnnotationContainer() = default;

// Reads the record without a null check, so call it only while the record is set, as the
// constructor does.
bool AnnotationContainer::hasLabel() const {
    const auto type = _annotation->type();
    return type != AnnotationType::TEXT && type != AnnotationType::RICHTEXT;
}

// A failure in drawInto() does not stop the later steps; its status is handed back at the end. The
// label comes last because its place is measured from the finished drawing.
AnnotationStatus AnnotationContainer::draw() {
    if (!_annotation || !_holder) return {};
    auto drawn = _annotation->drawInto(*_holder);
    _annotation->applyAppearence(*_holder);
    updateLabel();
    return drawn;
}

void AnnotationContainer::updateLabel() {
    if (!_annotation || !_label) return;
    _label->setHtmlText(_annotation->label());
    updateLabelPosition();
}

void AnnotationContainer::updateLabelPosition() {
    if (!_annotation || !_label || !_holder) return;
    // Only the ownership moves back to the display list; the object is the same, so _label stays
    // valid.
    if (_labelOff) addChild(std::move(_labelOff));
    const auto bounds = _holder->getBounds(*this);
    platform::display::Point centre{bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
    // A symbol's label goes on its type's label point; without a registered type, on the drawing.
    if (const auto* symbol = dynamic_cast<const SymbolAnnotation*>(_annotation))
        if (const auto anchor = symbol->getLabelRegistry())
            centre = _holder->matrix().transformPoint({anchor.value().x(), anchor.value().y()});
    // With bounds at (10, 20) sized 100 by 40 the centre is (60, 40), and a label of 30 by 16 goes
    // to (45, 32).
    _label->move(centre.x - _label->width() / 2, centre.y - _label->height() / 2);
}

void AnnotationContainer::beginTransform() {
    // Ownership passes to _labelOff while _label keeps pointing at the same object. A second call
    // finds _labelOff filled and does nothing.
    if (_label && !_labelOff && _label->parent() == this) _labelOff = removeChild(*_label);
}

void AnnotationContainer::endTransform() {
    if (!_annotation || !_holder) return;
    const AnnotationHolder& h = *_holder;
    _annotation->setAppearence(h.x(), h.y(), h.scaleX(), h.scaleY(), h.rotation(), h.alpha());
    // Applied back so that the holder shows the values as the record now holds them.
    _annotation->applyAppearence(*_holder);
    setMouseEnabled(true);
    if (auto* richText = dynamic_cast<RichTextAnnotation*>(_annotation)) {
        if (const auto* field = _holder->text()) richText->setHtml(field->htmlText());
    } else if (_label) {
        _annotation->setLabel(_label->htmlText());
    }
    // Also puts back the label that beginTransform() took off.
    updateLabelPosition();
}

std::string AnnotationContainer::toString() const {
    const std::string kind = _annotation ? std::string(AnnotationType::toString(_annotation->type())) : "null";
    return "[AnnotationContainer " + kind + " #" + _id + "]";
}

void AnnotationContainer::send(const char* type) {
    AnnotationContainerEvent e(type, this);
    static_cast<void>(fire(e));
}

void AnnotationContainer::onHolderDown() {
    // The listeners sit on the holder, so the container's own switch has to be tested here, as in
    // the other handlers.
    if (mouseEnabled()) send(AnnotationContainerEvent::ANNOTATION_MOUSEDOWN);
}

void AnnotationContainer::onHolderOver() {
    if (mouseEnabled()) send(AnnotationContainerEvent::ANNOTATION_MOUSEOVER);
}

void AnnotationContainer::onHolderOut() {
    if (mouseEnabled()) send(AnnotationContainerEvent::ANNOTATION_MOUSEOUT);
}

// With a delay of 300, releases at 1000 and 1300 make a double click, while 1000 and 1301 make two
// plain ones. The second release of a pair sends the double click in place of the mouse-up event.
void AnnotationContainer::onHolderUp() {
    const std::int64_t now = platform::runtime::getTimer();
    const bool twice = _lastRelease && now - *_lastRelease <= base::app::App::settings().doubleClickDelay;
    // Remembered whether or not the container takes pointer input, and before listeners run.
    _lastRelease = now;
    if (mouseEnabled())
        send(twice ? AnnotationContainerEvent::ANNOTATION_DOUBLECLICK : AnnotationContainerEvent::ANNOTATION_MOUSEUP);
}

// The subscriptions go first, as their callbacks capture this container. A label that is off the
// display is owned by _labelOff, so the parent test skips removeChild() and the reset below frees
// it. The null checks let a second call pass.
void AnnotationContainer::unload() {
    _lifetime.release();
    if (_holder) {
        _holder->unload();
        removeChild(*_holder);
        _holder = nullptr;
    }
    if (_label) {
        _label->removeAllEventListeners();
        if (_label->parent() == this) removeChild(*_label);
        _label = nullptr;
    }
    _labelOff.reset();
    _annotation = nullptr;
    removeAllEventListeners();
}

}  // namespace core::sync::module::board
