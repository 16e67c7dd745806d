#include "base/text/ITextMeasurer.h"

#include "base/text/DisplayTextMeasurer.h"

namespace base::text {

namespace {
const ITextMeasurer*& installed() {
    static const ITextMeasurer* m = nullptr;
    return m;
}
}  // namespace

const ITextMeasurer& ITextMeasurer::current() {
    static const DisplayTextMeasurer display;
    const ITextMeasurer* m = installed();
    return m ? *m : display;
}

void ITextMeasurer::setCurrent(const ITextMeasurer* measurer) { installed() = measurer; }

}  // namespace base::text
