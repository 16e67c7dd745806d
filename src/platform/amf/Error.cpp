#include "platform/amf/Error.h"

namespace platform::amf {

std::string Error::text() const { return message + " (at offset " + std::to_string(offset) + ")"; }

}  // namespace platform::amf
