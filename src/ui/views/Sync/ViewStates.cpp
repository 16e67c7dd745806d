/*
 * Builds one toggle per row of a fixed table and keeps the local user's state marked among them.
 * The table index links everything: it is the button's place in _buttons, the argument of tapped
 * and the way from a state to its button and back. The constructor creates the buttons, lays them
 * out and then marks the current one; later STATE_CHANGED events of the user lead back to
 * markCurrent. A tap goes out through the session connection and closes the window without marking
 * anything itself.
 */
#include "ui/views/Sync/ViewStates.h"

#include <cmath>
#include <memory>

#include "base/app/App.h"
#include "base/log/Guard.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/PictureArtwork.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/windows/Window.h"
#include "base/xml/TextsXML.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/users/EUserState.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/UserEvent.h"
#include "core/sync/net/KelNetConnection.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/buttons/ButtonLook.h"
#include "ui/views/FormArtwork.h"
#include "ui/views/Sync/SessionPopup.h"
#include "ui/views/Sync/SessionPopupArtwork.h"

namespace ui::views::Sync {

using base::ui::GraphicClass;
using base::ui::mobile::TextFormatMobile;
using core::sync::module::users::EUserState;
using core::sync::module::users::UserEvent;

namespace {

// One row for a toggle; the key serves both as the last part of the text key and as the button's
// name.
struct StateButton {
    const char* key;
    GraphicClass icon;
    std::uint32_t state;
};

// The rows stand in display order and the normal state comes first, which buttonOf relies on for
// its fallback. kButtons and the rows must change together.
const std::array<StateButton, ViewStates::kButtons>& stateButtons() {
    // Built on the first call and kept, so the references handed out stay valid.
    static const std::array<StateButton, ViewStates::kButtons> table{{
        {"normalBtn", GraphicClass::of<base::ui::IconParticipant>(), EUserState::NORMAL},
        {"raiseHandBtn", GraphicClass::of<IconRaiseHand>(), EUserState::HAND_UP},
        {"agreeBtn", GraphicClass::of<ui::views::IconAgree>(), EUserState::AGREE},
        {"doNotAgreeBtn", GraphicClass::of<ui::views::IconDoNotAgree>(), EUserState::DESAGREE},
        {"understandBtn", GraphicClass::of<IconUnderstand>(), EUserState::UNDERSTAND},
        {"doNotUnderstandBtn", GraphicClass::of<IconDoNotUnderstand>(), EUserState::NOT_UNDERSTAND},
        {"awayBtn", GraphicClass::of<IconAway>(), EUserState::AWAY},
        {"busyBtn", GraphicClass::of<IconBusy>(), EUserState::BUSY},
    }};
    return table;
}

}  // namespace

std::uint32_t ViewStates::stateOf(std::size_t button) {
    // An index past the table gives NORMAL instead of reading beyond the array.
    return button < kButtons ? stateButtons()[button].state : EUserState::NORMAL;
}

std::size_t ViewStates::buttonOf(std::uint32_t state) {
    for (std::size_t k = 0; k < kButtons; ++k)
        if (stateButtons()[k].state == state) return k;
    // An unknown state lands on the first row, so callers can index _buttons with the result
    // unchecked.
    return 0;
}

base::ui::windows::Window& ViewStates::open(base::ui::mobile::ViewMobile& screen,
                                            platform::display::DisplayObject& target) {
    // Only the class of the view is handed over here; the constructor below does the building once
    // an instance is made.
    return openSessionPopup(screen, kPopupId,
                            screen.context().texts().getText("views.viewCommunication.statesPopup.title"), target,
                            base::geom::Size(kStyle.popupWidth, kStyle.popupHeight),
                            base::ui::views::ViewClass::of<ViewStates>());
}

ViewStates::ViewStates(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    const bool tablet = context().tablet();
    // On tablets a button takes the view's whole width, since there is a single column; on phones
    // the width is fixed so that two columns can stand side by side.
    const double width = tablet ? this->width() : kStyle.phoneButtonWidth;
    const double height = tablet ? kStyle.tabletButtonHeight : kStyle.phoneButtonHeight;
    const double iconSide = tablet ? kStyle.tabletIcon : kStyle.phoneIcon;
    const TextFormatMobile format(TextFormatMobile::FONTS_GENERAL, tablet ? kStyle.tabletFont : kStyle.phoneFont,
                                  0xFFFFFF, true);
    const base::geom::Padding padding =
        buttons::ButtonLook::unscaled(kStyle.marginTop, kStyle.marginLeft, kStyle.marginBottom,
                                      tablet ? kStyle.tabletMarginRight : kStyle.phoneMarginRight);
    for (std::size_t k = 0; k < kButtons; ++k) {
        const StateButton& entry = stateButtons()[k];
        auto button = std::make_unique<buttons::ButtonLabel>(
            context().texts().getText(std::string("views.viewCommunication.statesPopup.") + entry.key),
            base::geom::Size(width, height), false, format, entry.icon, base::geom::Size(iconSide, iconSide), false);
        button->setStyle("padding", padding);
        button->setName(entry.key);
        button->setToggleGroup(&_group);
        // The child list owns the button; the array keeps a plain pointer for access by index.
        _buttons[k] = &addChild(std::move(button));
        // k is captured by value, because the loop variable is gone by the time a tap arrives.
        _lifetime += _buttons[k]->subscribe(base::ui::ButtonEvent::CLICK, [this, k] { tapped(k); });
    }
    // Without a session or a local user at this moment there is nothing to follow, and the mark
    // stays where the call of markCurrent below puts it.
    if (core::sync::KelSync* sync = sessionOf(context()); sync && sync->myUser())
        _lifetime += sync->myUser()->subscribe(UserEvent::STATE_CHANGED, [this] {
            base::log::guard(_log, "stateChanged", [&] { markCurrent(); });
        });
    layout();
    markCurrent();
    init(this->settings());
}

ViewStates::~ViewStates() = default;

void ViewStates::layout() {
    const bool tablet = context().tablet();
    const double scale = base::app::App::nativeScale();
    // Rounded down to whole units: a phone gap of 4 at a native scale of 3 becomes 1, and a tablet
    // gap of 8 at a scale of 2 becomes 4.
    const double gap = std::floor((tablet ? kStyle.tabletGap : kStyle.phoneGap) / scale);
    // Phones: two columns of four; tablets: one column.
    const std::size_t perColumn = tablet ? kButtons : kButtons / 2;
    for (std::size_t k = 0; k < kButtons; ++k) {
        // Fills column by column: on a phone, button 5 gets row 1 and column 1, so it stands
        // second in the right column.
        const std::size_t row = k % perColumn, column = k / perColumn;
        _buttons[k]->move(column == 0 ? 0 : kStyle.phoneButtonWidth + gap,
                          double(row) * (_buttons[k]->height() + gap));
    }
    // The last button is the lowest one of the rightmost column in both layouts, so its far corner
    // gives the content's size.
    const buttons::ButtonLabel* last = _buttons[kButtons - 1];
    if (base::ui::windows::Window* window = parentWindow())
        window->setContentSize(
            base::geom::Size(last->x() + last->width(), last->y() + last->height() + kStyle.bottomRoom));
}

void ViewStates::markCurrent() {
    core::sync::KelSync* sync = sessionOf(context());
    // A missing session or user counts as NORMAL, so one button is marked in that case too.
    const std::uint32_t state = sync && sync->myUser() ? sync->myUser()->state() : EUserState::NORMAL;
    buttons::ButtonLabel* current = _buttons[buttonOf(state)];
    // Through the group: the others lose their emphasis and their selection.
    current->setEmphasized(true);
    current->setSelected(true);
}

void ViewStates::tapped(std::size_t index) {
    base::log::guard(_log, "click", [&] {
        // The tap comes before the button toggles: a selected one is the current state.
        const std::uint32_t requested = _buttons[index]->selected() ? EUserState::NORMAL : stateOf(index);
        core::sync::KelSync* sync = sessionOf(context());
        // Covers a missing session as well as a session without a connection; both end in the
        // warning.
        if (core::sync::net::KelNetConnection* nc = sync ? sync->ncKEL() : nullptr)
            nc->call("changeUserState", {}, {platform::Value(EUserState::toString(requested))});
        else
            _log.warn("changeUserState: no session connection");
        // Closes whether or not the request could be sent.
        if (base::ui::windows::Window* window = parentWindow()) window->close();
    });
}

void ViewStates::unload() {
    // A second call finds the work done and leaves.
    if (unloaded()) return;
    // The group is a member and is destroyed before the base class part of this view, so the
    // buttons must drop their pointer to it first.
    for (buttons::ButtonLabel*& button : _buttons)
        if (button) button->setToggleGroup(nullptr);
    _group.unload();
    // From here on button() answers null for each index.
    _buttons = {};
    View::unload();
}

}  // namespace ui::views::Sync
