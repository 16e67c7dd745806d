#pragma once

#include <bitset>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "base/geom/Size.h"
#include "base/ui/InvalidationKind.h"
#include "base/ui/UISprite.h"
#include "base/ui/UIStyle.h"
#include "platform/events/Event.h"
#include "platform/events/Subscription.h"

namespace base::ui {

// A sprite styled by name that redraws itself late. Its size is logical (stored, not applied as a
// scale), its style names are fixed by the defaults its subclass gives, and changes only flag
// what changed, by kind and by style name, and ask for one redraw: any number of changes before
// the screen is next drawn end in one call of the subclass's _redraw(), which reads the flags to
// rebuild only what changed.
//
// The redraw comes with the display's render event when the component is on the display (so a
// change made during a frame shows in that frame), else at its next frame event. A change raised
// while a redraw runs is kept for the next frame: no flag is lost, and a component redraws at
// most once a frame by itself.
class UIComponent : public UISprite {
public:
    // Records the defaults, sets each style as setStyle() would, then flags ALL.
    explicit UIComponent(Styles defaults);

    // Appends each pair of newStyles whose name `styles` does not hold yet (every pair with
    // overwrite, so that it wins); returns `styles`.
    static Styles& appendToStyles(Styles& styles, const Styles& newStyles, bool overwrite = false);

    using UISprite::setSize;
    // Stores the logical size and flags SIZE; the subclass lays itself out at its redraw.
    void setSize(double width, double height) override;
    [[nodiscard]] geom::Size size() const override { return _size; }
    [[nodiscard]] double width() const override { return _size.width(); }
    [[nodiscard]] double height() const override { return _size.height(); }
    void setWidth(double w) override { setSize(w, _size.height()); }
    void setHeight(double h) override { setSize(_size.width(), h); }

    // Throws std::invalid_argument for a name outside the defaults, storing nothing.
    void setStyle(std::string_view name, StyleValue value, bool validateNow = false);
    // The stored value; none when the name was never set.
    [[nodiscard]] const StyleValue& getStyle(std::string_view name) const;
    // setStyle() for each pair in order, taking each out of the list as it is applied (a bad pair
    // and those after it stay); then validate() when asked.
    void setStyles(Styles& styles, bool validateNow = false);
    void setStyles(Styles&& styles, bool validateNow = false) { setStyles(styles, validateNow); }

    void invalidate(InvalidationKind kind, bool validateLater = true);
    void invalidateStyle(std::string_view name, bool validateLater = true);
    [[nodiscard]] bool isInvalid(InvalidationKind kind) const;
    [[nodiscard]] bool isInvalidStyle(std::string_view name) const;
    // Redraws now and clears the flags it drew.
    void validate();

    // Clears the flags and styles and withdraws a scheduled redraw.
    void unload() override;

protected:
    // The drawing hook of subclasses.
    virtual void _redraw() {}
    // Asks for one redraw.
    virtual void _validateLater();
    void _validateLaterDispatcher(platform::events::Event& event);

    // The logical size itself, for a layout that sets it without flagging SIZE.
    [[nodiscard]] geom::Size& logicalSize() { return _size; }
    // The style as a T, or none when it holds something else.
    template <class T>
    [[nodiscard]] const T* style(std::string_view name) const {
        return std::get_if<T>(&getStyle(name));
    }
    [[nodiscard]] bool hasStyle(std::string_view name) const {
        return !std::holds_alternative<std::monostate>(getStyle(name));
    }

private:
    struct Flags {
        std::bitset<4> kinds;
        std::set<std::string, std::less<>> styles;
        [[nodiscard]] bool any() const { return kinds.any() || !styles.empty(); }
    };
    void schedule(bool nextFrame);
    void withdraw();
    [[nodiscard]] const Flags& readFlags() const { return _redrawing ? _drawing : _flags; }

    geom::Size _size{100, 20};
    std::set<std::string, std::less<>> _defaultNames;
    std::map<std::string, StyleValue, std::less<>> _styles;
    Flags _flags;    // raised since the last redraw began
    Flags _drawing;  // what the redraw under way draws
    bool _redrawing = false;
    bool _deferredRunning = false;
    // The scheduled redraw: its frame and render waits.
    platform::events::Subscription _frameWait;
    platform::events::Subscription _renderWait;
};

}  // namespace base::ui
