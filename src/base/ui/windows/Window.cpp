/*
 * Builds a window from a settings record, lays it out from a stored logical size and takes it down
 * in stages. Configuring creates or reuses the four parts, then calls setSize(), which leads to
 * _redraw(), where the header's height decides where the body begins. Entering the stage
 * subscribes to the parent screen's resizing, centres the window and shows the initial screen.
 * Closing goes through the manager; doClose() then defers the closed event and a possible unload
 * to a later callback.
 */
#include "base/ui/windows/Window.h"

#include <algorithm>
#include <cmath>

#include "base/events/Events.h"
#include "base/ui/views/ViewExtended.h"
#include "base/ui/views/Views.h"
#include "base/ui/windows/WindowEvent.h"
#include "base/ui/windows/Windows.h"
#include "platform/runtime/Runtime.h"

namespace base::ui::windows {

using platform::display::DisplayObject;
using platform::display::TextField;

Window::Window(views::ViewExtended& parentView, const std::string& id, std::shared_ptr<WindowSettings> settings,
               Windows& manager)
    : _parentView(&parentView), _context(&parentView.context()), _id(id) {
    // The window has no parent yet, so this pass shows no screen; _manager is still null during
    // it.
    Window::init(std::move(settings));
    _manager = &manager;
    _lifetime += subscribe(DisplayObject::ADDED_TO_STAGE, [this](platform::events::Event& e) { _stageHandler(e); });
    _lifetime += subscribe(DisplayObject::REMOVED_FROM_STAGE, [this](platform::events::Event& e) { _stageHandler(e); });
}

Window::~Window() = default;

std::string Window::title() const { return _titleField ? _titleField->text() : std::string(); }

void Window::setTitle(std::string_view text) {
    if (!_titleField) return;
    _titleField->setText(text);
    _redraw();
}

std::string Window::titleHTML() const { return _titleField ? _titleField->htmlText() : std::string(); }

void Window::setTitleHTML(std::string_view html) {
    if (_titleField) _titleField->setHtmlText(html);
}

UISprite* Window::background(UISprite*& current, const GraphicClass& skin, std::size_t index) {
    if (!current || !skin.isInstance(current)) {
        if (current) {
            current->unload();
            platform::runtime::Runtime::get().deleteLater(removeChild(*current));
        }
        current = &addChildAt(skin.make(), std::min(index, numChildren()));
        // The skins ignore the pointer: the window's own box takes the presses on them.
        current->setMouseEnabled(false);
        current->setMouseChildren(false);
    }
    // Re-adding a child only moves it, so a reused skin returns to its place.
    addChildAt(*current, index);
    return current;
}

void Window::init(std::shared_ptr<WindowSettings> settings) {
    // Passing the current record again must not unload it, as it is about to be reused.
    if (_settings && _settings != settings) _settings->unload();
    _settings = settings ? std::move(settings) : std::make_shared<WindowSettings>();
    _returnValue = {};
    const WindowSettings& s = *_settings;
    // The window's own parts go at the bottom, in order, so that what a derived window added
    // stays above them.
    background(_bodyBg, s.bodySkin, 0);
    background(_headerBg, s.headerSkin, 1);
    if (!_titleField) {
        auto field = std::make_unique<TextField>();
        field->setBackground(false);
        field->setBorder(false);
        field->setType(platform::display::TextFieldType::Dynamic);
        field->setSelectable(false);
        field->setMouseEnabled(false);
        field->setAutoSize(platform::display::TextFieldAutoSize::None);
        field->setMultiline(false);
        field->setWordWrap(false);
        _titleField = &addChildAt(std::move(field), std::min<std::size_t>(2, numChildren()));
    }
    _titleField->move(s.headerPadding.left, s.headerPadding.top);
    _titleField->setDefaultTextFormat(s.titleFormat);
    _titleField->setHtmlText(s.title);
    addChildAt(*_titleField, 2);
    // Made once: a later init() keeps this area with its screens and its first changer, whatever
    // the new record names.
    if (!_contents)
        _contents = &addChildAt(std::make_unique<views::Views>(*_context, std::nullopt, s.viewsChanger, s.viewsChangerSettings),
                                std::min<std::size_t>(3, numChildren()));
    _contents->move(s.bodyPadding.left, s.bodyPadding.top);
    addChildAt(*_contents, 3);
    setSize(s.position ? s.position->width : _size.width(), s.position ? s.position->height : _size.height());
    setFilters(s.filters);
    // A window configured while already on its screen gets no new stage event, so the same steps
    // are run here.
    if (_parentView && parent() == _parentView) cameOntoStage();
}

void Window::_stageHandler(platform::events::Event& event) {
    if (event.type() == DisplayObject::ADDED_TO_STAGE)
        cameOntoStage();
    else
        _screenResized.reset();
}

void Window::cameOntoStage() {
    if (!_parentView || !_settings) return;
    _screenResized = _parentView->subscribe(views::ViewEvent::RESIZED, [this](views::ViewEvent& e) { _viewHandler(e); });
    // The subscription is dropped off the stage, so a resize may have been missed; centring again
    // makes up for it.
    position();
    if (_settings->initView && _contents) _contents->show(_settings->initView, _settings->initViewSettings);
}

void Window::_viewHandler(views::ViewEvent&) { position(); }

void Window::position() {
    if (!_parentView) return;
    // A window 301 wide in a screen 800 wide would land at 249.5, which is rounded to 250.
    move(std::round((_parentView->width() - _size.width()) / 2), std::round((_parentView->height() - _size.height()) / 2));
}

void Window::setContentSize(const geom::Size& size) {
    if (!_settings) return;
    const geom::Padding& bp = _settings->bodyPadding;
    // This inverts the subtraction in _redraw(): content of 400 by 300, paddings totalling 20 each
    // way and a header of 30 give 420 by 350. The present header height can be used because the
    // title does not wrap, so a new width does not alter it.
    const double header = _headerBg ? _headerBg->height() : 0;
    setSize(size.width() + bp.horizontal(), size.height() + bp.vertical() + header);
    position();
}

void Window::setSize(double width, double height) {
    _size.set(width, height, 1);
    _redraw();
    WindowEvent resized(WindowEvent::RESIZED);
    (void)fire(resized);
}

void Window::_redraw() {
    // After unload() a size is still stored and announced, but there is nothing to lay out.
    if (!_settings || !_titleField || !_headerBg || !_bodyBg || !_contents) return;
    const geom::Padding& hp = _settings->headerPadding;
    const geom::Padding& bp = _settings->bodyPadding;
    const double W = _size.width(), H = _size.height();
    // Text 14 high gives a field of 20; with vertical padding totalling 10, the header is then
    // asked for 26.
    _titleField->setHeight(_titleField->textHeight() + 6);
    _titleField->setWidth(std::max(0.0, W - hp.horizontal()));
    _headerBg->setSize(W, _titleField->height() - 4 + hp.vertical());
    // Read back from the skin, so the body starts at the height the header reports.
    const double header = _headerBg->height();
    _bodyBg->setSize(W, H - header);
    _bodyBg->move(0, header);
    _contents->move(bp.left, header + bp.top);
    _contents->setSize(std::max(0.0, W - bp.horizontal()), std::max(0.0, H - header - bp.vertical()));
    auto& g = graphics();
    g.clear();
    // A fully transparent fill gives the box a hit area over its whole size.
    g.beginFill(0, 0);
    g.drawRect(0, 0, W, H);
    g.endFill();
}

void Window::close(bool forceUnload, platform::Value returnValue, const WindowOpenerOptions& options) {
    if (!returnValue.isNullish()) _returnValue = std::move(returnValue);
    if (_manager) _manager->close({}, _id, forceUnload, options);
}

void Window::doClose(bool forceUnload) {
    _closeForced = forceUnload;
    // The handle is kept so that unload() can cancel a close still waiting.
    _closeWait = platform::runtime::Runtime::get().callLater([this] { _doCloseWindow(); });
}

void Window::_doCloseWindow() {
    WindowEvent closed(WindowEvent::CLOSED, _returnValue);
    if (!fire(closed) || unloaded()) return;
    if (_closeForced || !persistent()) unload();
}

void Window::unload() {
    if (unloaded()) return;
    _closeWait.cancel();
    _screenResized.reset();
    // The content area first, while the window, its title and its return value are in place: its
    // screens read them in their own unload.
    if (_contents) {
        _contents->unload();
        // Deletion is deferred because unloading may start from a handler of one of these parts.
        platform::runtime::Runtime::get().deleteLater(removeChild(*_contents));
        _contents = nullptr;
    }
    if (_settings) _settings->unload();
    _settings.reset();
    _size.set(0, 0, 1);
    for (UISprite** part : {&_headerBg, &_bodyBg}) {
        if (!*part) continue;
        (*part)->unload();
        platform::runtime::Runtime::get().deleteLater(removeChild(**part));
        *part = nullptr;
    }
    setFilters({});
    _parentView = nullptr;
    if (_titleField) {
        events::Events::removeAllListeners(_titleField);
        _titleField->setFilters({});
        platform::runtime::Runtime::get().deleteLater(removeChild(*_titleField));
        _titleField = nullptr;
    }
    // Copied because the member is cleared below, yet only after the event, so listeners can still
    // read it. forget() comes last, when no member is needed any more.
    Windows* manager = _manager;
    WindowEvent unloaded(WindowEvent::UNLOADED);
    if (!fire(unloaded)) return;
    _manager = nullptr;
    UISprite::unload();
    if (manager) manager->forget(*this);
}

}  // namespace base::ui::windows
