/*
 * Builds a poll's voting controls, sends the chosen answer and closes the window. The constructor
 * creates the question and the button, then calls init, which reads the settings, fills or sets
 * aside the list, lays everything out and starts the clock. A change in the list enables the
 * button, whose click runs vote. Answers travel as numbers counted from 1, and the poll id taken
 * in init is compared again at the click, so a vote can't land on another poll.
 */
#include "ui/views/Sync/surveys/ViewSurveyVote.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/app/App.h"
#include "base/devices/HostDevice.h"
#include "base/log/Guard.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/mobile/lists/ListDataItem.h"
#include "base/ui/windows/Window.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/survey/ESurveyType.h"
#include "core/sync/module/survey/Survey.h"
#include "platform/display/DropShadowFilter.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/runtime/Runtime.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/lists/ListBox.h"
#include "ui/views/AppContext.h"
#include "ui/views/Sync/chat/ChatArtwork.h"
#include "ui/views/Sync/surveys/ViewSurveyVoteSettings.h"
#include "ui/windows/WindowSettings.h"

namespace ui::views::Sync::surveys {

using base::ui::mobile::lists::ListDataItem;
using core::sync::module::survey::ESurveyType;
using core::sync::module::survey::Survey;

namespace {

// Strips only spaces and tabs at both ends. A text made of nothing else gives an empty string;
// past that check a last non-blank character must exist, so the length is valid.
std::string trimmed(std::string s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

platform::display::DropShadowFilter questionShadow() {
    platform::display::DropShadowFilter f;
    f.distance = 1;
    f.angle = 90;
    f.color = 0x000000;
    f.alpha = 0.9;
    f.blurX = 1;
    f.blurY = 1;
    f.strength = 1;
    f.quality = 1;
    return f;
}

}  // namespace

// The question and button must exist before the final init call, because init writes into both.
// The button starts disabled, and init decides whether it may be pressed straight away.
ViewSurveyVote::ViewSurveyVote(base::ui::views::Views& manager, const std::string& id,
                               base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    base::ui::mobile::LabelStyle style;
    style.size = base::app::App::host().display().isTablet() ? 18 : 16;
    style.color = 0xFFFFFF;
    style.multiline = true;
    style.wordWrap = true;
    auto question = base::ui::mobile::makeLabel(style);
    question->setWidth(std::max(1.0, width()));
    question->setFilters({questionShadow()});
    _question = &addChild(std::move(question));

    // Whole units keep the spacing even: a scale of 1.25 gives 25, and 1.33 gives 26.
    _gap = std::floor(20 * base::app::App::nativeScale());
    auto button = std::make_unique<buttons::ButtonLabel>(context().texts().getText("views.viewSurveyVote.voteBtn"),
                                                         base::geom::Size(0, 33));
    button->setEnabled(false);
    Sync::chat::useChatButtonSkins(*button);
    _voteBtn = &addChild(std::move(button));
    _lifetime += _voteBtn->subscribe(base::ui::ButtonEvent::CLICK,
                                     [this] { base::log::guard(_log, "vote", [&] { vote(); }); });
    init(this->settings());
}

ViewSurveyVote::~ViewSurveyVote() = default;

// Copies what the window needs out of the poll, so the settings don't refer back to it. A poll
// without choices yields an empty list.
std::shared_ptr<windows::WindowSettings> ViewSurveyVote::windowRecord(base::xml::TextsXML& texts, const Survey& poll) {
    auto content = std::make_shared<ViewSurveyVoteSettings>(poll.type(), poll.question(),
                                                            poll.choices().value_or(std::vector<std::string>{}));
    return std::make_shared<windows::WindowSettings>(
        texts.getText("views.viewSurveyVote.voteTitle"), base::geom::RectSize(0, 0, kWindowWidth, kWindowHeight),
        base::ui::GraphicClass{}, base::ui::views::ViewClass::of<ViewSurveyVote>(), std::move(content), true,
        texts.getText("windows.cancelButton"), false, true);
}

ViewSurveyVoteSettings* ViewSurveyVote::voteSettings() const { return settingsAs<ViewSurveyVoteSettings>(); }

// A set pointer isn't enough: while a confirmation shows, _list still points to the list held in
// _spareList, which has no place on this view.
bool ViewSurveyVote::listShown() const { return _list && _list->parent() == this; }

// Only the first comma counts: "Yes, No" gives "Yes" and "No", while "A, B, C" gives "A" and "B,
// C". Without a comma the second label is empty.
std::pair<std::string, std::string> ViewSurveyVote::splitChoices(const std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) return {trimmed(text), std::string()};
    return {trimmed(text.substr(0, comma)), trimmed(text.substr(comma + 1))};
}

// Adding 500 before the integer division does the rounding: 1499 ms gives 1 and 1500 ms gives 2.
// Zero or a negative span, as when the clock was set back, gives 0 rather than wrapping in the
// unsigned result.
std::uint32_t ViewSurveyVote::roundedSeconds(std::int64_t ms) {
    if (ms <= 0) return 0;
    return std::uint32_t((ms + 500) / 1000);
}

// Looks the poll up afresh at each call, since the model may have replaced it in the meantime.
// Null when there is no application context, no sync controller or no current poll.
Survey* ViewSurveyVote::poll() const {
    const AppContext* app = AppContext::find(context());
    core::sync::KelSync* sync = app ? app->kel().syncController() : nullptr;
    return sync ? sync->survey() : nullptr;
}

void ViewSurveyVote::init(base::ui::views::ViewSettingsPtr settings) {
    View::init(std::move(settings));
    // A call that comes before the constructor has made the button stops after the base class's
    // part.
    if (!constructed() || !_voteBtn) return;
    base::log::guard(_log, "init", [&] {
        auto& texts = context().texts();
        const ViewSurveyVoteSettings* s = voteSettings();
        _type = s ? s->type : 0;
        Survey* survey = poll();
        // Kept as an id rather than a pointer, so vote can tell a replaced poll from this one
        // without touching an object that may be gone.
        _pollID = survey ? survey->id() : std::nullopt;

        std::vector<ListDataItem> items;
        if (_type == ESurveyType::YES_NO || _type == ESurveyType::TRUE_FALSE) {
            const auto [first, second] = splitChoices(texts.getText(
                _type == ESurveyType::YES_NO ? "views.viewSurveyVote.YesNo.choices" : "views.viewSurveyVote.TrueFalse.choices"));
            items.emplace_back(first, platform::Value(1));
            items.emplace_back(second, platform::Value(2));
        } else if (_type == ESurveyType::MULTIPLE && s) {
            // Row values start at 1, like those of the two fixed pairs above: the third choice, at
            // index 2, sends 3.
            for (std::size_t i = 0; i < s->choices.size(); ++i) items.emplace_back(s->choices[i], platform::Value(i + 1));
        }

        _question->setText(s ? s->question : std::string());
        if (_type == ESurveyType::CONFIRM) {
            _voteBtn->setLabel(texts.getText("views.viewSurveyVote.Confirmation.choices"));
            _voteBtn->validate();
            // removeChild hands over ownership, which moves to _spareList. _list keeps its
            // address, so a later init with another type reuses the same list and its
            // subscription.
            if (listShown()) _spareList.reset(static_cast<lists::ListBox*>(removeChild(*_list).release()));
            _voteBtn->setEnabled(true);
        } else {
            // The label is set and validated before the list is made, because the list takes the
            // width that the button and the gap leave: 500 wide with a gap of 20 and a button of
            // 100 leaves 380.
            _voteBtn->setLabel(texts.getText("views.viewSurveyVote.voteBtn"));
            _voteBtn->validate();
            if (!_list) {
                auto list = std::make_unique<lists::ListBox>(
                    nullptr, -1, base::geom::Size(std::max(1.0, width() - _gap - _voteBtn->width()), _voteBtn->height()));
                _list = list.get();
                _spareList = std::move(list);
                _lifetime += _list->subscribe(base::ui::mobile::lists::ListBox::CHANGE, [this] {
                    base::log::guard(_log, "change", [&] {
                        if (_list && _list->selectedIndex() > -1) _voteBtn->setEnabled(true);
                    });
                });
            } else {
                // Drops the rows of the previous poll before the new ones are added.
                _list->removeAll();
            }
            // The opened list may be wider than the closed one, up to the stage width or 700,
            // whichever is smaller. Off the stage, the view's own width stands in for the stage's.
            const platform::display::Stage* st = stage();
            const double stageWidth = st ? st->stageWidth() : width();
            _list->setOpenedWidth(std::uint32_t(std::min(stageWidth, kMaxOpenedWidth)));
            _list->addItems(items);
            _list->setSelectedIndex(-1);
            if (!listShown() && _spareList) _list = &addChild(std::move(_spareList));
            // Comes after the list is filled and its selection cleared, so a change event raised
            // by those steps can't leave the button enabled without a chosen row.
            _voteBtn->setEnabled(false);
        }
        layout();
        // Each init restarts the answer time, so a reused view doesn't count the time spent on the
        // previous poll.
        _startTime = context().runtime().now();
    });
}

void ViewSurveyVote::layout() {
    double w = std::floor(width());
    if (listShown()) {
        const double row = std::floor(_list->width() + _gap + _voteBtn->width());
        // The row can outgrow the view, for instance when a later label widens the button. The
        // content then takes the row's width, and otherwise the row is centred in it.
        w = std::max(w, row);
        // The width goes first: the question wraps, so its height, which places the row below,
        // depends on it.
        _question->setWidth(w);
        _list->move((w - row) / 2, _question->y() + _question->height() + _gap);
        _voteBtn->move(_list->x() + _list->width() + _gap, _list->y());
    } else {
        _question->setWidth(w);
        _voteBtn->move((w - _voteBtn->width()) / 2, _question->y() + _question->height() + _gap);
    }
    if (base::ui::windows::Window* window = parentWindow())
        window->setContentSize(base::geom::Size(w, _voteBtn->y() + _voteBtn->height()));
}

void ViewSurveyVote::vote() {
    // A confirmation has no list, and its single answer is 1.
    std::uint32_t value = 1;
    if (_type != ESurveyType::CONFIRM) {
        // Without a chosen row or a numeric value nothing is sent and the window stays open. Past
        // these checks it closes, whatever becomes of the answer.
        if (!_list || _list->selectedIndex() < 0) return;
        const platform::Value data = _list->data();
        if (!data.isNumber()) return;
        value = data.toUint32();
    }
    const std::uint32_t seconds = roundedSeconds(context().runtime().now() - _startTime);
    Survey* survey = poll();
    // The check for an empty _pollID is needed besides the comparison, since two missing ids would
    // compare equal.
    if (!survey || !_pollID || survey->id() != _pollID) {
        _log.warn("vote: the poll of this window is no longer open, nothing was sent");
    } else if (Survey::AnswerResult r = survey->answer(value, seconds); r != Survey::AnswerResult::Sent) {
        // The vote itself stays out of the log.
        _log.error("vote: the answer was refused (", int(r), ")");
    } else {
        _log.info("Vote sent");
    }
    close();
}

void ViewSurveyVote::close() {
    if (base::ui::windows::Window* window = parentWindow()) window->close();
}

void ViewSurveyVote::unload() {
    if (unloaded()) return;
    if (_question) {
        _question->setFilters({});
        if (_question->parent() == this) removeChild(*_question);
    }
    _question = nullptr;
    if (_voteBtn) _voteBtn->unload();
    _voteBtn = nullptr;
    // The list is unloaded before _spareList is reset, because during a confirmation _spareList
    // owns it and the reset destroys it.
    if (_list) _list->unload();
    _list = nullptr;
    _spareList.reset();
    View::unload();
}

}  // namespace ui::views::Sync::surveys
