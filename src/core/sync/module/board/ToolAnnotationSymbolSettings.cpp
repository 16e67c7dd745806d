#include "core/sync/module/board/ToolAnnotationSymbolSettings.h"

#include "core/sync/module/board/SymbolAnnotation.h"
#include "core/sync/module/board/ToolType.h"

namespace core::sync::module::board {

ToolAnnotationSymbolSettings::ToolAnnotationSymbolSettings(double alpha, std::uint32_t color,
                                                           std::shared_ptr<const SymbolType> symbolType,
                                                           std::uint32_t frame)
    : ToolAnnotationSettings(ToolType::SYMBOL, alpha), _color(color), _symbolType(std::move(symbolType)),
      _frame(frame) {}

ToolAnnotationSymbolSettings ToolAnnotationSymbolSettings::fromAnnotation(const SymbolAnnotation& symbol) {
    return ToolAnnotationSymbolSettings(symbol.alpha(), static_cast<std::uint32_t>(symbol.color()),
                                        SymbolAnnotation::getType(symbol.symbol()), symbol.frame());
}

}  // namespace core::sync::module::board
