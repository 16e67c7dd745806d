/*
 * Keeps at most one child node in each of three slots. The setters go through fill() and the
 * clearing methods through clear(), so replacing, emptying and unloading share one path. The slots
 * are weak references, and the nodes themselves belong to the display list.
 */
#include "core/sync/module/board/AnnotationHolder.h"

#include "core/sync/module/board/StampSymbol.h"
#include "core/sync/module/board/Symbol.h"

namespace core::sync::module::board {

AnnotationHolder::AnnotationHolder() = default;

AnnotationHolder::~AnnotationHolder() = default;

template <class T>
T& AnnotationHolder::fill(platform::events::Weak<T>& slot, std::unique_ptr<T> node) {
    clear(slot);
    T& added = addChild(std::move(node));
    slot = &added;
    return added;
}

template <class T>
void AnnotationHolder::clear(platform::events::Weak<T>& slot) {
    T* node = slot.get();
    // The slot is emptied before the node is touched. A node that has since moved to another
    // parent loses its listeners but stays where it is.
    slot.reset();
    if (!node) return;
    node->removeAllEventListeners();
    if (node->parent() == this) removeChild(*node);
}

platform::display::TextField& AnnotationHolder::setText(std::unique_ptr<platform::display::TextField> field) {
    return fill(_text, std::move(field));
}

StampSymbol& AnnotationHolder::setStamp(std::unique_ptr<StampSymbol> artwork) { return fill(_stamp, std::move(artwork)); }

Symbol& AnnotationHolder::setSymbol(std::unique_ptr<Symbol> artwork) { return fill(_symbol, std::move(artwork)); }

void AnnotationHolder::clearText() { clear(_text); }

void AnnotationHolder::clearStamp() { clear(_stamp); }

void AnnotationHolder::clearSymbol() { clear(_symbol); }

void AnnotationHolder::unload() {
    clearText();
    clearStamp();
    clearSymbol();
    removeAllEventListeners();
}

}  // namespace core::sync::module::board
