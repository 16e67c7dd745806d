#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Handle.h"
#include "platform/runtime/InputEvent.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;

namespace platform::runtime {

// A desktop window that presents each rendered frame through a streaming texture and reports
// input as InputEvents. Its events are read at every frame of the runtime, so nothing blocks.
// One window per run.
class Window {
public:
    struct Options {
        std::string title = "Kel";
        int width = 1024;
        int height = 768;
        bool resizable = true;
    };

    // Opens the window; on failure returns null and says why in `error`.
    static std::unique_ptr<Window> open(const Options& options, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows a frame of 32-bit premultiplied ARGB pixels (native byte order), `stride` bytes a row.
    void present(const std::uint8_t* pixels, int width, int height, int stride);

    void setInputHandler(std::function<void(const InputEvent&)> handler) { _handler = std::move(handler); }
    // Logical size (what the stage lays out in) and the density of the drawable.
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    // Asks for a new logical size; a Resize follows when the window gets it.
    void setSize(int width, int height);
    [[nodiscard]] double pixelRatio() const;

    // The hand cursor over buttons, or the usual arrow.
    void setHandCursor(bool on);

    // Keeps the screen awake (no screen saver) while asked.
    void setKeepAwake(bool on);
    [[nodiscard]] bool keepAwake() const { return _keepAwake; }

    // Text entry: composition and committed text arrive as TextEditing and TextInput.
    void startTextInput(int x, int y, int w, int h);
    void stopTextInput();
    static std::string clipboardText();
    static void setClipboardText(const std::string& text);

    // Reads the presented frame back as ARGB rows (tests).
    [[nodiscard]] std::vector<std::uint32_t> readBack(int& width, int& height) const;
    // Reads pending window events now (done whenever the display's connection has input).
    void pump();

private:
    // The display connection's socket, watched by the loop.
    struct EventWatch;
    Window() = default;
    // Pumps whenever the display has input; where its socket is not known, at every frame.
    void watchEvents();
    void waitForEvents();
    void handle(const void* sdlEvent);
    void touchpad(const void* sdlEvent);
    void emit(InputEvent e);

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
    int _texW = 0, _texH = 0;
    bool _keepAwake = false;
    SDL_Cursor* _hand = nullptr;
    std::function<void(const InputEvent&)> _handler;
    Handle _frame;
    std::shared_ptr<EventWatch> _watch;
    // A pump soon after a call that may have read events off the connection (presenting).
    Handle _pumpSoon;
    // Pinch steps follow the distance between a touchpad's first two fingers.
    double _pinchDistance = 0;
    bool _pinching = false;
};

}  // namespace platform::runtime
