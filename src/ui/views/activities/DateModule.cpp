/*
 * Shows a day, week or month and lets the user change it by mode buttons, arrows, a week list or a
 * date picker. The state is a mode and a date; these controls change one of the two and then meet
 * in computePeriod(), which derives the start and end, renews the label and fires CHANGE. The
 * children are built once, when the module first reaches the stage. The two pop-ups answer through
 * subscriptions kept in members, which unload() drops so that no answer reaches an unloaded
 * module.
 */
#include "ui/views/activities/DateModule.h"

#include <cmath>

#include "base/date/DateHelper.h"
#include "base/devices/HostDevice.h"
#include "base/log/Guard.h"
#include "base/text/TextFieldHelper.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/mobile/ViewMobile.h"
#include "base/ui/mobile/WindowMobilePop.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/WindowEvent.h"
#include "base/ui/windows/Windows.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/TextField.h"
#include "platform/events/Event.h"
#include "ui/buttons/ButtonIcon.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/activities/ActivitiesArtwork.h"
#include "ui/views/activities/ActivitiesTexts.h"
#include "ui/views/activities/RollerList.h"
#include "ui/views/activities/ViewDatePicker.h"
#include "ui/views/activities/settings/ViewDatePickerSettings.h"
#include "ui/windows/WindowPopSettings.h"

