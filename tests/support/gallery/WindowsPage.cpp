/*
 * Opens sample windows from a row of buttons, and one window straight away. Each window is
 * described by a record naming its size, its skins and the class of its first pane. The panes
 * carry the rest of the flow: one replaces itself with a second pane in the same window, another
 * asks its window's manager for a second window. The record functions are static, so a pane can
 * get a record without holding the page.
 */
#include "gallery/WindowsPage.h"

#include <memory>
#include <string>
#include <string_view>

#include "base/app/App.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/ButtonMobile.h"
#include "base/ui/mobile/ButtonMobileBack.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/Windows.h"
#include "gallery/GalleryArtwork.h"
#include "platform/display/TextField.h"

namespace kel::gallery {

using base::ui::GraphicClass;
using base::ui::mobile::CloseButtonClass;
using base::ui::mobile::TextFormatMobile;
using base::ui::mobile::WindowMobile;
using base::ui::mobile::WindowMobileSettings;
using base::ui::views::View;
using base::ui::views::ViewClass;
using base::ui::views::Views;
using base::ui::views::ViewSettingsPtr;
using base::ui::windows::WindowClass;
using base::ui::windows::WindowOpenerOptions;

namespace {

double scale() { return base::app::App::nativeScale(); }

// The header button in the gallery's arrow skins.
class ArrowButton : public base::ui::mobile::ButtonMobileBack {
public:
    // Fixes the four skins, so that only the direction and the label are left to pass. The records
    // hand this class to the window as its header button.
    ArrowButton(bool forward, std::string_view label)
        : ButtonMobileBack(forward, label, GraphicClass::of<BackSkin>(), GraphicClass::of<BackOverSkin>(),
                           GraphicClass::of<ForwardSkin>(), GraphicClass::of<ForwardOverSkin>()) {}
};

// The width is set from the pane and the text wraps in it, so the field's height follows from the
// content. A caller can read that height afterwards to place something below.
platform::display::TextField& text(View& pane, const std::string& content, double y = 0) {
    auto& t = pane.addChild(std::make_unique<platform::display::TextField>());
    t.setDefaultTextFormat(TextFormatMobile(TextFormatMobile::FONTS_GENERAL, 14, 0x1B2430));
    t.setMultiline(true);
    t.setWordWrap(true);
    t.setWidth(pane.width());
    t.setAutoSize(platform::display::TextFieldAutoSize::Left);
    t.setText(content);
    t.move(0, y);
    return t;
}

// A button of the page or of a pane.
base::ui::Button& button(platform::display::DisplayObjectContainer& parent, const std::string& label, double x, double y) {
    // The size is scaled here but the position is not: callers pass x and y already multiplied by
    // the scale.
    const platform::display::TextFormat format = TextFormatMobile(TextFormatMobile::FONTS_GENERAL, 13, 0x1B2430);
    auto& b = parent.addChild(std::make_unique<base::ui::mobile::ButtonMobile>(label, base::ui::Styles{{"textFormat", format}}));
    b.setSize(110 * scale(), 32 * scale());
    b.move(x, y);
    return b;
}

// A pane with a text and, when given, a button under it.
class Pane : public View {
public:
    Pane(Views& m, const std::string& id, ViewSettingsPtr s, const std::string& content, const char* action = nullptr)
        : View(m, id, std::move(s)) {
        auto& t = text(*this, content);
        // The gap of 12 is counted from the measured height, so the button stays clear of the text
        // however many lines it wraps to.
        if (action) _action = &button(*this, action, 0, t.height() + 12 * scale());
    }

protected:
    // Stays null when no action label is given. The two panes that subscribe to it both pass one.
    base::ui::Button* _action = nullptr;
};

class SecondPane : public Pane {
public:
    SecondPane(Views& m, const std::string& id, ViewSettingsPtr s)
        : Pane(m, id, std::move(s), "The second screen of the window. Its header button now goes back to the first one.") {}
};

// Kept when it moves on, so that the back button finds it again.
class FirstPane : public Pane {
public:
    FirstPane(Views& m, const std::string& id, ViewSettingsPtr s)
        : Pane(m, id, std::move(s), "A closable window over the veil: its header button closes it. Next slides to a second screen.",
               "Next") {
        _lifetime += _action->subscribe(base::ui::ButtonEvent::CLICK, [this] {
            // Set before the next pane is shown, since showing it is what makes this one leave.
            _persistent = true;
            // The cast gives null when the pane is in no window or in one of another kind. The
            // header button then keeps its look, and the move to the second pane still happens.
            if (auto* window = dynamic_cast<WindowMobile*>(parentWindow())) window->showCloseButton(true, "Back");
            manager()->show(ViewClass::of<SecondPane>());
        });
    }
};

class SecondLockPane : public Pane {
public:
    SecondLockPane(Views& m, const std::string& id, ViewSettingsPtr s)
        : Pane(m, id, std::move(s), "A second locking window. Closing it leaves the screen locked under the first one.") {}
};

class FirstLockPane : public Pane {
public:
    FirstLockPane(Views& m, const std::string& id, ViewSettingsPtr s)
        : Pane(m, id, std::move(s), "This window locks the screen. Another opens a second locking window above it.",
               "Another") {
        _lifetime += _action->subscribe(base::ui::ButtonEvent::CLICK, [this] {
            // The second window is opened through the manager of the window this pane sits in.
            // Without a window or a manager the click does nothing.
            if (auto* window = parentWindow(); window && window->manager())
                window->manager()->open(WindowClass::of<WindowMobile>(), WindowsPage::secondLockRecord(), "secondLock");
        });
    }
};

class PlainPane : public Pane {
public:
    PlainPane(Views& m, const std::string& id, ViewSettingsPtr s)
        : Pane(m, id, std::move(s), "Shown at once, without animation and without a veil.") {}
};

// Width and height are design units: 360 by 210 becomes 720 by 420 at scale 2. The windows share
// all their skins and differ only in title, size, first pane and lock.
std::shared_ptr<WindowMobileSettings> record(const std::string& title, double w, double h, ViewClass pane, bool lock) {
    return std::make_shared<WindowMobileSettings>(
        title, base::geom::RectSize(0, 0, w * scale(), h * scale()), GraphicClass::of<WindowBodySkin>(),
        GraphicClass::of<WindowHeaderSkin>(), CloseButtonClass::of<ArrowButton>(), GraphicClass::of<StarIcon>(),
        std::move(pane), nullptr, true, "Close", false, lock);
}

}  // namespace

std::shared_ptr<WindowMobileSettings> WindowsPage::closableRecord() {
    return record("Closable window", 360, 210, ViewClass::of<FirstPane>(), true);
}
std::shared_ptr<WindowMobileSettings> WindowsPage::plainRecord() {
    // The one record that does not lock. The missing animation is not part of it: that is chosen
    // by the options passed when the window is opened.
    return record("Without animation", 320, 150, ViewClass::of<PlainPane>(), false);
}
std::shared_ptr<WindowMobileSettings> WindowsPage::firstLockRecord() {
    return record("First lock", 380, 220, ViewClass::of<FirstLockPane>(), true);
}
std::shared_ptr<WindowMobileSettings> WindowsPage::secondLockRecord() {
    return record("Second lock", 300, 150, ViewClass::of<SecondLockPane>(), true);
}

WindowsPage::WindowsPage(Views& manager, const std::string& id, ViewSettingsPtr settings)
    : ViewMobile(manager, id, std::move(settings)) {
    const double s = scale();
    auto& title = addChild(std::make_unique<platform::display::TextField>());
    title.setDefaultTextFormat(TextFormatMobile(TextFormatMobile::FONTS_TITLES, 11, 0x44505F, true));
    title.setAutoSize(platform::display::TextFieldAutoSize::Left);
    title.setText("Windows");
    title.move(12 * s, 12 * s);
    // One row of the table below. It holds a function rather than a finished record, so each click
    // builds a new one.
    struct Opening {
        const char* label;
        std::shared_ptr<WindowMobileSettings> (*record)();
        const char* id;
        bool animated;
    };
    // The second locking window has no entry, because it is opened from inside the first.
    const Opening openings[] = {{"Closable", &WindowsPage::closableRecord, "closable", true},
                                {"No animation", &WindowsPage::plainRecord, "plain", false},
                                {"Two locks", &WindowsPage::firstLockRecord, "firstLock", true}};
    double x = 12 * s;
    for (const Opening& o : openings) {
        auto& b = button(*this, o.label, x, 32 * s);
        // Buttons are 110 wide, so a step of 120 leaves a gap of 10: they start at 12, 132 and 252
        // design units.
        x += 120 * s;
        // The entry is copied into the handler, because the table is gone once the constructor
        // returns. The handler's texts are literals, so the copied pointers stay valid.
        _lifetime += b.subscribe(base::ui::ButtonEvent::CLICK, [this, o] {
            windows().open(WindowClass::of<WindowMobile>(), o.record(), o.id, WindowOpenerOptions(o.animated));
        });
    }
    // Uses the same id as the "Closable" button, but without the animation that button asks for.
    windows().open(WindowClass::of<WindowMobile>(), closableRecord(), "closable", WindowOpenerOptions(false));
}

}  // namespace kel::gallery
