#pragma once

#include <cstdint>

namespace core::sync::module::board {

// The settings of one drawing tool: its ToolType value.
class ToolSettings {
public:
    explicit ToolSettings(std::uint32_t type) : _type(type) {}
    virtual ~ToolSettings() = default;

    [[nodiscard]] std::uint32_t type() const { return _type; }

private:
    std::uint32_t _type;
};

}  // namespace core::sync::module::board