namespace ui::views::activities {

using base::ui::GraphicClass;
using base::ui::mobile::TextFormatMobile;
using base::ui::mobile::lists::ListDataItem;
using base::ui::mobile::lists::ListDataItems;

namespace {

// The selection button's label: white, underlined, centred.
platform::display::TextFormat selectionFormat(bool tablet) {
    // Used both as the button's style and to measure the crop in computePeriod(), so that the text
    // is cut at the size it is drawn in.
    TextFormatMobile format(TextFormatMobile::FONTS_GENERAL,
                            tablet ? DateModule::kStyle.tabletSelectionFont : DateModule::kStyle.phoneSelectionFont,
                            0xFFFFFF, false, std::nullopt, platform::display::TextAlign::Center);
    format.underline = true;
    return format;
}

// Over and down share the pressed skin, and the three selected states share one, so the selected
// tab doesn't change its look under a finger.
template <class Up, class Pressed, class Selected>
void tabSkins(base::ui::Button& button) {
    button.setStyle("upSkin", GraphicClass::of<Up>());
    button.setStyle("overSkin", GraphicClass::of<Pressed>());
    button.setStyle("downSkin", GraphicClass::of<Pressed>());
    button.setStyle("selectedUpSkin", GraphicClass::of<Selected>());
    button.setStyle("selectedOverSkin", GraphicClass::of<Selected>());
    button.setStyle("selectedDownSkin", GraphicClass::of<Selected>());
}

}  // namespace

// A mode beyond MONTH falls back to WEEK, and without a date the module starts at the present
// time. The main view is borrowed, may be null, and is let go in unload().
DateModule::DateModule(base::geom::Size size, base::ui::mobile::ViewMobile* mainView, std::optional<double> initialDate,
                       std::uint32_t initialMode)
    : _size(std::move(size)),
      _mainView(mainView),
      _selectionMode(initialMode <= MONTH ? initialMode : WEEK),
      _date(initialDate ? *initialDate : base::date::DateHelper::now()) {
    _added = subscribe(platform::display::DisplayObject::ADDED_TO_STAGE, [this](platform::events::Event&) {
        // Dropped at the first arrival on the stage, so that taking the module off and adding it
        // again doesn't start another build.
        _added.reset();
        base::log::guard(_log, "build", [&] {
            build();
        });
    });
}

DateModule::~DateModule() = default;

bool DateModule::tablet() const {
    return (_mainView ? _mainView->context() : base::ui::views::ScreenContext::none()).tablet();
}

void DateModule::build() {
    // Keeps a second call from adding the children twice, and a late one from filling a module
    // already unloaded.
    if (built() || unloaded()) return;
    const bool isTablet = tablet();
    const double width = _size.width(), height = _size.height();
    const double arrowSide = kStyle.arrowSize;

    auto background = std::make_unique<DateModuleBackground>();
    background->setSize(width, height);
    background->setMouseEnabled(false);
    _background = &addChild(std::move(background));

    // The selection button spans the space between the arrows.
    auto selection = std::make_unique<base::ui::mobile::ButtonMobile>("-");
    selection->setStyle("upSkin", GraphicClass::of<SelectionButtonSkin>());
    selection->setStyle("overSkin", GraphicClass::of<SelectionButtonSkin>());
    selection->setStyle("downSkin", GraphicClass::of<SelectionButtonSkin>());
    selection->setStyle("textFormat", selectionFormat(isTablet));
    selection->setStyle("padding", base::geom::Padding(0, 0, 0, 0));
    // What both arrows and their margins leave: were an arrow 40 wide and the margin 5, a module
    // of 300 would give 300 - 80 - 10 = 210. A module too narrow gives 0, not a negative width.
    const double selectionWidth = std::max(0.0, width - 2 * arrowSide - 2 * kStyle.selectionMargin);
    selection->setSize(selectionWidth, kStyle.selectionHeight);
    // Centres the button on the arrows' middle line, which lies half an arrow above their bottom
    // edge.
    selection->move(arrowSide + kStyle.selectionMargin, height - kStyle.arrowBottom - arrowSide / 2 - kStyle.selectionHeight / 2);
    _selectionBtn = &addChild(std::move(selection));
    _lifetime += _selectionBtn->subscribe(base::ui::ButtonEvent::CLICK, [this](platform::events::Event&) {
        base::log::guard(_log, "selectionClick", [&] {
            selectionClick();
        });
    });

    // Needs the selection button, whose label it fills, and must come before the overlap check
    // further down, which measures that label. It also fires the first CHANGE, before the mode
    // buttons and arrows exist.
    setMode(_selectionMode);

    // The mode buttons, side by side in the middle.
    const double modeFont = isTablet ? kStyle.tabletModeFont : kStyle.phoneModeFont;
    const platform::display::TextFormat modeFormat = TextFormatMobile(
        TextFormatMobile::FONTS_GENERAL, modeFont, 0xFFFFFF, false, std::nullopt, platform::display::TextAlign::Center);
    const char* paths[3] = {"views.viewDatePicker.dayBtn", "views.viewDatePicker.weekBtn",
                            "views.viewDatePicker.monthBtn"};
    // Rounded so that the row of three starts on a whole pixel.
    const double rowX = std::round((width - 3 * kStyle.modeWidth) / 2);
    // The mode doubles as the index into the text paths and the button array and as the place in
    // the row, so the modes must stay consecutive from DAY to MONTH.
    for (std::uint32_t m = DAY; m <= MONTH; ++m) {
        auto button = std::make_unique<ui::buttons::ButtonLabel>(
            activitiesText(paths[m]), base::geom::Size(kStyle.modeWidth, modeFont * kStyle.modeHeightRatio), false,
            modeFormat);
        if (m == DAY) tabSkins<ButtonTabLeftSkin, ButtonTabLeftOverSkin, ButtonTabLeftDownSkin>(*button);
        if (m == WEEK) tabSkins<ButtonTabCenterSkin, ButtonTabCenterOverSkin, ButtonTabCenterDownSkin>(*button);
        if (m == MONTH) tabSkins<ButtonTabRightSkin, ButtonTabRightOverSkin, ButtonTabRightDownSkin>(*button);
        button->setStyle("padding", base::geom::Padding(4, 2, 4, 2));
        button->setToggleGroup(&_modeGroup);
        button->setSelected(m == _selectionMode);
        button->move(rowX + m * kStyle.modeWidth, kStyle.modeTop);
        _modeBtns[m] = &addChild(std::move(button));
        // The mode is captured by value, since the loop variable is gone by the time of a click.
        _lifetime += _modeBtns[m]->subscribe(base::ui::ButtonEvent::CLICK, [this, m](platform::events::Event&) {
            base::log::guard(_log, "setMode", [&] {
                setMode(m);
            });
        });
        // A tap on the mode shown keeps its highlight.
        _lifetime += _modeBtns[m]->subscribe(base::ui::ButtonEvent::DESELECTED, [this, m](platform::events::Event& e) {
            if (m == _selectionMode) e.preventDefault();
        });
    }

    // Where the module is too low for both, the label goes down under the mode bar (the tops of
    // its capitals).
    const auto& label = _selectionBtn->labelField();
    // A label without lines has no line metrics to read, and nothing that could overlap.
    if (label.numLines() > 0) {
        // The baseline is the field's top plus gutter and ascent; capitals are taken as three
        // quarters of the font size above it. A field at 60 with a gutter of 2, an ascent of 15
        // and a size of 16 gives 60 + 2 + 15 - 12 = 65.
        const double capTop = label.getBounds(*this).y + platform::display::TextField::kGutter +
                              label.getLineMetrics(0).ascent - 0.75 * label.getTextFormat().size.value_or(0);
        // The week button stands for the whole bar, as the three share their top and height. A bar
        // ending at 68.5 over capitals at 65 overlaps by 3.5, so the button goes down by 4.
        const double overlap = _modeBtns[WEEK]->y() + _modeBtns[WEEK]->height() - capTop;
        if (overlap > 0) _selectionBtn->setY(_selectionBtn->y() + std::ceil(overlap));
    }

    // The arrows at both ends.
    auto arrow = [&](GraphicClass icon, double x) {
        auto button = std::make_unique<ui::buttons::ButtonIcon>(std::move(icon), false, false,
                                                                base::geom::Size(arrowSide, arrowSide),
                                                                base::geom::Size(arrowSide, arrowSide), false);
        button->setStyle("padding", base::geom::Padding(0, 0, 0, 0));
        button->move(x, height - kStyle.arrowBottom - arrowSide);
        return &addChild(std::move(button));
    };
    _previousBtn = arrow(GraphicClass::of<ButtonArrowLeftIcon>(), 0);
    _nextBtn = arrow(GraphicClass::of<ButtonArrowIcon>(), width - arrowSide);
    // step() has its own guard, so these handlers need none around the call.
    _lifetime += _previousBtn->subscribe(base::ui::ButtonEvent::CLICK, [this](platform::events::Event&) { step(-1); });
    _lifetime += _nextBtn->subscribe(base::ui::ButtonEvent::CLICK, [this](platform::events::Event&) { step(1); });
}

// The date stays as it is, so going from a month to weeks shows the week that holds the date, not
// the month's first. Choosing the mode already shown computes the period and fires CHANGE again.
void DateModule::setMode(std::uint32_t mode) {
    _selectionMode = mode;
    computePeriod();
}

// The dates are stored before the label, which is made from them, and CHANGE comes last so that
// its listeners meet the new period. Without a selection button the label is skipped, but the
// dates are still set and the event fired.
void DateModule::computePeriod() {
    const ActivityDates::Period p = ActivityDates::period(mode(), _date);
    _startDate = p.start;
    _endDate = p.end;
    // A label wider than the space between the arrows is cut to it.
    const bool isTablet = tablet();
    if (_selectionBtn)
        _selectionBtn->setLabel(base::text::TextFieldHelper::cropText(
            periodLabel(), selectionFormat(isTablet),
            std::uint32_t(std::max(0.0, _selectionBtn->width() - 2 * platform::display::TextField::kGutter))));
    platform::events::Event change{std::string(CHANGE)};
    (void)fire(change);
}

// A day or month is named from the date itself, a week from both its ends. The dash stands until a
// period has been computed.
std::string DateModule::periodLabel() const {
    if (!_startDate || !_endDate) return "-";
    switch (mode()) {
        case ActivityDates::Mode::Day:
            return ActivityDates::dayLabel(_date, activitiesLocale());
        case ActivityDates::Mode::Week:
            return ActivityDates::weekLabel(*_startDate, *_endDate, activitiesText("views.viewDatePicker.weekSelection"),
                                            activitiesLocale());
        case ActivityDates::Mode::Month:
            return ActivityDates::monthLabel(_date, activitiesText("date.months"));
    }
    return "-";
}

void DateModule::step(std::int32_t direction) {
    base::log::guard(_log, "step", [&] {
        // Moves the date, not the period's start, so that weekday and time of day last through
        // week steps. In month mode 31 January steps to the last of February, and a step back then
        // gives 28 or 29 January.
        _date = ActivityDates::moved(mode(), _date, direction);
        computePeriod();
    });
}

void DateModule::useDate(double date) {
    _date = date;
    computePeriod();
}

void DateModule::selectionClick() {
    if (mode() == ActivityDates::Mode::Week)
        openWeekList();
    else
        openDatePicker();
}

// Offers a fixed number of weeks around the present one, which stands at kCurrentWeekItem. The
// items are shared with the list and kept here as well, since the answer comes back as an index
// into them.
void DateModule::openWeekList() {
    const ActivityDates::Period current = ActivityDates::period(ActivityDates::Mode::Week, _date);
    _weekItems = std::make_shared<ListDataItems>();
    const std::string pattern = activitiesText("views.viewDatePicker.weekSelection");
    const std::string locale = activitiesLocale();
    for (std::size_t k = 0; k < kWeekItems; ++k) {
        // Both are made signed before the subtraction, as the weeks before the present one need
        // negative offsets: two items above it gives -2.
        const std::int32_t weeks = std::int32_t(k) - std::int32_t(kCurrentWeekItem);
        const double start = ActivityDates::moved(ActivityDates::Mode::Week, current.start, weeks);
        const ActivityDates::Period week = ActivityDates::period(ActivityDates::Mode::Week, start);
        // The label names the whole week, but the value is the module's date moved by that many
        // weeks, so choosing a week keeps the weekday and the time.
        _weekItems->emplace_back(ActivityDates::weekLabel(week.start, week.end, pattern, locale),
                                 platform::Value(ActivityDates::moved(ActivityDates::Mode::Week, _date, weeks)));
    }
    _weekClosed = RollerList::open(_weekItems, int(kCurrentWeekItem), kStyle.weekListWidth,
                                   [this](std::optional<std::size_t> index) {
                                       _weekClosed.reset();
                                       // No index means that nothing was chosen, and the date then
                                       // stays. The other tests cover items already released and
                                       // an index beyond the list.
                                       if (!index || !_weekItems || *index >= _weekItems->size()) return;
                                       useDate((*_weekItems)[*index].data.toNumber());
                                   });
}

void DateModule::openDatePicker() {
    // A click while the picker is open closes it and opens no second one.
    if (base::ui::windows::Window* open = _picker.get(); open && open->opened()) {
        open->close();
        return;
    }
    // Without a main view, the screen that the application's screen area shows.
    base::ui::mobile::ViewMobile* mainView = _mainView;
    // The cast gives null when the active view isn't a ViewMobile; without any view to hold the
    // pop-up, the method throws before it opens anything.
    if (!mainView)
        if (base::ui::views::Views* top = base::ui::views::Views::topmostInstance())
            mainView = dynamic_cast<base::ui::mobile::ViewMobile*>(top->activeView());
    if (!mainView) throw std::runtime_error("pas de vue principale");
    // The picker starts from the module's present mode and date.
    auto pickerSettings = std::make_shared<ViewDatePickerSettings>(_selectionMode, _date);
    auto settings = std::make_shared<ui::windows::WindowPopSettings>(
        activitiesText("views.viewDatePicker.title"), _selectionBtn,
        base::geom::Size(kStyle.pickerWidth, kStyle.pickerHeight), true,
        base::ui::views::ViewClass::of<ViewDatePicker>(), pickerSettings);
    base::ui::windows::Window& window = mainView->popups().open(
        base::ui::windows::WindowClass::of<base::ui::mobile::WindowMobilePop>(), settings, "datePicker");
    _picker = &window;
    // The picker's answer is the window's return value: a number is the chosen date, anything else
    // leaves the date alone. The subscription and the pointer are cleared before the date is used,
    // so the module no longer refers to the closed window when CHANGE goes out.
    _pickerClosed = window.subscribe(base::ui::windows::WindowEvent::CLOSED, [this](base::ui::windows::WindowEvent& e) {
        _pickerClosed.reset();
        _picker = nullptr;
        if (e.returnValue().isNumber()) useDate(e.returnValue().toNumber());
    });
}

// A repeated call does nothing. The subscriptions to the stage and the pop-ups go first, so that
// none of them calls into a module being taken apart, and the base class comes last, once the
// group, the items and the view are released.
void DateModule::unload() {
    if (unloaded()) return;
    _added.reset();
    _pickerClosed.reset();
    _weekClosed.reset();
    _modeGroup.unload();
    _weekItems.reset();
    _mainView = nullptr;
    base::ui::UISprite::unload();
}

}  // namespace ui::views::activities
