#include "platform/amf/ExternalizableRegistry.h"

namespace platform::amf {

void ExternalizableRegistry::add(std::string className, Reader reader) {
    _readers.insert_or_assign(std::move(className), std::move(reader));
}

const ExternalizableRegistry::Reader* ExternalizableRegistry::find(std::string_view className) const {
    auto it = _readers.find(className);
    return it == _readers.end() ? nullptr : &it->second;
}

}  // namespace platform::amf
