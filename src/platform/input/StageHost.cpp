#include "platform/input/StageHost.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/input/Clipboard.h"
#include "platform/runtime/NativeApplication.h"
#include "platform/runtime/Runtime.h"

namespace platform::input {

std::unique_ptr<StageHost> StageHost::open(const Options& options, std::string& error) {
    std::unique_ptr<StageHost> host(new StageHost());
    if (!options.headless) {
        host->_window = runtime::Window::open({options.title, options.width, options.height, true}, error);
        if (!host->_window) return nullptr;
    }
    const int w = host->_window ? host->_window->width() : options.width;
    const int h = host->_window ? host->_window->height() : options.height;
    host->_stage = std::make_unique<display::Stage>(w, h, options.color);
    host->_input = std::make_unique<InputManager>(*host->_stage);
    if (!host->_window) return host;

    StageHost* self = host.get();
    self->followDensity();
    self->_stage->setPresenter([self](const display::BitmapData& frame) { self->present(frame); });
    self->_window->setInputHandler([self](const runtime::InputEvent& e) { self->handle(e); });
    self->_input->setTextEntryObserver([self](bool on, display::Rectangle box) {
        if (on)
            self->_window->startTextInput(int(box.x), int(box.y), int(std::ceil(box.width)), int(std::ceil(box.height)));
        else
            self->_window->stopTextInput();
    });
    self->_input->setCursorObserver([self](bool hand) { self->_window->setHandCursor(hand); });
    Clipboard::install(&runtime::Window::clipboardText, &runtime::Window::setClipboardText);
    // A stage that turns (the aspect ratio it asks for) turns the window with it.
    self->_turned = self->_stage->subscribe(display::Stage::RESIZE, [self] { self->followStage(); });
    auto& app = runtime::NativeApplication::get();
    self->_window->setKeepAwake(app.keepAwake());
    app.setKeepAwakeObserver([self](bool awake) { self->_window->setKeepAwake(awake); });
    return host;
}

StageHost::~StageHost() {
    _turned.reset();
    if (_window) {
        runtime::NativeApplication::get().setKeepAwakeObserver(nullptr);
        Clipboard::install(nullptr, nullptr);
        _window->setInputHandler(nullptr);
        _stage->setPresenter(nullptr);
    }
    _input.reset();
    _stage.reset();
    _window.reset();
}

void StageHost::followDensity() {
    const double ratio = _window->pixelRatio();
    _stage->setContentsScaleFactor(ratio > 0 ? ratio : 1);
}

void StageHost::handle(const runtime::InputEvent& e) {
    if (e.kind == runtime::InputEvent::Kind::Resize) {
        // The window reports its logical size; the frame follows the drawable's density.
        _input->handle(e);
        followDensity();
        followStage();
        return;
    }
    _input->handle(e);
}

void StageHost::followStage() {
    const int w = _stage->stageWidth(), h = _stage->stageHeight();
    if (w != _window->width() || h != _window->height()) _window->setSize(w, h);
}

void StageHost::present(const display::BitmapData& frame) {
    cairo_surface_t* s = frame.surface();
    cairo_surface_flush(s);
    _window->present(cairo_image_surface_get_data(s), cairo_image_surface_get_width(s),
                     cairo_image_surface_get_height(s), cairo_image_surface_get_stride(s));
}

}  // namespace platform::input
