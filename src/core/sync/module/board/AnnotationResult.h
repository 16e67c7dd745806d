#pragma once

#include <string>

#include "platform/Result.h"

namespace core::sync::module::board {

// The outcome of an operation that needs a record of its own kind (a comparison, a copy of
// properties, settings applied): a value, or the text of the error when it was given a record of
// another kind. Nothing was changed when it failed.
template <class T>
using AnnotationResult = platform::Result<T, std::string>;

using AnnotationStatus = AnnotationResult<void>;

}  // namespace core::sync::module::board
