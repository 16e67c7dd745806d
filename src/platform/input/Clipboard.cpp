#include "platform/input/Clipboard.h"

#include <utility>

namespace platform::input {

namespace {
struct State {
    std::string memory;
    Clipboard::Reader reader;
    Clipboard::Writer writer;
};

State& state() {
    static State s;
    return s;
}
}  // namespace

std::string Clipboard::text() {
    State& s = state();
    return s.reader ? s.reader() : s.memory;
}

void Clipboard::setText(const std::string& text) {
    State& s = state();
    if (s.writer)
        s.writer(text);
    else
        s.memory = text;
}

void Clipboard::install(Reader reader, Writer writer) {
    State& s = state();
    s.reader = std::move(reader);
    s.writer = std::move(writer);
}

}  // namespace platform::input
