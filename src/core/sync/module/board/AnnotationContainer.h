#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/sync/module/board/Annotation.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"
#include "platform/events/Lifetime.h"

namespace core::sync::module::board {

class AnnotationHolder;

// The display node of one annotation on a board: the holder that the record draws itself into
// and, above it, the record's label centred on the drawing (text kinds have none). It shows the
// very record that the board store keeps, so that the store's updates show at the next redraw,
// which the record's per-property operations make on the holder.
//
// Pointer input on the drawing becomes AnnotationContainerEvents, two releases within the
// application's double-click delay a double click. A board that only shows annotations turns
// pointer input off for its whole layer.
//
// The label reaches the screen only through the text fields' HTML subset.
class AnnotationContainer : public platform::display::Sprite {
public:
    // The label's format, read when a container is made: "Arial" 12, black, plain, centred.
    static platform::display::TextFormat defaultLabelFormat;

    // The record stays the caller's; it must outlive the container or its unload().
    explicit AnnotationContainer(Annotation& annotation);
    ~AnnotationContainer() override;

    // The record's id at creation; it is also the container's name.
    [[nodiscard]] const std::string& id() const { return _id; }
    // None once unloaded.
    [[nodiscard]] Annotation* annotation() const { return _annotation; }
    [[nodiscard]] AnnotationHolder* holder() const { return _holder; }
    // None for text and rich text, and once unloaded.
    [[nodiscard]] platform::display::TextField* label() const { return _label; }
    // Kept for callers; the container does not read it.
    [[nodiscard]] bool locked() const { return _locked; }
    void setLocked(bool locked) { _locked = locked; }

    // The record's whole figure, its appearance and its label. The record's error, when it cannot
    // draw, leaves the holder without the figure.
    AnnotationStatus draw();
    void updateLabel();
    // The label centred on the drawing (on the symbol's label point for a symbol), put back on
    // top when it was taken off.
    void updateLabelPosition();

    // Editing: the label goes off while the drawing is transformed; at the end the holder's
    // transform and the label are written back into the record.
    void beginTransform();
    void endTransform();
    void finishTransform() {}

    // "[AnnotationContainer line #a_1]".
    [[nodiscard]] std::string toString() const;

    // Drops the holder and the label, forgets the record and every listener of the container.
    void unload();

private:
    [[nodiscard]] bool hasLabel() const;
    void onHolderDown();
    void onHolderUp();
    void onHolderOver();
    void onHolderOut();
    void send(const char* type);

    std::string _id;
    Annotation* _annotation;
    AnnotationHolder* _holder = nullptr;
    platform::display::TextField* _label = nullptr;
    // The label while it is off the display.
    std::unique_ptr<platform::display::DisplayObject> _labelOff;
    bool _locked = false;
    // Runtime clock of the last release, for the double click.
    std::optional<std::int64_t> _lastRelease;
    platform::events::Lifetime _lifetime;
};

}  // namespace core::sync::module::board
