#include "base/text/ITextMeasurer.h"

#include "base/text/DisplayTextMeasurer.h"

namespace base::text {

namespace {
const ITextMeasurer*& installed() {
    static const ITextMeasurer* m = nullptr;
    return m;
}
std::uint64_t& installs() {
    static std::uint64_t n = 0;
    return n;
}
}  // namespace

const ITextMeasurer& ITextMeasurer::current() {
    static const DisplayTextMeasurer display;
    const ITextMeasurer* m = installed();
    return m ? *m : display;
}

void ITextMeasurer::setCurrent(const ITextMeasurer* measurer) {
    installed() = measurer;
    ++installs();
}

std::uint64_t ITextMeasurer::installation() { return installs(); }

}  // namespace base::text
