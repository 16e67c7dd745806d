#pragma once

#include <string>
#include <utility>

#include "platform/value/Value.h"

namespace core::sync::module::users {

// A filter on one property of the user records: a record passes when it has the property and its
// value equals the filter's value.
struct UsersFilter {
    explicit UsersFilter(std::string property, platform::Value value = platform::Value::null())
        : property(std::move(property)), value(std::move(value)) {}

    std::string property;
    platform::Value value;
};

}  // namespace core::sync::module::users
