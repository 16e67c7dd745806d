#pragma once

#include <cstdint>

namespace base::data {

struct TokenOptions {
    std::uint32_t length = 10;
    bool mixCase = true;
};

}  // namespace base::data
