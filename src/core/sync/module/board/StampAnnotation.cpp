/*
 * Turns a stamp's style into artwork on a holder, using a registry of stamp types shared by all
 * stamps. Types have to be registered before drawInto runs, because the style is looked up at each
 * draw and not when the record is made. drawInto builds fresh artwork, tints it and hands it to
 * the holder; setColor afterwards tints that same artwork without a new lookup.
 */
#include "core/sync/module/board/StampAnnotation.h"

#include <algorithm>
#include <set>

#include "base/log/ConsoleChannelORU.h"
#include "base/xml/XMLSerializeDescription.h"
#include "core/sync/module/board/AnnotationHolder.h"
#include "core/sync/module/board/AnnotationType.h"
#include "core/sync/module/board/StampSymbol.h"

namespace core::sync::module::board {

StampAnnotation::StampAnnotation(std::string id, double x, double y, double scaleX, double scaleY, double rotation,
                                 double alpha, std::string label, std::int32_t color, std::optional<std::string> style)
    : Annotation(AnnotationType::STAMP, std::move(id), x, y, scaleX, scaleY, rotation, alpha, std::move(label)) {
    setProperties(color, std::move(style));
}

void StampAnnotation::setProperties(std::int32_t color, std::optional<std::string> style) {
    _color = color;
    _style = std::move(style);
}

Annotation::PropertyNames StampAnnotation::compareProperties(std::int32_t color,
                                                             const std::optional<std::string>& style) const {
    PropertyNames names;
    if (_color != color) names.push_back(ANNOTATION_COLOR);
    if (_style != style) names.push_back(ANNOTATION_STYLE);
    return names;
}

std::unique_ptr<Annotation> StampAnnotation::copy() const {
    // Built from single values, so an object of a derived class yields a plain StampAnnotation; a
    // field added to the record must be passed here too.
    return std::make_unique<StampAnnotation>(id(), x(), y(), scaleX(), scaleY(), rotation(), alpha(), label(), _color,
                                             _style);
}

AnnotationStatus StampAnnotation::setPropertiesFrom(const Annotation& other) {
    const auto* stamp = sameKind<StampAnnotation>(other);
    if (!stamp) return AnnotationStatus::failure(kindError("setPropertiesFrom", other));
    setProperties(stamp->_color, stamp->_style);
    return {};
}

AnnotationResult<Annotation::PropertyNames> StampAnnotation::comparePropertiesWith(const Annotation& other) const {
    const auto* stamp = sameKind<StampAnnotation>(other);
    if (!stamp) return AnnotationResult<PropertyNames>::failure(kindError("comparePropertiesWith", other));
    return compareProperties(stamp->_color, stamp->_style);
}

const base::xml::XMLSerializeDescription& StampAnnotation::xmlDescription() const {
    using D = base::xml::XMLSerializeDescription;
    static const D description("StampAnnotation", baseDescription(),
                               {D::property<&StampAnnotation::color>(ANNOTATION_COLOR),
                                D::property<&StampAnnotation::style>(ANNOTATION_STYLE)});
    return description;
}

AnnotationStatus StampAnnotation::drawInto(AnnotationHolder& holder, bool) const {
    // Done before the lookup, so a failed draw does not leave the picture of an earlier style
    // showing.
    holder.clearStamp();
    const auto type = _style ? getStampType(*_style) : nullptr;
    // Stays null in three cases: no type has the style, the type has no factory, or the factory
    // returns nothing. All three take the failure path below.
    std::unique_ptr<StampSymbol> artwork = type && type->symbol() ? type->symbol()() : nullptr;
    if (!artwork) {
        const std::string style = _style.value_or("null");
        // One line a style: a board full of one unknown stamp must not flood the log.
        static std::set<std::string, std::less<>> warned;
        static const base::log::ConsoleChannelORU log("StampAnnotation");
        // The insert succeeds only the first time a style fails, which limits the log line; the
        // failure status is still returned on each call.
        if (warned.insert(style).second) log.warn("Stamp type not found: " + style);
        return AnnotationStatus::failure("Stamp type not found: " + style);
    }
    // Tinted before the move below, which leaves this pointer empty. Fresh artwork already has its
    // own colours, so COLOR_NATURAL needs no call.
    if (_color != COLOR_NATURAL) artwork->colorize(&holder, _color);
    holder.setStamp(std::move(artwork));
    return {};
}

AnnotationStatus StampAnnotation::setColor(AnnotationHolder& holder) const {
    StampSymbol* artwork = holder.stamp();
    if (!artwork) return AnnotationStatus::failure("setColor: the holder shows no stamp");
    // No test for COLOR_NATURAL here, unlike in drawInto: this artwork may carry an earlier tint
    // that has to be taken off.
    artwork->colorize(&holder, _color);
    return {};
}

std::vector<std::shared_ptr<const StampType>>& StampAnnotation::registry() {
    static std::vector<std::shared_ptr<const StampType>> types;
    return types;
}

void StampAnnotation::addStampType(std::shared_ptr<const StampType> type) {
    // Null is ignored, and the first type registered under an id wins; to replace one, remove it
    // before adding the new one.
    if (!type || getStampType(type->id())) return;
    registry().push_back(std::move(type));
}

void StampAnnotation::addStampTypes(const std::vector<std::shared_ptr<const StampType>>& types) {
    for (const auto& type : types) addStampType(type);
}

void StampAnnotation::removeStampType(const std::shared_ptr<const StampType>& type) {
    auto& types = registry();
    // Compares pointers, not ids, and does nothing when the type is not registered.
    if (auto it = std::find(types.begin(), types.end(), type); it != types.end()) types.erase(it);
}

void StampAnnotation::removeAllStampTypes() { registry().clear(); }

std::shared_ptr<const StampType> StampAnnotation::getStampType(std::string_view style) {
    // A linear search in order of registration, matching the id exactly, including case.
    for (const auto& type : registry())
        if (type->id() == style) return type;
    return nullptr;
}

}  // namespace core::sync::module::board
