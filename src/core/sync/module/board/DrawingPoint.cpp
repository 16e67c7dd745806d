/*
 * Holds a pair of coordinates whose constructor and setters pass each value through one finiteness
 * check, so the arithmetic and the text forms start from finite numbers. The plain text, XML node
 * and XML attribute forms all use platform::numberToString, so a coordinate is spelled alike in
 * each.
 */
#include "core/sync/module/board/DrawingPoint.h"

#include <cmath>

#include "base/xml/XMLSerializeDescription.h"
#include "platform/value/Value.h"

namespace core::sync::module::board {

namespace {
double finite(double v) { return std::isfinite(v) ? v : 0; }
}  // namespace

// The subtraction operator builds its result here too, so a difference that overflows to infinity
// becomes 0.
DrawingPoint::DrawingPoint(double x, double y) : _x(finite(x)), _y(finite(y)) {}

void DrawingPoint::setX(double x) { _x = finite(x); }

void DrawingPoint::setY(double y) { _y = finite(y); }

void DrawingPoint::contraint(const base::geom::Rectangle& rect) {
    // The lower bound is tested only when the upper one holds. For a rectangle with x 10 and width
    // 100, 150 becomes 100 and 5 becomes 10.
    if (_x > rect.width) _x = rect.width;
    else if (_x < rect.x) _x = rect.x;
    if (_y > rect.height) _y = rect.height;
    else if (_y < rect.y) _y = rect.y;
}

std::string DrawingPoint::toString() const {
    return "[DrawingPoint " + platform::numberToString(_x) + "," + platform::numberToString(_y) + "]";
}

pugi::xml_node DrawingPoint::getXMLValue(pugi::xml_node parent, const base::xml::XMLSerializeOptions&,
                                         std::string_view nodeName) const {
    pugi::xml_node node = parent.append_child(std::string(nodeName).c_str());
    node.append_attribute("x").set_value(platform::numberToString(_x).c_str());
    node.append_attribute("y").set_value(platform::numberToString(_y).c_str());
    return node;
}

std::string DrawingPoint::getXMLAsAttribute(const base::xml::XMLSerializeOptions& options) const {
    return platform::numberToString(_x) + options.attributeSubSeperator + platform::numberToString(_y);
}

const base::xml::XMLSerializeDescription& DrawingPoint::xmlDescription() const {
    using D = base::xml::XMLSerializeDescription;
    static const D description("DrawingPoint",
                               {D::property<&DrawingPoint::x>("x"), D::property<&DrawingPoint::y>("y")});
    return description;
}

}  // namespace core::sync::module::board
