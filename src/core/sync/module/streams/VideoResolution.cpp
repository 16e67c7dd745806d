#include "core/sync/module/streams/VideoResolution.h"

#include "platform/value/Value.h"

namespace core::sync::module::streams {

std::string VideoResolution::toString() const {
    return "[" + platform::numberToString(width()) + "x" + platform::numberToString(height()) +
           (isH264Compatible ? ", HD" : "") + "]";
}

}  // namespace core::sync::module::streams
