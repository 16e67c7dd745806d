#pragma once

#include <memory>

#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/events/Weak.h"

namespace core::sync::module::board {

class StampSymbol;
class Symbol;

// The display node that one annotation record draws itself into: a vector drawing with a
// transform, an opacity and a blend mode, and three child slots that the kinds fill: the text
// field of a text or rich-text record, the artwork of a stamp and the artwork of a symbol. The
// holder owns what its slots show, as its children.
class AnnotationHolder : public platform::display::Sprite {
public:
    AnnotationHolder();
    ~AnnotationHolder() override;

    // What each slot shows, or none.
    [[nodiscard]] platform::display::TextField* text() const { return _text.get(); }
    [[nodiscard]] StampSymbol* stamp() const { return _stamp.get(); }
    [[nodiscard]] Symbol* symbol() const { return _symbol.get(); }

    // Each puts the node in its slot and on top of the holder's children, in place of what the
    // slot showed.
    platform::display::TextField& setText(std::unique_ptr<platform::display::TextField> field);
    StampSymbol& setStamp(std::unique_ptr<StampSymbol> artwork);
    Symbol& setSymbol(std::unique_ptr<Symbol> artwork);
    // Each removes the slot's node and its listeners, and empties the slot.
    void clearText();
    void clearStamp();
    void clearSymbol();

    // Empties the three slots, then drops every listener of the holder.
    void unload();

private:
    template <class T>
    T& fill(platform::events::Weak<T>& slot, std::unique_ptr<T> node);
    template <class T>
    void clear(platform::events::Weak<T>& slot);

    platform::events::Weak<platform::display::TextField> _text;
    platform::events::Weak<StampSymbol> _stamp;
    platform::events::Weak<Symbol> _symbol;
};

}  // namespace core::sync::module::board
