#include "platform/display/TextFormat.h"

namespace platform::display {

namespace {
// Calls f(mine, theirs) for each field of the two formats.
template <class F>
void eachField(TextFormat& a, const TextFormat& b, F f) {
    f(a.font, b.font);
    f(a.size, b.size);
    f(a.color, b.color);
    f(a.bold, b.bold);
    f(a.italic, b.italic);
    f(a.underline, b.underline);
    f(a.align, b.align);
    f(a.indent, b.indent);
    f(a.leading, b.leading);
    f(a.letterSpacing, b.letterSpacing);
}
}  // namespace

TextFormat TextFormat::defaults() {
    return {std::string("Times New Roman"), 12.0, 0u, false, false, false, TextAlign::Left, 0.0, 0.0, 0.0};
}

TextFormat TextFormat::merged(const TextFormat& over) const {
    TextFormat r = *this;
    eachField(r, over, [](auto& mine, const auto& theirs) {
        if (theirs) mine = theirs;
    });
    return r;
}

TextFormat TextFormat::common(const TextFormat& other) const {
    TextFormat r = *this;
    eachField(r, other, [](auto& mine, const auto& theirs) {
        if (mine != theirs) mine.reset();
    });
    return r;
}

}  // namespace platform::display
