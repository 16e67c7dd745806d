#pragma once

#include <string_view>

namespace platform::input {

enum class GesturePhase { Begin, Update, End };

// "begin", "update", "end".
[[nodiscard]] constexpr std::string_view toString(GesturePhase p) {
    switch (p) {
        case GesturePhase::Begin: return "begin";
        case GesturePhase::End: return "end";
        case GesturePhase::Update: break;
    }
    return "update";
}

}  // namespace platform::input
