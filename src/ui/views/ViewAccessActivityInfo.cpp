/*
 * Builds a strip that shows a picture beside a title and a subtitle. The constructor chooses the
 * built-in icon or a loader for the given address, adds both text fields and then sets the size.
 * Each size change, and the end of a picture load, runs redraw(), which fits the texts, centres
 * the block and derives the strip's height from it.
 */
#include "ui/views/ViewAccessActivityInfo.h"

#include <algorithm>

#include "base/log/Guard.h"
#include "base/ui/PictureArtwork.h"
#include "base/ui/PictureLoader.h"
#include "base/ui/mobile/LabelStyle.h"
#include "ui/views/AccessArtwork.h"
#include "ui/views/UIModuleStatus.h"

namespace ui::views {

using platform::display::TextField;

namespace {

// The texts of the strip.
struct StripStyle {
    base::ui::mobile::LabelStyle text{.fonts = base::ui::mobile::LabelStyle::Fonts::Titles,
                                      .bold = true,
                                      .align = platform::display::TextAlign::Left};
    double titleSize = 30, subtitleSize = 16;
};
constexpr StripStyle kStripStyle;

std::unique_ptr<TextField> stripText(double size, const std::string& text) {
    auto field = base::ui::mobile::makeLabel(kStripStyle.text.sized(size));
    field->setFilters({UIModuleStatus::statusShadow()});
    field->setText(text);
    return field;
}

}  // namespace

ViewAccessActivityInfo::ViewAccessActivityInfo(const base::geom::Size& size, const std::string& pictureURL,
                                               const std::string& title, const std::string& subtitle) {
    _bg = &addChild(std::make_unique<ViewAccessStrip>());
    if (pictureURL.empty()) {
        _picture = &addChild(std::make_unique<IconAccessPresenter>());
    } else {
        auto loader = std::make_unique<base::ui::PictureLoader>(
            pictureURL, base::geom::Size(kPictureBox, kPictureBox), base::ui::GraphicClass::of<IconAccessPresenter>(),
            base::ui::GraphicClass::of<base::ui::ActivityIndicator>(), base::ui::GraphicClass{}, false);
        _loader = &addChild(std::move(loader));
        _picture = _loader;
        _lifetime += _loader->subscribe(base::ui::PictureLoader::COMPLETE, [this] {
            base::log::guard(_log, "_pictureCompleteHandler", [&] {
                redraw();
            });
        });
    }
    _title = &addChild(stripText(kStripStyle.titleSize, title));
    _subtitle = &addChild(stripText(kStripStyle.subtitleSize, subtitle));
    // Sizing comes last because redraw() uses the picture and both fields without checking them.
    setSize(size);
}

ViewAccessActivityInfo::~ViewAccessActivityInfo() = default;

void ViewAccessActivityInfo::setSize(double width, double height) {
    UIModule::setSize(width, height < 0 ? _size.height() : height);
    base::log::guard(_log, "redraw", [&] {
        redraw();
    });
}

// Measures the text on one line first and wraps it only if it is wider than the room. The reset
// lets a text that wrapped in a narrow strip return to one line in a wider one. The room can be
// negative: a width of 150 gives 150 - 30 - 120 - 30 = -30, and the field is then 1 pixel wide.
void ViewAccessActivityInfo::fitText(TextField& field, double room) {
    field.setWordWrap(false);
    field.setMultiline(false);
    field.setAutoSize(platform::display::TextFieldAutoSize::Left);
    if (field.textWidth() <= room) return;
    field.setMultiline(true);
    field.setWordWrap(true);
    field.setWidth(std::max(room, 1.0));
}

void ViewAccessActivityInfo::redraw() {
    if (!_bg) return;
    const double w = width();
    const double side = w * kMarginSide;
    // A loader counts as the full box whatever it holds at the moment, so the layout does not
    // depend on the progress of the load.
    const double picW = _loader ? kPictureBox : _picture->width();
    const double picH = _loader ? kPictureBox : _picture->height();
    const double room = w - kGap - picW - 2 * side;
    fitText(*_title, room);
    fitText(*_subtitle, room);
    const double textW = std::max(_title->textWidth(), _subtitle->textWidth());
    const double textH = _title->textHeight() + _subtitle->textHeight() - kOverlap;
    // At a width of 600 with a 120-pixel picture the room is 330. Texts 200 wide then put the
    // picture at (600 - 350) / 2 = 125 and the fields at 275.
    const double left = (w - (picW + kGap + textW)) / 2;
    _picture->move(left, kMarginV);
    const double textTop = picH > textH ? kMarginV + (picH - textH) / 2 : kMarginV;
    _title->move(left + picW + kGap, textTop);
    _subtitle->move(left + picW + kGap, _title->y() + _title->textHeight() - kOverlap);
    _bg->setSize(w, kMarginV + std::max(picH, textH) + kMarginV);
    // Written straight to _size, since setSize() would run redraw() again.
    _size.setHeight(_bg->height());
}

}  // namespace ui::views
