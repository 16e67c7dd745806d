#include "base/text/ITextMeasurer.h"

#include "base/text/FallbackTextMeasurer.h"

namespace base::text {

namespace {
const ITextMeasurer*& installed() {
    static const ITextMeasurer* m = nullptr;
    return m;
}
}  // namespace

const ITextMeasurer& ITextMeasurer::current() {
    static const FallbackTextMeasurer fallback;
    const ITextMeasurer* m = installed();
    return m ? *m : fallback;
}

void ITextMeasurer::setCurrent(const ITextMeasurer* measurer) { installed() = measurer; }

}  // namespace base::text
