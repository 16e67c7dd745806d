#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace core::sync::module::board {

class Symbol;

// A kind of symbol: the id annotations name it by, the factory of its multi-frame artwork and the
// anchor of an annotation's label in the artwork's own coordinates.
class SymbolType {
public:
    using Factory = std::function<std::unique_ptr<Symbol>()>;

    SymbolType(std::string id, Factory symbol, bool colorizable, std::int32_t regX, std::int32_t regY,
               std::vector<std::string> frameLabels = {})
        : _id(std::move(id)),
          _symbol(std::move(symbol)),
          _colorizable(colorizable),
          _regX(regX),
          _regY(regY),
          _frameLabels(std::move(frameLabels)) {}

    [[nodiscard]] const std::string& id() const { return _id; }
    [[nodiscard]] const Factory& symbol() const { return _symbol; }
    // Carried with the type; drawing does not consult it.
    [[nodiscard]] bool colorizable() const { return _colorizable; }
    [[nodiscard]] std::int32_t regX() const { return _regX; }
    [[nodiscard]] std::int32_t regY() const { return _regY; }
    // The labels of the artwork's frames; drawing does not read them.
    [[nodiscard]] const std::vector<std::string>& frameLabels() const { return _frameLabels; }
    void setFrameLabels(std::vector<std::string> labels) {
        if (labels != _frameLabels) _frameLabels = std::move(labels);
    }

private:
    std::string _id;
    Factory _symbol;
    bool _colorizable;
    std::int32_t _regX;
    std::int32_t _regY;
    std::vector<std::string> _frameLabels;
};

}  // namespace core::sync::module::board
