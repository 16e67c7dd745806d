#include "base/utils/VectorHelper.h"

#include "base/log/ConsoleChannelORU.h"

namespace base::utils {

void VectorHelper::elementFailed(const std::exception_ptr& error) {
    static const log::ConsoleChannelORU channel("VectorHelper");
    channel.catchError("empty", error);
}

}  // namespace base::utils
