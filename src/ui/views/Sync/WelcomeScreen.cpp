/*
 * Shows a band with two texts at once and slips a downloaded picture beneath them when it is
 * ready. The constructor starts the download and does a first layout; _completeHandler then moves
 * the loader itself into the child list as the picture, and _redraw places everything again. Since
 * _redraw reads the size, the texts' heights and the loader's natural size, it must follow each
 * change of these. After a failed load the layout simply stays without a picture.
 */
#include "ui/views/Sync/WelcomeScreen.h"

#include <algorithm>

#include "base/ui/mobile/LabelStyle.h"
#include "base/xml/TextsXML.h"
#include "core/sync/module/documents/DocumentLoader.h"
#include "platform/display/Bitmap.h"
#include "platform/display/LoadErrorEvent.h"
#include "platform/display/LoaderInfo.h"

namespace ui::views::Sync {

using base::ui::mobile::LabelStyle;
using core::sync::module::documents::DocumentLoader;
using platform::display::LoaderInfo;

namespace {

std::unique_ptr<platform::display::TextField> label(double size, std::uint32_t color, bool bold, bool wrap) {
    LabelStyle style;
    style.size = size;
    style.color = color;
    style.bold = bold;
    style.multiline = wrap;
    style.wordWrap = wrap;
    return base::ui::mobile::makeLabel(style);
}

}  // namespace

WelcomeScreen::WelcomeScreen(const base::geom::Size& size, platform::http::HttpRequest imageRequest,
                             base::local::ILocalCache* fileCache, const std::string& sessionServer,
                             base::xml::TextsXML* texts)
    : _imageURL(imageRequest.url) {
    _band = &addChild(std::make_unique<base::ui::UISpriteRect>(kStyle.bandColor, std::nullopt, kStyle.bandAlpha));
    // The title stays on one line, while the prompt below wraps within its width.
    _title = &addChild(label(kStyle.titleSize, kStyle.titleColor, true, false));
    if (texts) _title->setText(texts->getText("views.viewCommunication.document.welcome.title"));
    _prompt = &addChild(label(kStyle.promptSize, kStyle.promptColor, false, true));
    if (texts) _prompt->setHtmlText(texts->getHTMLText("views.viewCommunication.document.welcome.prompt"));

    _loaderOwned = std::make_unique<DocumentLoader>(fileCache, sessionServer);
    // The plain pointer stays valid when ownership moves to the child list, so _redraw and unload
    // can still reach the loader.
    _loader = _loaderOwned.get();
    LoaderInfo& info = _loader->contentLoaderInfo();
    // Both handlers are in place before load, so an answer that comes at once is not missed.
    _lifetime += info.subscribe(LoaderInfo::COMPLETE, [this] { _completeHandler(); });
    _lifetime += info.subscribe(platform::display::LoadErrorEvent::IO_ERROR, [this] { _loadingErrorHandler(); });
    _log.info("Chargement de l'image " + _imageURL + "...");
    _loader->load(std::move(imageRequest));
    setSize(size);
}

WelcomeScreen::~WelcomeScreen() = default;

double WelcomeScreen::imageScale(double naturalWidth, double screenHeight) {
    // At 744 or less the height plays no part.
    if (naturalWidth <= kStyle.scaledAbove) return 1;
    // Linear between the two heights: 700 gives 0.66 + 142 * 0.34 / 297, about 0.82. A height of
    // 400 would give about 0.48 and is held at 0.66; 1000 is held at 1.
    const double s = kStyle.lowScale + (screenHeight - kStyle.lowHeight) * (kStyle.highScale - kStyle.lowScale) /
                                           (kStyle.highHeight - kStyle.lowHeight);
    return std::clamp(s, kStyle.lowScale, kStyle.highScale);
}

void WelcomeScreen::_completeHandler() {
    try {
        // Also refuses a second completion, when the loader has already been moved away.
        if (_image || !_loaderOwned || !_loader->content()) throw std::runtime_error("the content is no picture");
        _loader->content()->setSmoothing(true);
        // Index 0 puts the picture beneath the band and the texts.
        _image = &addChildAt(std::move(_loaderOwned), 0);
        _clip = &addChild(std::make_unique<platform::display::Shape>());
        _image->setMask(_clip);
        _redraw();
    } catch (...) {
        _log.catchError("_completeHandler");
    }
}

void WelcomeScreen::_loadingErrorHandler() { _log.error("Erreur au chargement de l'image: " + _imageURL); }

void WelcomeScreen::setSize(double width, double height) {
    UIModule::setSize(width, height);
    // Null once unloaded; there is nothing left to lay out then.
    if (!_title) return;
    // The widths come before _redraw, because the height of the wrapped prompt depends on them.
    for (platform::display::TextField* field : {_title, _prompt}) field->setWidth(width * kStyle.textWidthRatio);
    _redraw();
}

void WelcomeScreen::_redraw() {
    const double W = width(), H = height();
    double bandHeight = H * kStyle.bandRatio;
    if (_image) {
        const double naturalWidth = _loader->contentLoaderInfo().width();
        const double naturalHeight = _loader->contentLoaderInfo().height();
        const double s = imageScale(naturalWidth, H);
        const double shownWidth = naturalWidth * s, shownHeight = naturalHeight * s;
        double left = (W - shownWidth) / 2;
        // With W 600 and s 0.8 the limit is 800, so the picture moves right by 400 * 0.8 / 2 =
        // 160.
        if (W < kStyle.referenceWidth * s) left += (kStyle.referenceWidth - W) * s / 2;
        _image->setScale(s);
        _image->setX(left);
        _image->setY((H - shownHeight) / 2);
        // The mask is redrawn to the screen's rectangle, which cuts off what a larger picture has
        // outside it.
        _clip->graphics().clear();
        _clip->graphics().beginFill(0x000000);
        _clip->graphics().drawRect(0, 0, W, H);
        _clip->graphics().endFill();
        if (shownHeight < H) bandHeight = shownHeight * kStyle.bandRatio;
    }
    _prompt->setX(kStyle.textLeft);
    // The texts are stacked from the bottom up: the prompt first, then the title above it.
    _prompt->setY(H - _prompt->textHeight() - kStyle.textBottom);
    _title->setX(kStyle.textLeft);
    _title->setY(_prompt->y() - _title->textHeight() - kStyle.titleGap);
    // On a low screen a third of the picture is shorter than the texts: the band still holds
    // them, so that the title never stands over the picture.
    bandHeight = std::max(bandHeight, H - (_title->y() - kStyle.titleGap));
    _band->setSize(W, bandHeight);
    _band->move(0, H - bandHeight);
}

void WelcomeScreen::unload() {
    if (unloaded()) return;
    // Released first, so that no load event reaches a half-emptied screen.
    _lifetime.release();
    if (_image) _image->setMask(nullptr);
    // Done while the loader still has an owner, be it _loaderOwned or the child list.
    if (_loader) _loader->unload();
    _image = nullptr;
    _clip = nullptr;
    _band = nullptr;
    _title = nullptr;
    _prompt = nullptr;
    removeChildren();
    // Holds something only if the picture never joined the children.
    _loaderOwned.reset();
    _loader = nullptr;
    UIModule::unload();
}

}  // namespace ui::views::Sync
