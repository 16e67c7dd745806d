/*
 * Ties a screen to its manager: the manager's resize is passed on as the screen's own event, and
 * activation events fired on the screen set its active flag. Size and parent window are asked of
 * the manager each time, so they fall back to zero and none once unload() has let go of it.
 */
#include "base/ui/views/View.h"

#include "base/events/Events.h"
#include "base/ui/views/Views.h"
#include "base/ui/views/ViewsEvent.h"

namespace base::ui::views {

View::View(Views& manager, const std::string& id, ViewSettingsPtr settings)
    : _id(id), _manager(&manager), _context(&manager.context()) {
    // These handlers are virtual, so an override in a subclass receives the events too.
    _managerResized = manager.subscribe(ViewsEvent::RESIZED, [this](ViewsEvent& e) { _intervalViewsHandler(e); });
    _activated = subscribe(ViewEvent::ACTIVATED, [this](ViewEvent& e) { _internalViewHandler(e); });
    _deactivated = subscribe(ViewEvent::DEACTIVATED, [this](ViewEvent& e) { _internalViewHandler(e); });
    View::init(std::move(settings));
    _constructed = true;
}

View::~View() = default;

geom::Size View::size() const { return _manager ? _manager->size() : geom::Size(); }

double View::width() const { return size().width(); }

double View::height() const { return size().height(); }

windows::Window* View::parentWindow() const { return _manager ? _manager->parentWindow() : nullptr; }

void View::init(ViewSettingsPtr settings) {
    // Being given the same record again must not unload it, as happens when a kept screen is shown
    // with its own settings.
    if (_settings && _settings != settings) _settings->unload();
    _settings = std::move(settings);
}

void View::unload() {
    if (_unloaded) return;
    // Set first, so that a listener of the event below that calls unload() again returns at once.
    _unloaded = true;
    _managerResized.reset();
    _manager = nullptr;
    if (_settings) _settings->unload();
    _settings.reset();
    ViewEvent unloaded(ViewEvent::UNLOADED);
    // Listeners find the manager and the record already gone. The lifetime, the children and the
    // recorded listeners are dealt with only when this returns true.
    if (!fire(unloaded)) return;
    _lifetime.release();
    if (!unloadChildren(*this)) return;
    events::Events::removeAllListeners(this);
}

void View::_internalViewHandler(ViewEvent& event) {
    if (event.type() == ViewEvent::ACTIVATED) _active = true;
    if (event.type() == ViewEvent::DEACTIVATED) _active = false;
}

void View::_intervalViewsHandler(ViewsEvent&) {
    ViewEvent resized(ViewEvent::RESIZED);
    (void)fire(resized);
}

}  // namespace base::ui::views
