/*
 * Builds a labelled drop-down of device names, wires its events, places it and reads the choice
 * back. Each name's row carries its index in the names as data, so makeDeviceList() and
 * chosenDevice() must be given the same names in the same order.
 */
#include "ui/views/Sync/DeviceList.h"

#include <algorithm>
#include <memory>

#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/mobile/WindowMobilePop.h"
#include "base/ui/mobile/lists/ListBoxEvent.h"
#include "base/ui/mobile/lists/ListDataItem.h"
#include "base/ui/views/View.h"
#include "platform/display/Stage.h"
#include "ui/lists/ListBox.h"

namespace ui::views::Sync {

namespace {
constexpr double kLabelSize = 16, kGap = 10, kOpenedWidth = 700;
constexpr std::uint32_t kLabelColor = 0x72C6FF;

// Does nothing for a view whose parent window is not a WindowMobilePop.
void closeOnClickOut(base::ui::views::View& view, bool on) {
    if (auto* pop = dynamic_cast<base::ui::mobile::WindowMobilePop*>(view.parentWindow())) pop->setCloseOnClickOut(on);
}
}  // namespace

DeviceList makeDeviceList(base::ui::views::View& view, const std::string& labelText, const std::string& autoText,
                          const std::vector<std::string>& names, const std::optional<std::string>& chosen,
                          double width) {
    DeviceList out;
    base::ui::mobile::LabelStyle style;
    style.size = kLabelSize;
    style.color = kLabelColor;
    auto label = base::ui::mobile::makeLabel(style);
    label->setText(labelText);
    out.label = &view.addChild(std::move(label));

    auto items = std::make_shared<base::ui::mobile::lists::ListDataItems>();
    // The automatic row is offered only while nothing is chosen, and carries no index.
    if (!chosen) items->emplace_back(autoText, platform::Value());
    int selected = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The list's size before the append is the row this name will get. With names A and B and
        // B chosen, row 1 is selected; a chosen name that is not listed leaves row 0 selected.
        if (chosen && names[i] == *chosen) selected = int(items->size());
        items->emplace_back(names[i], platform::Value(double(i)));
    }
    auto list = std::make_unique<ui::lists::ListBox>(items, selected);
    // The list takes what the label leaves: with a text 120 wide and a width of 400, it starts at
    // 130 and is 270 wide.
    const double x = out.label->textWidth() + kGap;
    list->setWidth(std::max(0.0, width - x));
    list->setX(x);
    const double stageWidth = view.stage() ? view.stage()->stageWidth() : kOpenedWidth;
    list->setOpenedWidth(std::uint32_t(std::min(stageWidth, kOpenedWidth)));
    out.list = &view.addChild(std::move(list));
    return out;
}

void listenToDeviceList(base::ui::views::View& view, ui::lists::ListBox& list, platform::events::Lifetime& lifetime,
                        std::function<void()> changed) {
    lifetime += list.subscribe(base::ui::mobile::lists::ListBox::CHANGE, [changed = std::move(changed)] { changed(); });
    // While the list is open, a click outside no longer closes the window; closing the list turns
    // that on again. Both handlers hold the view by reference, so it must outlive these
    // subscriptions.
    lifetime += list.subscribe(base::ui::mobile::lists::ListBoxEvent::OPEN, [&view] { closeOnClickOut(view, false); });
    lifetime += list.subscribe(base::ui::mobile::lists::ListBoxEvent::CLOSE, [&view] { closeOnClickOut(view, true); });
}

void placeDeviceList(platform::display::TextField* label, ui::lists::ListBox& list, double y) {
    list.setY(y);
    // Centres the label's text on the list's height.
    if (label) label->move(0, y + (list.height() - label->textHeight()) / 2);
}

std::optional<std::string> chosenDevice(const ui::lists::ListBox& list, const std::vector<std::string>& names) {
    const platform::Value data = list.data();
    // The automatic row has no number and so gives no device, as does an index beyond the names.
    if (!data.isNumber()) return std::nullopt;
    const auto index = std::size_t(data.toNumber());
    if (index >= names.size()) return std::nullopt;
    return names[index];
}

}  // namespace ui::views::Sync
