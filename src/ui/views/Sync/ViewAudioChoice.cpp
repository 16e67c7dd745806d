/*
 * Offers the ways into the session's audio: a panel with the telephone steps and, where the
 * session allows both, a button for voice over IP. The constructor reads the audio type once,
 * builds the matching children and calls layout, which runs a second time when the view reaches
 * the stage and the free height can be measured. Afterwards the view waits for one of two events:
 * a click on the button enables the audio and closes the pop-over, and the start of phone use
 * leads to phoneUsageHandler. Both listeners sit in one lifetime that unload releases before it
 * clears the pointers.
 */
#include "ui/views/Sync/ViewAudioChoice.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/log/Guard.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/mobile/lists/ScrollList.h"
#include "base/ui/windows/Window.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"
#include "core/sync/KelSync.h"
#include "core/sync/activity/EAudioType.h"
#include "core/sync/config/Config.h"
#include "core/sync/module/streams/IStreams.h"
#include "core/sync/module/users/UserCurrent.h"
#include "core/sync/module/users/UserEvent.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/display/Stage.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/Sync/DevicePops.h"
#include "ui/views/Sync/PhoneNumbersModule.h"
#include "ui/views/Sync/ViewAudio.h"

namespace ui::views::Sync {

using core::sync::activity::EAudioType;

namespace {

const platform::display::DropShadowFilter kShadow{1, 90, 0x000000, 0.7, 2, 2, 1, 1};

// Gives null for types without a telephone, voice over IP among them. The constructor then leaves
// the prompt without text, though layout still measures it.
const char* promptKey(std::uint32_t audioType) {
    switch (audioType) {
        case EAudioType::PHONE: return "views.viewCommunication.audioChoicePopup.phonePrompt";
        case EAudioType::PHONE_CUSTOM: return "views.viewCommunication.audioChoicePopup.phoneCustomPrompt";
        case EAudioType::PHONE_VOICEIP: return "views.viewCommunication.audioChoicePopup.phoneVoiceIPPrompt";
        default: return nullptr;
    }
}

}  // namespace

ViewAudioChoice::ViewAudioChoice(base::ui::views::Views& manager, const std::string& id,
                                 base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    try {
        core::sync::KelSync* sync = core::Kel::syncApp();
        base::xml::TextsXML& texts = context().texts();
        const bool tablet = context().tablet();
        const double w = width();
        // A missing session or configuration is taken as voice over IP alone, which gives neither
        // a prompt text nor the button.
        const std::uint32_t audioType =
            sync && sync->config() ? sync->config()->session().audioType() : EAudioType::VOICEIP;

        base::ui::mobile::LabelStyle promptStyle;
        promptStyle.size = tablet ? kStyle.tabletPromptSize : kStyle.phonePromptSize;
        promptStyle.multiline = promptStyle.wordWrap = true;
        auto prompt = base::ui::mobile::makeLabel(promptStyle);
        prompt->setWidth(w);
        if (const char* key = promptKey(audioType)) prompt->setText(texts.getText(key));
        prompt->setFilters({kShadow});
        _prompt = &addChild(std::move(prompt));

        // Added before the icon, the title and the list, so that it lies behind them.
        _phoneInfoBg = &addChild(std::make_unique<PhoneInfoBackground>());
        _phoneIcon = &addChild(std::make_unique<IconVOPhone>());
        base::ui::mobile::LabelStyle titleStyle;
        titleStyle.size = tablet ? kStyle.tabletTitleSize : kStyle.phoneTitleSize;
        titleStyle.bold = true;
        auto title = base::ui::mobile::makeLabel(titleStyle);
        title->setText(texts.getText("views.viewCommunication.audioChoicePopup.phoneSectionTitle"));
        _phoneInfoTitle = &addChild(std::move(title));
        // Inside the panel's inset on both sides, so that no line reaches under its edge.
        _scrollList = &addChild(std::make_unique<base::ui::mobile::lists::ScrollList>(w, 100));
        // The module takes the inset off twice: a view 300 wide gives it 280. The list keeps
        // ownership, and the pointer serves to ask for its height and to remove it in unload.
        _phoneNumbersModule =
            &PhoneNumbersModule::addTo(*_scrollList, context(), std::max(0.0, w - 2 * kStyle.listInset));

        // The button is made in this case alone, so layout tests the pointer to know whether to
        // keep room for it.
        if (audioType == EAudioType::PHONE_VOICEIP) {
            const bool voiceIp = sync && sync->streams() && sync->streams()->audioEnabled();
            auto button = std::make_unique<ui::buttons::ButtonLabel>(
                texts.getText("views.viewCommunication.audioChoicePopup.voiceIPSectionTitle"),
                base::geom::Size(w, kStyle.buttonHeight), voiceIp, std::nullopt, base::ui::GraphicClass::of<IconVOIP>());
            _voiceIPButton = &addChild(std::move(button));
            // The session is looked up again at the click, since it may have ended after the
            // build. The pop-over closes in either case.
            _listeners += _voiceIPButton->subscribe(base::ui::ButtonEvent::CLICK, [this] {
                base::log::guard(c, "_voiceIPHandler", [&] {
                    if (core::sync::KelSync* s = core::Kel::syncApp(); s && s->streams()) s->streams()->setAudioEnabled(true);
                    closePop(*this);
                });
            });
        }
        if (sync && sync->myUser())
            _listeners += sync->myUser()->subscribe(core::sync::module::users::UserEvent::PHONE_USAGE,
                                                    [this] { phoneUsageHandler(); });
        if (base::ui::windows::Window* pop = parentWindow())
            pop->setTitle(texts.getText("views.viewCommunication.audioChoicePopup.title"));
        // Gives every child a place at once. Off the stage this pass has no height limit, and the
        // listener below repeats it when the limit can be known.
        layout();
        // The space left on the screen is known once the pop-over is on the stage.
        if (!stage())
            _listeners += subscribe(ADDED_TO_STAGE, [this] {
                base::log::guard(c, "layout", [&] { layout(); });
            });
    } catch (const std::exception& e) {
        c.catchError("constructor", e);
    }
}

// Can run any number of times: each position is worked out from the measured texts and the stage,
// not from the previous layout.
void ViewAudioChoice::layout() {
    const double w = width();
    const double sectionY = std::floor(_prompt->textHeight() + kStyle.sectionGap);
    _phoneInfoBg->move(0, sectionY);

    const double band = PhoneInfoBackground::kBand;
    // Centres the icon and title as one group. With a view 300 wide and a title of 120, the group
    // is 150, so the icon goes to 75 and the title to 105. A group wider than the view starts at
    // 0.
    const double together = kStyle.titleOffset + _phoneInfoTitle->textWidth();
    const double iconX = std::max(0.0, (w - together) / 2);
    _phoneIcon->move(iconX, sectionY + kStyle.iconTop);
    _phoneInfoTitle->move(iconX + kStyle.titleOffset, sectionY + (band - _phoneInfoTitle->textHeight()) / 2);

    // Off the stage nothing limits the panel, and infinity lets the module have the height it asks
    // for.
    double space = std::numeric_limits<double>::infinity();
    if (const platform::display::Stage* stage = this->stage()) {
        // The limit is what remains below the section on the stage. With a stage of 568, a section
        // at 150, a band of 30 and a button of 40, it is 568 - 175 - 30 - 55 = 308.
        const double sectionOnStage = localToGlobal({0, sectionY}).y;
        space = std::floor(stage->stageHeight() - (sectionOnStage + kStyle.sectionGap) - band -
                           (_voiceIPButton ? _voiceIPButton->height() + kStyle.buttonGap : 0));
    }
    // Never below the heading band and one line of the list: a screen too short for that scrolls
    // the list instead of pushing the panel off screen.
    const double frame = kStyle.listTop + kStyle.sectionBottom;
    // The frame of 55 is the panel's own share: a space of 308 leaves 253 to offer the module,
    // whose answer plus the frame is the panel's height.
    _sectionHeight = frame + _phoneNumbersModule->visibleHeight(space - frame);
    _phoneInfoBg->setSize(w, _sectionHeight);

    double bottom = sectionY + _sectionHeight;
    if (_voiceIPButton) {
        _voiceIPButton->move(0, bottom + kStyle.buttonGap);
        bottom = _voiceIPButton->y() + _voiceIPButton->height();
    }
    // The list starts one inset in and runs to the right edge, so it loses the inset once: 290 of
    // 300, with the module's 280 inside it. A panel 200 high gives a list of 150, which ends 10
    // above the panel's lower edge.
    _scrollList->resize(std::max(0.0, w - kStyle.listInset),
                        std::max(0.0, _sectionHeight - kStyle.listTop - kStyle.listInset));
    _scrollList->move(kStyle.listInset, sectionY + kStyle.listTop);
    if (base::ui::windows::Window* pop = parentWindow()) pop->setContentSize(base::geom::Size(w, bottom));
}

// Reacts to the start of phone use alone; its end leaves this choice on screen. A missing
// configuration takes the way to ViewAudio, as does any room type other than 2.
void ViewAudioChoice::phoneUsageHandler() {
    base::log::guard(c, "_phoneUsageHandler", [&] {
        core::sync::KelSync* sync = core::Kel::syncApp();
        const bool onPhone = sync && sync->myUser() && sync->myUser()->usingPhone();
        c.info("ViewAudioChoice-->_phoneUsageHandler: ", onPhone ? "true" : "false");
        if (!onPhone) return;
        if (sync->config() && sync->config()->session().roomType() == 2)
            closePop(*this);
        else
            showInPlaceLater(*this, base::ui::views::ViewClass::of<ViewAudio>());
    });
}

// The module is taken out of the list while both still exist, so this comes before the pointers
// are cleared and before the base class unloads. A repeated call returns at once.
void ViewAudioChoice::unload() {
    if (unloaded()) return;
    _listeners.release();
    if (_scrollList && _phoneNumbersModule) _scrollList->removeListItem(*_phoneNumbersModule);
    _prompt = nullptr;
    _phoneInfoBg = nullptr;
    _phoneIcon = nullptr;
    _phoneInfoTitle = nullptr;
    _phoneNumbersModule = nullptr;
    _scrollList = nullptr;
    _voiceIPButton = nullptr;
    View::unload();
}

}  // namespace ui::views::Sync
