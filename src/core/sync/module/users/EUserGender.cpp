#include "core/sync/module/users/EUserGender.h"

#include "base/data/Enum.h"

namespace core::sync::module::users {

using base::data::Enum;

std::string EUserGender::toString(std::uint32_t value) { return Enum::toString(value, kKeys); }

std::uint32_t EUserGender::fromString(std::optional<std::string_view> text) {
    return Enum::fromString(text, kKeys, kDefault);
}

std::uint32_t EUserGender::fromValue(std::uint32_t value) { return Enum::fromValue(value, kKeys, kDefault); }

}  // namespace core::sync::module::users
