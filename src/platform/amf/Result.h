#pragma once

#include "platform/Result.h"
#include "platform/amf/Error.h"

namespace platform::amf {

// The outcome of a fallible codec call: a value or an Error.
template <class T>
using Result = platform::Result<T, Error>;

using Status = Result<void>;

}  // namespace platform::amf
