/*
 * Draws a registered symbol into a holder and keeps the registry that symbol ids are looked up in.
 * The annotation stores only the id, so drawInto and getLabelRegistry look the type up at each
 * call, and the type must be registered before they run. drawInto makes new artwork and hands it
 * to the holder; setColor and setFrame then change that same artwork and fail when the holder has
 * none. The registry is one map shared by all annotations of this class.
 */
#include "core/sync/module/board/SymbolAnnotation.h"

#include <set>

#include "base/log/ConsoleChannelORU.h"
#include "base/xml/XMLSerializeDescription.h"
#include "core/sync/module/board/AnnotationHolder.h"
#include "core/sync/module/board/AnnotationType.h"
#include "core/sync/module/board/Symbol.h"
#include "core/sync/module/board/ToolAnnotationSymbolSettings.h"

namespace core::sync::module::board {

SymbolAnnotation::SymbolAnnotation(std::string id, double x, double y, double scaleX, double scaleY, double rotation,
                                   double alpha, std::string label, std::int32_t color, std::string symbol,
                                   std::uint32_t frame)
    : Annotation(AnnotationType::SYMBOL, std::move(id), x, y, scaleX, scaleY, rotation, alpha, std::move(label)) {
    setProperties(color, std::move(symbol), frame);
}

void SymbolAnnotation::setProperties(std::int32_t color, std::string symbol, std::uint32_t frame) {
    _color = color;
    _symbol = std::move(symbol);
    _frame = frame;
}

Annotation::PropertyNames SymbolAnnotation::compareProperties(std::int32_t color, std::string_view symbol,
                                                              std::uint32_t frame) const {
    PropertyNames names;
    if (_color != color) names.push_back(ANNOTATION_COLOR);
    if (_symbol != symbol) names.push_back(ANNOTATION_SYMBOL);
    if (_frame != frame) names.push_back(ANNOTATION_FRAME);
    return names;
}

AnnotationResult<DrawingPoint> SymbolAnnotation::getLabelRegistry() const {
    // The id is looked up now, not when the annotation was made, so removing the type later turns
    // this into a failure.
    const auto type = getType(_symbol);
    if (!type) return AnnotationResult<DrawingPoint>::failure("getLabelRegistry: no symbol type '" + _symbol + "'");
    return DrawingPoint(type->regX(), type->regY());
}

std::unique_ptr<Annotation> SymbolAnnotation::copy() const { return std::make_unique<SymbolAnnotation>(*this); }

AnnotationStatus SymbolAnnotation::setPropertiesFrom(const Annotation& other) {
    const auto* s = sameKind<SymbolAnnotation>(other);
    if (!s) return AnnotationStatus::failure(kindError("setPropertiesFrom", other));
    setProperties(s->_color, s->_symbol, s->_frame);
    return {};
}

AnnotationResult<Annotation::PropertyNames> SymbolAnnotation::comparePropertiesWith(const Annotation& other) const {
    const auto* s = sameKind<SymbolAnnotation>(other);
    if (!s) return AnnotationResult<PropertyNames>::failure(kindError("comparePropertiesWith", other));
    return compareProperties(s->_color, s->_symbol, s->_frame);
}

AnnotationStatus SymbolAnnotation::applySettings(const ToolSettings& settings) {
    const auto* symbol = dynamic_cast<const ToolAnnotationSymbolSettings*>(&settings);
    if (!symbol) return AnnotationStatus::failure(settingsError("applySettings"));
    // Both checks come before setProperties, so settings that are refused leave the annotation
    // unchanged.
    if (!symbol->symbolType()) return AnnotationStatus::failure("applySettings: the settings name no symbol type");
    // A colour of 0xFFFFFFFF turns into -1 in this cast, which is COLOR_NATURAL and means no tint.
    setProperties(static_cast<std::int32_t>(symbol->color()), symbol->symbolType()->id(), symbol->frame());
    return {};
}

const base::xml::XMLSerializeDescription& SymbolAnnotation::xmlDescription() const {
    using D = base::xml::XMLSerializeDescription;
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. It describes the class, not one annotation.
    static const D description("SymbolAnnotation", baseDescription(),
                               {D::property<&SymbolAnnotation::color>(ANNOTATION_COLOR),
                                D::property<&SymbolAnnotation::symbol>(ANNOTATION_SYMBOL),
                                D::property<&SymbolAnnotation::frame>(ANNOTATION_FRAME)});
    return description;
}

AnnotationStatus SymbolAnnotation::drawInto(AnnotationHolder& holder, bool) const {
    // The old artwork goes before the lookup, so an unknown type leaves an empty slot and not the
    // previous symbol.
    holder.clearSymbol();
    const auto type = getType(_symbol);
    // An unknown id, a type with an empty factory and a factory that returns null all end in the
    // failure below. Testing the factory first matters, as calling an empty std::function throws.
    std::unique_ptr<Symbol> artwork = type && type->symbol() ? type->symbol()() : nullptr;
    if (!artwork) {
        // One line a type: a board full of one unknown symbol must not flood the log.
        static std::set<std::string, std::less<>> warned;
        static const base::log::ConsoleChannelORU log("SymbolAnnotation");
        // insert reports true only for an id not seen before. The set is never emptied, so the
        // second drawing of the same unknown symbol logs nothing but still returns the failure.
        if (warned.insert(_symbol).second) log.warn("Symbol type not found: " + _symbol);
        return AnnotationStatus::failure("Symbol type not found: " + _symbol);
    }
    Symbol& shown = holder.setSymbol(std::move(artwork));
    // New artwork stands on frame 1, so a stored frame of 0 or 1 changes nothing here, and 3 moves
    // it to the third frame if it has that many.
    shown.gotoAndStop(_frame);
    // When the tint fails, the artwork stays in the holder, untinted and on its frame, and the
    // caller gets the error.
    if (_color != COLOR_NATURAL) return shown.colorize(_color);
    return {};
}

AnnotationStatus SymbolAnnotation::setColor(AnnotationHolder& holder) const {
    Symbol* artwork = holder.symbol();
    if (!artwork) return AnnotationStatus::failure("setColor: the holder shows no symbol");
    // COLOR_NATURAL is passed on here, unlike in drawInto, because this artwork may still carry an
    // earlier tint that has to be taken off.
    return artwork->colorize(_color);
}

AnnotationStatus SymbolAnnotation::setFrame(AnnotationHolder& holder) const {
    Symbol* artwork = holder.symbol();
    if (!artwork) return AnnotationStatus::failure("setFrame: the holder shows no symbol");
    artwork->gotoAndStop(_frame);
    return {};
}

std::map<std::string, std::shared_ptr<const SymbolType>, std::less<>>& SymbolAnnotation::registry() {
    // Being local to the function, the map is built on first use, so types can be registered even
    // while other static objects are being set up. std::less<> lets getType search by string_view
    // without making a string.
    static std::map<std::string, std::shared_ptr<const SymbolType>, std::less<>> types;
    return types;
}

std::shared_ptr<const SymbolType> SymbolAnnotation::addSymbolType(std::shared_ptr<const SymbolType> type) {
    if (!type) return nullptr;
    const std::string id = type->id();
    // try_emplace does not replace an existing entry. If "star" is already registered, a second
    // "star" is not stored and the caller gets the first one back.
    return registry().try_emplace(id, std::move(type)).first->second;
}

std::shared_ptr<const SymbolType> SymbolAnnotation::getType(std::string_view id) {
    const auto& types = registry();
    const auto it = types.find(id);
    // The caller shares ownership, so a type it holds outlives its removal from the registry.
    return it == types.end() ? nullptr : it->second;
}

void SymbolAnnotation::removeSymbolType(const SymbolType& type) { registry().erase(type.id()); }

void SymbolAnnotation::removeAllSymbolTypes() { registry().clear(); }

}  // namespace core::sync::module::board
