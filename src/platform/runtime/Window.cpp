#include "platform/runtime/Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <unistd.h>

#include <asio/post.hpp>
#include <asio/posix/stream_descriptor.hpp>
#include <atomic>

#include <cmath>
#include <map>

#include "platform/runtime/Runtime.h"

namespace platform::runtime {

namespace {
int mapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_BACKSPACE: return keys::Backspace;
        case SDLK_TAB: return keys::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return keys::Enter;
        case SDLK_ESCAPE: return keys::Escape;
        case SDLK_DELETE: return keys::Delete;
        case SDLK_LEFT: return keys::Left;
        case SDLK_RIGHT: return keys::Right;
        case SDLK_UP: return keys::Up;
        case SDLK_DOWN: return keys::Down;
        case SDLK_HOME: return keys::Home;
        case SDLK_END: return keys::End;
        case SDLK_PAGEUP: return keys::PageUp;
        case SDLK_PAGEDOWN: return keys::PageDown;
        case SDLK_AC_BACK: return keys::Back;
        default: break;
    }
    if (k >= SDLK_F1 && k <= SDLK_F12) return keys::F1 + (k - SDLK_F1);
    // SDL keycodes of printable keys are their code points.
    if (k > 0 && k < 0x110000) return static_cast<int>(k);
    return keys::Unknown;
}

unsigned mapMods(Uint16 m) {
    unsigned out = 0;
    if (m & KMOD_SHIFT) out |= modifiers::Shift;
    if (m & KMOD_CTRL) out |= modifiers::Ctrl;
    if (m & KMOD_ALT) out |= modifiers::Alt;
    if (m & KMOD_GUI) out |= modifiers::Meta;
    return out;
}

// A touchpad's finger positions by id (on the pad, 0..1), for the pinch steps.
std::map<SDL_FingerID, std::pair<double, double>>& fingers() {
    static std::map<SDL_FingerID, std::pair<double, double>> f;
    return f;
}
}  // namespace

std::unique_ptr<Window> Window::open(const Options& options, std::string& error) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    w->_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
    if (!w->_window) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // Frames are drawn in memory and only copied to the window: the software path does that
    // without loading a GL driver, which costs tens of MB resident. The environment may still
    // ask for another renderer.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    w->_renderer = SDL_CreateRenderer(w->_window, -1, 0);
    if (!w->_renderer) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    // The screen saver stays on until someone asks to keep the screen awake.
    SDL_EnableScreenSaver();
    w->watchEvents();
    return w;
}

// Wakes the loop for the display's input (its socket) and for events put in SDL's queue by
// other means (SDL_PushEvent, SDL's own threads), which no socket shows.
struct Window::EventWatch {
    EventWatch(Window& w, int fd) : window(&w), socket(Runtime::get().io(), fd) {}
    Window* window;
    asio::posix::stream_descriptor socket;
    std::weak_ptr<EventWatch> self;  // set once, before SDL may call queued()
    std::atomic<bool> pumpPosted{false};
    // Events queued while a pump runs are read by that pump.
    std::atomic<bool> pumping{false};

    // Any thread: one pump on the loop for however many events came meanwhile.
    static int SDLCALL queued(void* data, SDL_Event*) {
        auto* watch = static_cast<EventWatch*>(data);
        if (watch->pumping || watch->pumpPosted.exchange(true)) return 0;
        asio::post(Runtime::get().io(), [weak = watch->self] {
            auto w = weak.lock();
            if (!w) return;
            w->pumpPosted = false;
            w->window->pump();
        });
        return 0;
    }
};

void Window::watchEvents() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    int fd = -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    // Xlib's Display keeps its socket in its first fields; the macro reads it without linking Xlib.
    if (SDL_GetWindowWMInfo(_window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        fd = ConnectionNumber(info.info.x11.display);
#endif
    if (fd >= 0) fd = ::dup(fd);
    if (fd < 0) {
        Window* self = this;
        _frame = Runtime::get().onFrame([self] { self->pump(); });
        return;
    }
    _watch = std::make_shared<EventWatch>(*this, fd);
    _watch->self = _watch;
    SDL_AddEventWatch(&EventWatch::queued, _watch.get());
    pump();
    waitForEvents();
}

void Window::waitForEvents() {
    // Xlib reads what has come in during a pump, so the socket reads ready again only for new input.
    _watch->socket.async_wait(asio::posix::stream_descriptor::wait_read, [this](const asio::error_code& ec) {
        if (ec) return;  // the window is gone
        pump();
        waitForEvents();
    });
}

Window::~Window() {
    _frame.cancel();
    _pumpSoon.cancel();
    if (_watch) SDL_DelEventWatch(&EventWatch::queued, _watch.get());
    _watch.reset();
    if (_keepAwake) SDL_EnableScreenSaver();
    if (_hand) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(_hand);
    }
    if (_texture) SDL_DestroyTexture(_texture);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    fingers().clear();
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return h;
}

void Window::setSize(int width, int height) { SDL_SetWindowSize(_window, width, height); }

double Window::pixelRatio() const {
    int dw = 0, dh = 0;
    SDL_GetRendererOutputSize(_renderer, &dw, &dh);
    int w = width();
    return w > 0 ? static_cast<double>(dw) / w : 1.0;
}

