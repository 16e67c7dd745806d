/*
 * Stores the appearance that all kinds of mark share, compares two versions of it field by field
 * and carries it over to a holder. Numbers pass through finite() or unitAlpha() on their way into
 * the fields, so two stored records can be compared with plain equality. The methods for a kind's
 * own properties, settings and drawing do nothing here and are meant to be overridden.
 */
#include "core/sync/module/board/Annotation.h"

#include <cmath>

#include "base/html/HTMLTools.h"
#include "base/xml/XMLSerializeDescription.h"
#include "core/sync/module/board/AnnotationHolder.h"
#include "core/sync/module/board/AnnotationType.h"

namespace core::sync::module::board {

// The label is stored as given; only setLabel() cleans its HTML.
Annotation::Annotation(std::uint32_t type, std::string id, double x, double y, double scaleX, double scaleY,
                       double rotation, double alpha, std::string label)
    : _type(type),
      _id(std::move(id)),
      _x(finite(x)),
      _y(finite(y)),
      _scaleX(finite(scaleX)),
      _scaleY(finite(scaleY)),
      _rotation(finite(rotation)),
      _alpha(unitAlpha(alpha)),
      _label(std::move(label)) {}

// Not-a-number never equals itself, so a stored one would make compareAppearence() report its
// field as changed every time.
double Annotation::finite(double value) { return std::isfinite(value) ? value : 0; }

double Annotation::unitAlpha(double value) {
    // Tested for finiteness first, so positive infinity gives 0 and not 1. A value of 1.5 gives 1,
    // and -0.2 gives 0.
    if (!std::isfinite(value) || value < 0) return 0;
    return value > 1 ? 1 : value;
}

void Annotation::setX(double x) { _x = finite(x); }

void Annotation::setY(double y) { _y = finite(y); }

void Annotation::setLabel(std::string_view html) {
    // The cleaned text is compared, not the raw one, so markup that differs only in what the
    // clean-up removes leaves the label untouched.
    std::string cleaned = base::html::HTMLTools::flashHTMLCleanUp(html);
    if (cleaned != _label) _label = std::move(cleaned);
}

// Uses new because the copy constructor is protected and make_unique could not reach it. It builds
// a plain Annotation, so a kind with fields of its own has to override this to keep them.
std::unique_ptr<Annotation> Annotation::copy() const { return std::unique_ptr<Annotation>(new Annotation(*this)); }

// Replaces all seven fields at once: a caller that leaves out the label empties it.
void Annotation::setAppearence(double x, double y, double scaleX, double scaleY, double rotation, double alpha,
                               std::string label) {
    _x = finite(x);
    _y = finite(y);
    _scaleX = finite(scaleX);
    _scaleY = finite(scaleY);
    _rotation = finite(rotation);
    _alpha = unitAlpha(alpha);
    _label = std::move(label);
}

void Annotation::setAppearenceFrom(const Annotation& other) {
    setAppearence(other._x, other._y, other._scaleX, other._scaleY, other._rotation, other._alpha, other._label);
}

// Compares exactly, without a tolerance, and takes the arguments as they are, not passed through
// finite() or unitAlpha(). A record at x 10 with alpha 1, given x 12 and alpha 0.5 and otherwise
// equal values, returns "x", "alpha".
Annotation::PropertyNames Annotation::compareAppearence(double x, double y, double scaleX, double scaleY,
                                                        double rotation, double alpha, std::string_view label) const {
    PropertyNames names;
    if (_x != x) names.push_back(APPEARENCE_X);
    if (_y != y) names.push_back(APPEARENCE_Y);
    if (_scaleX != scaleX) names.push_back(APPEARENCE_SCALEX);
    if (_scaleY != scaleY) names.push_back(APPEARENCE_SCALEY);
    if (_rotation != rotation) names.push_back(APPEARENCE_ROTATION);
    if (_alpha != alpha) names.push_back(APPEARENCE_ALPHA);
    if (_label != label) names.push_back(APPEARENCE_LABEL);
    return names;
}

Annotation::PropertyNames Annotation::compareAppearenceWith(const Annotation& other) const {
    return compareAppearence(other._x, other._y, other._scaleX, other._scaleY, other._rotation, other._alpha,
                             other._label);
}

AnnotationStatus Annotation::setPropertiesFrom(const Annotation&) { return {}; }

// The base has no properties beyond the appearance, so the list of differences is empty.
AnnotationResult<Annotation::PropertyNames> Annotation::comparePropertiesWith(const Annotation&) const {
    return PropertyNames{};
}

AnnotationStatus Annotation::applySettings(const ToolSettings&) { return {}; }

void Annotation::position(AnnotationHolder& holder) const { holder.move(_x, _y); }

void Annotation::scale(AnnotationHolder& holder) const {
    holder.setScaleX(_scaleX);
    holder.setScaleY(_scaleY);
}

void Annotation::rotate(AnnotationHolder& holder) const { holder.setRotation(_rotation); }

void Annotation::setAlpha(AnnotationHolder& holder) const { holder.setAlpha(_alpha); }

// Reads the holder back first, so an unchanged record sets nothing on it. Position and scale go in
// pairs: a holder at (10, 5) for a record at (10, 8) gets one move to (10, 8).
void Annotation::applyAppearence(AnnotationHolder& holder) const {
    if (holder.x() != _x || holder.y() != _y) position(holder);
    if (holder.scaleX() != _scaleX || holder.scaleY() != _scaleY) scale(holder);
    if (holder.rotation() != _rotation) rotate(holder);
    if (holder.alpha() != _alpha) setAlpha(holder);
}

AnnotationStatus Annotation::drawInto(AnnotationHolder&, bool) const { return {}; }

AnnotationStatus Annotation::drawUpdateInto(AnnotationHolder&) const { return {}; }

// Names both kinds, this record's first. It only builds the text; the calling operation returns it
// as its error.
std::string Annotation::kindError(std::string_view operation, const Annotation& other) const {
    return std::string(operation) + ": a record of the kind '" + AnnotationType::toString(_type) +
           "' cannot take one of the kind '" + AnnotationType::toString(other._type) + "'";
}

std::string Annotation::settingsError(std::string_view operation) const {
    return std::string(operation) + ": these are not the tool settings of the kind '" +
           AnnotationType::toString(_type) + "'";
}

// Virtual, so that a kind can answer with a longer description that starts with the base one.
const base::xml::XMLSerializeDescription& Annotation::xmlDescription() const { return baseDescription(); }

const base::xml::XMLSerializeDescription& Annotation::baseDescription() {
    using D = base::xml::XMLSerializeDescription;
    // Built on the first call and shared by all records afterwards. The appearance entries use the
    // same constants as compareAppearence(), so a field has one name in the XML and in a list of
    // changes.
    static const D description("Annotation", {D::property<&Annotation::type>("type"),
                                              D::property<&Annotation::id>("id"),
                                              D::property<&Annotation::x>(APPEARENCE_X),
                                              D::property<&Annotation::y>(APPEARENCE_Y),
                                              D::property<&Annotation::scaleX>(APPEARENCE_SCALEX),
                                              D::property<&Annotation::scaleY>(APPEARENCE_SCALEY),
                                              D::property<&Annotation::rotation>(APPEARENCE_ROTATION),
                                              D::property<&Annotation::alpha>(APPEARENCE_ALPHA),
                                              D::property<&Annotation::label>(APPEARENCE_LABEL)});
    return description;
}

}  // namespace core::sync::module::board
