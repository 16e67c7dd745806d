#pragma once

#include <functional>
#include <memory>
#include <string>

namespace core::sync::module::board {

class StampSymbol;

// A kind of stamp: the style name that stamps pick it by and the factory of its artwork.
class StampType {
public:
    using Factory = std::function<std::unique_ptr<StampSymbol>()>;

    StampType(std::string id, Factory symbol, bool colorizable)
        : _id(std::move(id)), _symbol(std::move(symbol)), _colorizable(colorizable) {}

    [[nodiscard]] const std::string& id() const { return _id; }
    [[nodiscard]] const Factory& symbol() const { return _symbol; }
    // Carried with the type; drawing does not consult it.
    [[nodiscard]] bool colorizable() const { return _colorizable; }

private:
    std::string _id;
    Factory _symbol;
    bool _colorizable;
};

}  // namespace core::sync::module::board
