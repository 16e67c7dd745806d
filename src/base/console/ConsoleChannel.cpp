#include "base/console/ConsoleChannel.h"

namespace base::console {

void ConsoleChannel::log(Console::Level level, std::vector<std::string> strings) const {
    if (!_enabled) return;
    Console::get().line(level, std::move(strings), _name);
}

}  // namespace base::console
