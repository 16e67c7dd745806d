#pragma once

#include <string>
#include <string_view>

#include "base/geom/Rectangle.h"
#include "base/xml/IXMLDescribed.h"
#include "base/xml/IXMLSerializable.h"
#include "platform/display/Point.h"

namespace core::sync::module::board {

// A point of a drawing in board units, in which strokes and lines keep their coordinates. It
// holds finite numbers only: not-a-number and the infinities are stored as 0. The serializer
// writes it as "x,y".
class DrawingPoint : public base::xml::IXMLSerializable, public base::xml::IXMLDescribed {
public:
    DrawingPoint() = default;
    DrawingPoint(double x, double y);

    [[nodiscard]] static DrawingPoint fromPoint(const platform::display::Point& point) { return {point.x, point.y}; }
    [[nodiscard]] DrawingPoint clone() const { return *this; }

    [[nodiscard]] double x() const { return _x; }
    [[nodiscard]] double y() const { return _y; }
    void setX(double x);
    void setY(double y);

    // Clamps the point into the rectangle. The upper bounds are the width and height themselves,
    // not the rectangle's right and bottom edges.
    void contraint(const base::geom::Rectangle& rect);

    // "[DrawingPoint 3,4.5]".
    [[nodiscard]] std::string toString() const;

    pugi::xml_node getXMLValue(pugi::xml_node parent, const base::xml::XMLSerializeOptions& options,
                               std::string_view nodeName) const override;
    pugi::xml_node getXMLValue(pugi::xml_node parent, const base::xml::XMLSerializeOptions& options) const {
        return getXMLValue(parent, options, "Point");
    }
    [[nodiscard]] std::string getXMLAsAttribute(const base::xml::XMLSerializeOptions& options) const override;
    [[nodiscard]] bool isXMLAttributeConvertible() const override { return true; }
    [[nodiscard]] const base::xml::XMLSerializeDescription& xmlDescription() const override;

    friend bool operator==(const DrawingPoint& a, const DrawingPoint& b) { return a._x == b._x && a._y == b._y; }
    friend DrawingPoint operator-(const DrawingPoint& a, const DrawingPoint& b) { return {a._x - b._x, a._y - b._y}; }

private:
    double _x = 0;
    double _y = 0;
};

}  // namespace core::sync::module::board
