#pragma once

#include <cstdint>

namespace platform::input {

// Key codes of keyboard events: letters by their capital (65 for A), digits by their character,
// and these.
namespace Keyboard {
constexpr std::uint32_t BACKSPACE = 8;
constexpr std::uint32_t TAB = 9;
constexpr std::uint32_t ENTER = 13;
constexpr std::uint32_t ESCAPE = 27;
constexpr std::uint32_t SPACE = 32;
constexpr std::uint32_t PAGE_UP = 33;
constexpr std::uint32_t PAGE_DOWN = 34;
constexpr std::uint32_t END = 35;
constexpr std::uint32_t HOME = 36;
constexpr std::uint32_t LEFT = 37;
constexpr std::uint32_t UP = 38;
constexpr std::uint32_t RIGHT = 39;
constexpr std::uint32_t DOWN = 40;
constexpr std::uint32_t DELETE = 46;
// F1 to F12 are F1 + 0 to F1 + 11.
constexpr std::uint32_t F1 = 112;
constexpr std::uint32_t F12 = 123;
// The system's back key.
constexpr std::uint32_t BACK = 16777238;
}  // namespace Keyboard

}  // namespace platform::input
