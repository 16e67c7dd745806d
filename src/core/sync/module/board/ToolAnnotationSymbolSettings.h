#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/sync/module/board/ToolAnnotationSettings.h"

namespace core::sync::module::board {

class SymbolAnnotation;
class SymbolType;

// The symbol tool: the symbol type, its tint and the frame of a new symbol.
class ToolAnnotationSymbolSettings : public ToolAnnotationSettings {
public:
    static inline std::vector<std::uint32_t> colors = palette();

    explicit ToolAnnotationSymbolSettings(double alpha = 1, std::uint32_t color = 0,
                                          std::shared_ptr<const SymbolType> symbolType = nullptr,
                                          std::uint32_t frame = 0);

    [[nodiscard]] std::uint32_t color() const { return _color; }
    void setColor(std::uint32_t value) { _color = value; }
    [[nodiscard]] const std::shared_ptr<const SymbolType>& symbolType() const { return _symbolType; }
    void setSymbolType(std::shared_ptr<const SymbolType> value) { _symbolType = std::move(value); }
    [[nodiscard]] std::uint32_t frame() const { return _frame; }
    void setFrame(std::uint32_t value) { _frame = value; }

    // A colour of `colors`; −1 picks one at random.
    [[nodiscard]] static std::uint32_t getColor(int index = -1) { return pickColor(colors, index); }
    // The symbol type is the one registered under the annotation's symbol id, none when none is.
    [[nodiscard]] static ToolAnnotationSymbolSettings fromAnnotation(const SymbolAnnotation& symbol);

private:
    std::uint32_t _color;
    std::shared_ptr<const SymbolType> _symbolType;
    std::uint32_t _frame;
};

}  // namespace core::sync::module::board
