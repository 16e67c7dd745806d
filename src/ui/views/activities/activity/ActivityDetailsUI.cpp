/*
 * Shows the details of an activity as one tall list row: description, participant count with a
 * link, and dial-in numbers with their PINs. The constructor creates the fixed fields once;
 * build() then fills them, creates the number lines anew and stacks everything from top to bottom.
 * resize() and update() store their new input and run build() again, so there is a single path for
 * all changes. The height of the background, set at the end of build(), is what rowHeight()
 * reports to the list.
 */
#include "ui/views/activities/activity/ActivityDetailsUI.h"

#include <algorithm>
#include <cmath>

#include "base/devices/HostDevice.h"
#include "base/log/Guard.h"
#include "base/ui/UISpriteTransparentRect.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "core/activities/Activity.h"
#include "platform/display/HtmlText.h"
#include "platform/host/DesktopOpener.h"
#include "platform/input/MouseEvent.h"
#include "platform/runtime/Runtime.h"
#include "ui/views/Sync/DialIn.h"
#include "ui/views/activities/ActivitiesTexts.h"
#include "ui/views/activities/activity/ViewActivity.h"

namespace ui::views::activities::activity {

using base::ui::mobile::TextFormatMobile;
using platform::display::HtmlText;

namespace {

// Replaces the first occurrence only, and leaves the text unchanged if the placeholder is absent.
// "Code %pin%" with "<B>12</B>" becomes "Code <B>12</B>".
void replaceOnce(std::string& text, std::string_view placeholder, const std::string& value) {
    if (const auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
}


}  // namespace

// The fields are created before build(), which uses them without checking for null. An exception
// is logged and does not leave the constructor, so a row can exist with part of its children.
ActivityDetailsUI::ActivityDetailsUI(core::activities::Activity* activity, double width,
                                     const base::ui::views::ScreenContext& context)
    : ScrollListItemBaseRenderer(std::string("-1")),
      _context(context),
      _activity(activity),
      _width(width),
      _tablet(context.tablet()) {
    try {
        const double size = _tablet ? kStyle.tabletSize : kStyle.phoneSize;
        auto background = std::make_unique<base::ui::UISpriteTransparentRect>(0x000000);
        // The background only gives the row its extent; it takes no mouse input of its own.
        background->setMouseEnabled(false);
        _background = &addChild(std::move(background));
        _description = &addChild(field(size, kStyle.text, false, true));
        _count = &addChild(field(size, kStyle.accent, false, false));
        auto link = std::make_unique<platform::display::Sprite>();
        link->setButtonMode(true);
        // Clicks on the inner text are reported by the link sprite, which carries the button mode
        // and the subscription.
        link->setMouseChildren(false);
        auto linkText = field(size, kStyle.text, false, false);
        _linkText = &link->addChild(std::move(linkText));
        _link = &addChild(std::move(link));
        _lifetime += _link->subscribe(platform::input::MouseEvent::CLICK, [this](platform::events::Event&) {
            base::log::guard(_log, "link", [&] {
                // With no activity pane present, the tap has no effect.
                if (ViewActivity* pane = ViewActivity::inst()) pane->activateView(ViewActivity::VIEW_PARTICIPANTS);
            });
        });
        _phoneTitle = &addChild(field(_tablet ? kStyle.tabletTitleSize : kStyle.phoneTitleSize, kStyle.accent, true,
                                      false));
        _numbers = &addChild(std::make_unique<platform::display::Sprite>());
        _roomPin = &addChild(field(size, kStyle.text, false, true));
        _userPin = &addChild(field(size, kStyle.text, false, true));
        build();
    } catch (const std::exception& e) {
        _log.catchError("constructor", e);
    }
}

// Multiline and word wrap go together: a multiline field breaks at the width it is given and grows
// in height, a single-line one does not wrap. The caller owns the field until it is added to a
// parent.
std::unique_ptr<platform::display::TextField> ActivityDetailsUI::field(double size, std::uint32_t color, bool bold,
                                                                      bool multiline) const {
    auto f = activitiesLabel(TextFormatMobile(TextFormatMobile::FONTS_GENERAL, size, color, bold, std::nullopt,
                                              platform::display::TextAlign::Left));
    f->setMultiline(multiline);
    f->setWordWrap(multiline);
    f->setAutoSize(platform::display::TextFieldAutoSize::Left);
    return f;
}

// The taps are released before their lines go, and the lines are deleted later rather than at
// once, so none is destroyed in the middle of its own event. Both vectors are emptied with them,
// since _numberLines would otherwise point to removed fields.
void ActivityDetailsUI::clearNumbers() {
    _numberTaps.release();
    while (_numbers->numChildren() > 0) _context.runtime().deleteLater(_numbers->removeChildAt(0));
    _numberLines.clear();
    _numberLinks.clear();
}

// Refills and lays out the whole row from the current activity and width. Without an activity the
// description is empty, the count is 0 and the phone part is hidden.
void ActivityDetailsUI::build() {
    core::activities::Activity* activity = _activity.get();
    const double w = std::max(0.0, _width);
    // Widths are set before the texts, because the heights of the wrapped fields, read further
    // down, depend on them.
    for (platform::display::TextField* f : {_description, _count, _linkText, _phoneTitle, _roomPin, _userPin})
        f->setWidth(w);
    clearNumbers();

    // The description keeps the tags of the display's subset only; the rest shows as text.
    _description->setHtmlText(activity ? activity->description() : "");
    _count->setText(std::to_string(activity ? activity->participants().size() : 0) + " " +
                    activitiesText("views.viewActivityDetails.participantNumber"));
    // The label is escaped before the underline tags are put around it; the other way round, the
    // tags would show as text.
    _linkText->setHtmlText("<U>" + HtmlText::escape(activitiesText("views.viewActivityDetails.link")) + "</U>");

    // A missing activity and missing numbers both end as an empty string. Inside the branch below,
    // the activity is therefore known to exist and is used without another check.
    const std::string phones = activity && activity->phoneNumbers() ? *activity->phoneNumbers() : std::string();
    if (!phones.empty()) {
        const double size = _tablet ? kStyle.tabletSize : kStyle.phoneSize;
        _phoneTitle->setText(activitiesText("views.viewActivityDetails.phoneInfosTitle"));
        auto first = field(size, kStyle.text, false, true);
        first->setWidth(w);
        first->setHtmlText(
            Sync::dialin::inColor(kStyle.text, HtmlText::escape(activitiesText("views.viewCommunication.audioChoicePopup.phoneSectionStep1"))));
        _numberLines.push_back(&_numbers->addChild(std::move(first)));
        // The introductory line gets an empty link, so that _numberLines and _numberLinks keep
        // matching indexes.
        _numberLinks.emplace_back();
        for (const Sync::dialin::PhoneEntry& entry : Sync::dialin::phoneEntries(phones)) {
            auto line = field(size, kStyle.link, false, true);
            line->setWidth(w);
            line->setHtmlText(Sync::dialin::inColor(kStyle.link, HtmlText::escape(entry.label) + " : <B><U>" +
                                                    HtmlText::escape(entry.number) + "</U></B>"));
            // A number that yields no address is still shown, but takes no tap, and an empty link
            // is stored for it.
            const std::string address = Sync::dialin::telAddress(entry.number);
            if (!address.empty()) {
                line->setMouseEnabled(true);
                // The address is captured by value, as the loop variable is gone by the time of
                // the tap.
                _numberTaps += line->subscribe(platform::input::MouseEvent::CLICK, [this, address](platform::events::Event&) {
                    base::log::guard(_log, "number", [&] {
                        if (!platform::host::DesktopOpener::open(address)) _log.warn("numéro refusé");
                    });
                });
            }
            _numberLines.push_back(&_numbers->addChild(std::move(line)));
            _numberLinks.push_back(address);
        }
        const std::string room = activity->phoneRoomPin().value_or("");
        const std::string user = activity->phoneUserPin().value_or("");
        std::string roomText = activitiesText("views.viewCommunication.audioChoicePopup.roomPhonePin");
        // The template is escaped first and the bold PIN inserted afterwards, with the PIN escaped
        // on its own. This keeps the tags working while special characters in either text show
        // literally.
        roomText = HtmlText::escape(roomText);
        replaceOnce(roomText, "%pin%", "<B>" + HtmlText::escape(room) + "</B>");
        _roomPin->setHtmlText(
            Sync::dialin::inColor(kStyle.text, HtmlText::escape(activitiesText("views.viewCommunication.audioChoicePopup.phoneSectionStep2"))) +
            "<BR>" + Sync::dialin::inColor(kStyle.link, roomText));
        // A user PIN of "-1" means that there is none to show; the field is emptied and so hidden
        // below.
        if (user != "-1") {
            std::string userText = HtmlText::escape(activitiesText("views.viewCommunication.audioChoicePopup.userPhonePin"));
            replaceOnce(userText, "%pin%", "<B>" + HtmlText::escape(user) + "</B>");
            _userPin->setHtmlText(
                Sync::dialin::inColor(kStyle.text, HtmlText::escape(activitiesText("views.viewCommunication.audioChoicePopup.phoneSectionStep3"))) +
                "<BR>" + Sync::dialin::inColor(kStyle.link, userText));
        } else {
            _userPin->setText("");
        }
    } else {
        _phoneTitle->setText("");
        _roomPin->setText("");
        _userPin->setText("");
    }

    for (platform::display::TextField* f : {_description, _count, _phoneTitle, _roomPin, _userPin})
        f->setVisible(!f->text().empty());
    _link->setVisible(!_linkText->text().empty());

    // Hidden fields keep their (empty) text's height, so the gaps stay.
    double y = 0;
    _description->move(0, y);
    y += _description->textHeight();
    // The gap is added before the field is placed, and its text height afterwards. With a
    // description 40 high and a gap of 10, the count would start at 50.
    _count->move(0, y += kStyle.countGap);
    y += _count->textHeight();
    _link->move(0, y += kStyle.linkGap);
    y += _linkText->textHeight();
    _phoneTitle->move(0, y += kStyle.phoneGap);
    _phoneTitle->setHeight(kStyle.titleHeight * _context.nativeScale());
    y += _phoneTitle->textHeight();
    _numbers->move(0, y += kStyle.numbersGap);
    // The lines are children of _numbers, so their positions start again from 0; their total
    // height is then added to the row's own y.
    double lineY = 0;
    for (platform::display::TextField* line : _numberLines) {
        line->move(0, lineY);
        lineY += line->textHeight();
    }
    y += lineY;
    _roomPin->move(0, y += kStyle.pinGap);
    y += _roomPin->textHeight();
    _userPin->move(0, y += kStyle.pinGap);
    // A hidden user PIN does not count towards the height: the row then ends below the room PIN,
    // without the last gap.
    const double bottom = _userPin->visible() ? y + _userPin->textHeight() : _roomPin->y() + _roomPin->textHeight();
    _background->setSize(w, bottom + kStyle.bottom);
}

// Returns 0 if the constructor failed before the background existed.
double ActivityDetailsUI::rowHeight() const { return _background ? _background->height() : 0; }

void ActivityDetailsUI::resize(double width) {
    base::log::guard(_log, "resize", [&] {
        _width = width;
        build();
    });
}

// A null activity is accepted and gives the empty form of the row.
void ActivityDetailsUI::update(core::activities::Activity* activity) {
    base::log::guard(_log, "update", [&] {
        _activity = activity;
        build();
    });
}

// The number taps and the activity are let go before the base class tears the row down; a second
// call does nothing.
void ActivityDetailsUI::unload() {
    if (unloaded()) return;
    _numberTaps.release();
    _activity.reset();
    ScrollListItemBaseRenderer::unload();
}

}  // namespace ui::views::activities::activity
