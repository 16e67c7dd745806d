/*
 * Keeps four reusable children and switches which of them are on the display as a load proceeds.
 * load() takes the old picture down, then shows the default one or queues a fetch; the loader's
 * events lead to _completeHandler() or _loadingErrorHandler(), which free the queue place, swap
 * the children and fire COMPLETE. A child belongs to the display list while shown and to its
 * part's spare otherwise, while node points at it in both states.
 */
#include "base/ui/PictureLoader.h"

#include <exception>
#include <utility>

#include "base/events/Events.h"
#include "base/log/Guard.h"
#include "platform/display/LoadErrorEvent.h"
#include "platform/display/LoaderInfo.h"
#include "platform/events/Weak.h"
#include "platform/http/HttpRequest.h"

namespace base::ui {

using platform::display::DisplayObject;
using platform::display::LoadErrorEvent;
using platform::display::Loader;
using platform::display::LoaderInfo;

PictureLoader::PictureLoader(std::string url, const geom::Size& dimension, GraphicClass defaultImageClass,
                             GraphicClass progressIconClass, GraphicClass strokeClass,
                             bool showDefaultImageWhileLoading)
    : _dimension(dimension.copy()) {
    load(std::move(url), std::move(defaultImageClass), std::move(progressIconClass), std::move(strokeClass),
         showDefaultImageWhileLoading);
}

PictureLoader::~PictureLoader() = default;

void PictureLoader::fit(DisplayObject& item, const geom::Size& box) {
    // The scales are reset first because the slack is taken from the unscaled size. A 40 × 20 item
    // in a 100 × 60 box has slacks of 60 and 40, so the height becomes 60 and the width 120, which
    // overflows by 20.
    item.setScaleX(1);
    item.setScaleY(1);
    const double sw = box.width() - item.width(), sh = box.height() - item.height();
    if (sw < sh) {
        item.setWidth(box.width());
        item.setScaleY(item.scaleX());
    } else {
        item.setHeight(box.height());
        item.setScaleX(item.scaleY());
    }
}

// Parts

template <class T>
void PictureLoader::show(Part<T>& part) {
    // A part already on the display is only raised to the top; otherwise ownership passes to the
    // display list and spare becomes empty.
    if (!part.node) return;
    if (part.node->parent() == this)
        setChildIndex(*part.node, numChildren() - 1);
    else
        addChild(std::move(part.spare));
}

template <class T>
void PictureLoader::hide(Part<T>& part) {
    if (!part.node || part.node->parent() != this) return;
    part.spare.reset(static_cast<T*>(removeChild(*part.node).release()));
}

template <class T>
void PictureLoader::drop(Part<T>& part) {
    // Hiding first brings a shown child back into spare, so that the unload and the destruction
    // below reach it too.
    hide(part);
    if (part.spare) {
        if constexpr (std::is_base_of_v<UISprite, T>) part.spare->unload();
        part.spare.reset();
    }
    part.node = nullptr;
}

// Loading

void PictureLoader::load(std::string url, GraphicClass defaultImageClass, GraphicClass progressIconClass,
                         GraphicClass strokeClass, bool showDefaultImageWhileLoading) {
    _url = std::move(url);
    _defaultImageClass = std::move(defaultImageClass);
    _progressIconClass = std::move(progressIconClass);
    _strokeClass = std::move(strokeClass);
    _showDefaultImageWhileLoading = showDefaultImageWhileLoading;
    hideStroke();
    hide(_loader);
    // Done for an empty address as well, so that an earlier fetch gives up its place before the
    // default picture is shown.
    stopLoad();
    if (_url.empty()) {
        hideProgressIcon();
        showDefaultImage();
        return;
    }
    showProgressIcon();
    // The loader and its subscriptions are made once, at the first address that is not empty.
    // Subscribing at each load would fire COMPLETE several times for one picture.
    if (!_loader) {
        _loader.spare = std::make_unique<Loader>();
        _loader.node = _loader.spare.get();
        LoaderInfo& info = _loader.node->contentLoaderInfo();
        _lifetime += info.subscribe(LoaderInfo::COMPLETE, [this] { _completeHandler(); });
        _lifetime += info.subscribe(LoadErrorEvent::IO_ERROR, [this] { _loadingErrorHandler(); });
        _lifetime += info.subscribe(LoadErrorEvent::SECURITY_ERROR, [this] { _loadingErrorHandler(); });
    }
    startLoad();
}

void PictureLoader::startLoad() {
    // The start runs later, from the loop, and reads _url at that time. Capturing this is sound
    // because _slot is a member: when it goes, the start is no longer called.
    _slot = PictureFetchQueue::get().request([this] { _loader.node->load(platform::http::HttpRequest::get(_url)); });
}

void PictureLoader::stopLoad() {
    _slot.reset();
    if (_loader) _loader.node->close();
}

void PictureLoader::_completeHandler() {
    base::log::guard(c, "_completeHandler", [&] {
        // The place is freed before the other steps, so that a failure in one of them does not
        // hold up the queue.
        _slot.reset();
        fit(*_loader.node, _dimension);
        // One pixel in from the corner, which leaves room for the frame's edge at 0, 0.
        _loader.node->move(1, 1);
        if (_url.empty()) return;
        hideProgressIcon();
        hideDefaultImage();
        show(_loader);
        showStroke();
        platform::events::Event e(COMPLETE);
        (void)fire(e);
    });
}

void PictureLoader::_loadingErrorHandler() {
    base::log::guard(c, "_loadingErrorHandler", [&] {
        _slot.reset();
        hideProgressIcon();
        // Without a default class this shows nothing, yet COMPLETE is still fired, so listeners
        // also hear of a failed load.
        showDefaultImage();
        platform::events::Event e(COMPLETE);
        (void)fire(e);
    });
}

// What is shown

void PictureLoader::showProgressIcon() {
    // An icon kept from an earlier load is reused only if it is an instance of the current class.
    if (_progressIcon && !_progressIconClass.isInstance(_progressIcon.node)) drop(_progressIcon);
    if (!_progressIconClass) return;
    if (!_progressIcon) {
        _progressIcon.spare = _progressIconClass.make();
        _progressIcon.node = _progressIcon.spare.get();
    }
    // Centred in the box: an icon 20 wide in a box 100 wide goes to x = 40.
    _progressIcon.node->move((_dimension.width() - _progressIcon.node->width()) / 2,
                             (_dimension.height() - _progressIcon.node->height()) / 2);
    if (_showDefaultImageWhileLoading)
        showDefaultImage();
    else
        hideDefaultImage();
    // Shown after the default picture, which puts the icon on top.
    show(_progressIcon);
}

void PictureLoader::showDefaultImage() {
    if (!_defaultImageClass) return;
    if (_defaultImage && !_defaultImageClass.isInstance(_defaultImage.node)) drop(_defaultImage);
    // The loaded picture and the default one are not shown together.
    hide(_loader);
    if (!_defaultImage) {
        _defaultImage.spare = _defaultImageClass.make();
        _defaultImage.node = _defaultImage.spare.get();
    }
    fit(*_defaultImage.node, _dimension);
    _defaultImage.node->move(1, 1);
    if (_defaultImage.node->parent() != this) {
        // Under the progress icon when that is shown.
        const bool progressShown = _progressIcon && _progressIcon.node->parent() == this;
        // Inserting at the icon's own index pushes the icon up: with the icon at 0, the picture
        // takes 0 and the icon 1.
        addChildAt(std::move(_defaultImage.spare), progressShown ? getChildIndex(*_progressIcon.node) : numChildren());
    }
    // A default picture shown before any successful load with a frame has none.
    if (_stroke) showStroke();
}

void PictureLoader::showStroke() {
    if (_stroke && !_strokeClass.isInstance(_stroke.node)) drop(_stroke);
    if (!_strokeClass) return;
    if (!_stroke) {
        _stroke.spare = _strokeClass.make();
        _stroke.node = _stroke.spare.get();
    }
    // The frame follows the loaded picture if shown, otherwise the default one. A picture fitted
    // to 50 × 40 gets a frame of 51 × 41; with neither shown, the frame keeps its size.
    const DisplayObject* framed = picture() ? static_cast<const DisplayObject*>(picture()) : defaultImage();
    if (framed) _stroke.node->setSize(framed->width() + 1, framed->height() + 1);
    _stroke.node->move(0, 0);
    show(_stroke);
}

void PictureLoader::unload() {
    if (unloaded()) return;
    try {
        // The queue is left first, so that no start can be called on a loader that is being taken
        // down.
        _slot.reset();
        drop(_progressIcon);
        if (_loader) {
            hide(_loader);
            // hide() has just put the loader into spare, or it was there already, so spare is set
            // here.
            _loader.spare->unload();
        }
        // The subscriptions are on the loader's own info object, so they are released before
        // drop() destroys the loader.
        _lifetime.release();
        drop(_loader);
        drop(_stroke);
        drop(_defaultImage);
        _defaultImageClass = {};
        _progressIconClass = {};
        _strokeClass = {};
    } catch (const std::exception& e) {
        // An exception is logged and not passed on, so that the base class is unloaded in any
        // case.
        c.catchError("unload", e);
    }
    UISprite::unload();
}

}  // namespace base::ui