void Window::present(const std::uint8_t* pixels, int w, int h, int stride) {
    if (!pixels || w <= 0 || h <= 0) return;
    if (!_texture || w != _texW || h != _texH) {
        if (_texture) SDL_DestroyTexture(_texture);
        _texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        _texW = w;
        _texH = h;
        if (!_texture) return;
    }
    SDL_UpdateTexture(_texture, nullptr, pixels, stride);
    SDL_RenderClear(_renderer);
    SDL_RenderCopy(_renderer, _texture, nullptr, nullptr);
    SDL_RenderPresent(_renderer);
    // Presenting may read events off the connection into Xlib's queue, where the socket no
    // longer shows them.
    if (_watch && !_pumpSoon.active()) _pumpSoon = Runtime::get().setTimeout(0, [this] { pump(); });
}

std::vector<std::uint32_t> Window::readBack(int& w, int& h) const {
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4) != 0) out.clear();
    return out;
}

void Window::setKeepAwake(bool on) {
    _keepAwake = on;
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void Window::setHandCursor(bool on) {
    if (on && !_hand) _hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    SDL_SetCursor(on && _hand ? _hand : SDL_GetDefaultCursor());
}

void Window::startTextInput(int x, int y, int w, int h) {
    SDL_Rect r{x, y, w, h};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

void Window::stopTextInput() { SDL_StopTextInput(); }

std::string Window::clipboardText() {
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    return out;
}

void Window::setClipboardText(const std::string& text) { SDL_SetClipboardText(text.c_str()); }

void Window::pump() {
    struct Pumping {
        std::atomic<bool>* flag;
        ~Pumping() {
            if (flag) *flag = false;
        }
    } pumping{_watch ? &_watch->pumping : nullptr};
    if (pumping.flag) *pumping.flag = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(&e);
}

void Window::emit(InputEvent e) {
    if (_handler) _handler(e);
}

// Pinch steps follow the distance between the touchpad's first two fingers: a step begins when
// the distance first changes with two fingers down and ends when one of them lifts.
void Window::touchpad(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    auto& f = fingers();
    if (e.type == SDL_FINGERUP)
        f.erase(e.tfinger.fingerId);
    else
        f[e.tfinger.fingerId] = {e.tfinger.x, e.tfinger.y};
    InputEvent p;
    p.kind = InputEvent::Kind::Pinch;
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    p.x = mx;
    p.y = my;
    if (f.size() < 2) {
        if (_pinching) {
            p.phase = InputEvent::Phase::End;
            emit(p);
        }
        _pinching = false;
        _pinchDistance = 0;
        return;
    }
    auto a = f.begin(), b = std::next(a);
    const double d = std::hypot(a->second.first - b->second.first, a->second.second - b->second.second);
    if (_pinchDistance > 0 && d > 0 && d != _pinchDistance) {
        p.scale = d / _pinchDistance;
        p.phase = _pinching ? InputEvent::Phase::Update : InputEvent::Phase::Begin;
        _pinching = true;
        emit(p);
    }
    if (d > 0) _pinchDistance = d;
}

void Window::handle(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    InputEvent out;
    switch (e.type) {
        case SDL_QUIT: out.kind = InputEvent::Kind::Quit; break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out.kind = InputEvent::Kind::Resize;
                    out.width = e.window.data1;
                    out.height = e.window.data2;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = InputEvent::Kind::Activate; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = InputEvent::Kind::Deactivate; break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: out.kind = InputEvent::Kind::Background; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN: out.kind = InputEvent::Kind::Foreground; break;
                default: return;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return;  // touches come as finger events
            out.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
            out.x = e.button.x;
            out.y = e.button.y;
            out.button = e.button.button;
            out.mods = mapMods(SDL_GetModState());
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            out.kind = InputEvent::Kind::PointerMove;
            out.x = e.motion.x;
            out.y = e.motion.y;
            out.mods = mapMods(SDL_GetModState());
            break;
        case SDL_MOUSEWHEEL: {
            out.kind = InputEvent::Kind::Wheel;
            out.wheelX = e.wheel.preciseX;
            out.wheelY = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                out.wheelX = -out.wheelX;
                out.wheelY = -out.wheelY;
            }
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            out.x = mx;
            out.y = my;
            out.mods = mapMods(SDL_GetModState());
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            out.kind = e.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            out.key = mapKey(e.key.keysym.sym);
            out.mods = mapMods(e.key.keysym.mod);
            break;
        case SDL_TEXTINPUT:
            out.kind = InputEvent::Kind::TextInput;
            out.text = e.text.text;
            break;
        case SDL_TEXTEDITING:
            out.kind = InputEvent::Kind::TextEditing;
            out.text = e.edit.text;
            out.editStart = e.edit.start;
            out.editLength = e.edit.length;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // A touch screen's fingers are reported one by one (the display list tells pinches
            // from them); a touchpad's fingers only make pinch steps at the pointer.
            if (SDL_GetTouchDeviceType(e.tfinger.touchId) != SDL_TOUCH_DEVICE_DIRECT) {
                touchpad(raw);
                return;
            }
            out.kind = e.type == SDL_FINGERDOWN ? InputEvent::Kind::TouchDown
                       : e.type == SDL_FINGERUP ? InputEvent::Kind::TouchUp
                                                : InputEvent::Kind::TouchMove;
            out.x = e.tfinger.x * width();
            out.y = e.tfinger.y * height();
            out.touchId = static_cast<std::int64_t>(e.tfinger.fingerId);
            break;
        }
        default: return;
    }
    emit(std::move(out));
}

}  // namespace platform::runtime
