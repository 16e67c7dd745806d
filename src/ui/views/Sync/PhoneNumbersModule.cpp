/*
 * Builds the dial-in block of a session from top to bottom in the constructor. The inputs are read
 * once, the room's numbers are parsed, and each step that has data adds a number label and its
 * text while a running offset `y` moves down by the measured height. Tapping a number line opens
 * its dialler address. The display tree owns the fields; the members are plain pointers to them,
 * dropped in the unloading together with the tap subscriptions.
 */
#include "ui/views/Sync/PhoneNumbersModule.h"

#include <algorithm>
#include <cmath>

#include "base/log/Guard.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"
#include "core/sync/KelSync.h"
#include "core/sync/activity/EAudioType.h"
#include "core/sync/config/Config.h"
#include "core/sync/config/SessionSyncConfig.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/display/HtmlText.h"
#include "platform/host/DesktopOpener.h"
#include "platform/input/MouseEvent.h"
#include "platform/runtime/Random.h"
#include "ui/views/Sync/DialIn.h"

namespace ui::views::Sync {

using platform::display::HtmlText;

namespace {

const platform::display::DropShadowFilter kShadow{1, 90, 0x000000, 0.6, 2, 2, 1, 1};


// A draw of 0.5 gives "pn500". Nothing checks for an id already in use.
std::string randomId() { return "pn" + std::to_string(int(std::floor(platform::runtime::Random::next() * 1001))); }

}  // namespace

PhoneNumbersModule::Inputs PhoneNumbersModule::Inputs::ofSession() {
    Inputs in;
    // Without a session or its configuration the defaults stand: audio type 1 and no phone values,
    // which gives an empty block.
    const core::sync::KelSync* sync = core::Kel::syncApp();
    if (!sync || !sync->config()) return in;
    const auto& session = sync->config()->session();
    in.audioType = session.audioType();
    // The phone values are read only from this kind of session configuration; with another kind
    // just the audio type is filled in.
    if (const auto* live = dynamic_cast<const core::sync::config::SessionSyncConfig*>(&session)) {
        in.roomPhone = live->roomPhone();
        in.roomPhonePin = live->roomPhonePin();
        in.userPhonePin = live->userPhonePin();
    }
    return in;
}

PhoneNumbersModule::PhoneNumbersModule(const base::ui::views::ScreenContext& context, double width)
    : PhoneNumbersModule(context, Inputs::ofSession(), width) {}

PhoneNumbersModule::PhoneNumbersModule(const base::ui::views::ScreenContext& context, const Inputs& inputs,
                                       double width)
    : ScrollListItemBaseRenderer(randomId()), _context(context), _width(width), _tablet(context.tablet()) {
    // A standard exception ends the building but not the construction: what was added so far
    // stays, and the height remains 0 because it is set last.
    try {
        base::xml::TextsXML& texts = _context.texts();
        // The texts may carry their own "N. ", which is dropped because the step label beside them
        // shows the number.
        const auto heading = [&](const std::string& key) {
            return "<B>" + HtmlText::escape(dialin::withoutNumbering(texts.getText(key))) + "</B>";
        };
        double y = 0;
        const std::vector<dialin::PhoneEntry> entries =
            dialin::phoneEntries(inputs.roomPhone.value_or(std::string()));
        if (!entries.empty()) {
            addStep(y);
            auto numbers = std::make_unique<platform::display::Sprite>();
            numbers->move(kStyle.indent, y + kStyle.textTop);
            auto& block = addChild(std::move(numbers));
            auto first = textField(_width);
            first->setHtmlText(dialin::inColor(kStyle.text, heading("views.viewCommunication.audioChoicePopup.phoneSectionStep1")));
            _heading = &block.addChild(std::move(first));
            // Counted inside the block, not the module: the first number starts right under the
            // heading, and each line pushes the next down by its measured height.
            double lineY = _heading->textHeight();
            for (const dialin::PhoneEntry& entry : entries) {
                auto line = textField(_width);
                const std::string shown = "<B><U>" + HtmlText::escape(entry.number) + "</U></B>";
                line->setHtmlText(
                    dialin::inColor(kStyle.link, entry.label.empty() ? shown : HtmlText::escape(entry.label) + " : " + shown));
                line->setMouseEnabled(true);
                line->move(0, lineY);
                const std::string address = dialin::telAddress(entry.number);
                // The address is captured by value, as the loop's string is gone by the time of a
                // tap. `this` is captured too, so the subscription is kept in `_taps`, which the
                // unloading releases.
                _taps += line->subscribe(platform::input::MouseEvent::CLICK, [this, address](platform::events::Event&) {
                    base::log::guard(_log, "number", [&] {
                        // Only a "tel:" address is passed to the opener; a refusal is logged
                        // without the number.
                        if (address.rfind("tel:", 0) != 0 || !platform::host::DesktopOpener::open(address))
                            _log.warn("numéro refusé");
                    });
                });
                auto& added = block.addChild(std::move(line));
                lineY += added.textHeight();
                // Both lists grow together, so that a line and its address share an index.
                _numberLines.push_back(&added);
                _numberLinks.push_back(address);
            }
            y += kStyle.textTop + lineY + kStyle.stepGap;
        }
        if (inputs.roomPhonePin && !inputs.roomPhonePin->empty())
            _roomPin = addPin("views.viewCommunication.audioChoicePopup.phoneSectionStep2",
                              "views.viewCommunication.audioChoicePopup.roomPhonePin", *inputs.roomPhonePin, y);
        // A user PIN of "-1" counts as none, like a missing or empty one.
        if (inputs.audioType != core::sync::activity::EAudioType::PHONE_CUSTOM && inputs.userPhonePin &&
            !inputs.userPhonePin->empty() && *inputs.userPhonePin != "-1")
            _userPin = addPin("views.viewCommunication.audioChoicePopup.phoneSectionStep3",
                              "views.viewCommunication.audioChoicePopup.userPhonePin", *inputs.userPhonePin, y);
        // Takes off the gap after the last step: with one step whose text is 60 high, y is 3 + 60
        // + 10 = 73 and the height 63. With no step, the -10 is raised to 0.
        _height = std::max(0.0, y - kStyle.stepGap);
    } catch (const std::exception& e) {
        _log.catchError("constructor", e);
    }
}

PhoneNumbersModule& PhoneNumbersModule::addTo(base::ui::mobile::lists::ScrollList& list,
                                              const base::ui::views::ScreenContext& context, double width) {
    return list.addListItem(std::make_unique<PhoneNumbersModule>(context, width), false, std::nullopt, false);
}

double PhoneNumbersModule::visibleHeight(double space) const {
    const double firstLine = _steps.empty() ? 0 : _steps.front()->height();
    // For a block 180.6 high with a first label of 22, a space of 300 gives 180, 100 gives 100 and
    // 10 gives 22. An empty block gives 0.
    return std::min(std::floor(_height), std::max(space, firstLine));
}

std::unique_ptr<platform::display::TextField> PhoneNumbersModule::textField(double width) const {
    base::ui::mobile::LabelStyle style;
    style.size = _tablet ? kStyle.tabletTextSize : kStyle.phoneTextSize;
    style.color = kStyle.text;
    style.multiline = true;
    style.wordWrap = true;
    auto f = base::ui::mobile::makeLabel(style);
    // Leaves out the indent, since the text stands to the right of the step number: 300 gives 275.
    // The width must be set before the text height is read, because the wrapping depends on it.
    f->setWidth(std::max(0.0, width - kStyle.indent));
    f->setSelectable(false);
    f->setFilters({kShadow});
    return f;
}

platform::display::TextField& PhoneNumbersModule::addStep(double y) {
    base::ui::mobile::LabelStyle style;
    style.size = _tablet ? kStyle.tabletStepSize : kStyle.phoneStepSize;
    style.color = kStyle.text;
    style.bold = true;
    auto f = base::ui::mobile::makeLabel(style);
    // The number comes from the steps already added, which is why a step left out leaves no hole.
    // `y` is not advanced here; the caller does it once the text is measured.
    f->setText(std::to_string(_steps.size() + 1) + ".");
    f->setFilters({kShadow});
    f->setHeight(kStyle.stepHeight * _context.nativeScale());
    f->move(0, y);
    auto& added = addChild(std::move(f));
    _steps.push_back(&added);
    return added;
}

platform::display::TextField* PhoneNumbersModule::addPin(const std::string& headingKey, const std::string& textKey,
                                                         const std::string& pin, double& y) {
    base::xml::TextsXML& texts = _context.texts();
    addStep(y);
    // The PIN is shown, never logged.
    std::string text = HtmlText::escape(texts.getText(textKey));
    // The text was escaped before this, and the PIN is escaped on its own, so that the bold tags
    // survive. Only the first "%pin%" is replaced; a text without it is shown without the PIN.
    if (const auto at = text.find("%pin%"); at != std::string::npos)
        text.replace(at, 5, "<B>" + HtmlText::escape(pin) + "</B>");
    auto f = textField(_width);
    f->setHtmlText(dialin::inColor(kStyle.text, "<B>" + HtmlText::escape(dialin::withoutNumbering(texts.getText(headingKey))) +
                                         "</B>") +
                   "<BR>" + dialin::inColor(kStyle.link, text));
    f->move(kStyle.indent, y + kStyle.textTop);
    auto& added = addChild(std::move(f));
    // Moves the caller's offset past this step, ready for the next one.
    y += kStyle.textTop + added.textHeight() + kStyle.stepGap;
    return &added;
}

void PhoneNumbersModule::unload() {
    if (unloaded()) return;
    // Released first, so that no tap reaches this object while its lines wait for deletion.
    _taps.release();
    _steps.clear();
    _numberLines.clear();
    // These point into the children removed below and must not outlive them.
    _heading = _roomPin = _userPin = nullptr;
    while (numChildren() > 0) _context.runtime().deleteLater(removeChildAt(0));
    ScrollListItemBaseRenderer::unload();
}

}  // namespace ui::views::Sync
