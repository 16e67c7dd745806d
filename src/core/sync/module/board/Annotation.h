#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/xml/IXMLDescribed.h"
#include "core/sync/module/board/AnnotationResult.h"

namespace base::xml {
class XMLSerializeDescription;
}

namespace core::sync::module::board {

class AnnotationHolder;
class ToolSettings;

// One mark on a board: its kind, its id, the appearance that every kind shares (position, scale,
// rotation, opacity, label) and, in each kind's class, the properties of its own. A record holds
// no display node: it draws itself into a holder that the board view gives, and applies its
// appearance to it. It compares itself with a newer version of the same mark and reports the
// changed fields by name, so that a view redraws only what changed: each kind has one redraw
// operation per property for that.
//
// A record holds finite numbers only: constructors and setters store not-a-number and the
// infinities as 0 and keep every alpha within 0 to 1, so that the same slot read twice compares
// equal.
class Annotation : public base::xml::IXMLDescribed {
public:
    // Names of changed fields, in a fixed order; each is one of the classes' constants.
    using PropertyNames = std::vector<std::string_view>;

    static constexpr std::string_view APPEARENCE_X = "x";
    static constexpr std::string_view APPEARENCE_Y = "y";
    static constexpr std::string_view APPEARENCE_SCALEX = "scaleX";
    static constexpr std::string_view APPEARENCE_SCALEY = "scaleY";
    static constexpr std::string_view APPEARENCE_ROTATION = "rotation";
    static constexpr std::string_view APPEARENCE_ALPHA = "alpha";
    static constexpr std::string_view APPEARENCE_LABEL = "label";

    Annotation(std::uint32_t type, std::string id, double x, double y, double scaleX, double scaleY, double rotation,
               double alpha, std::string label = {});
    ~Annotation() override = default;
    Annotation& operator=(const Annotation&) = delete;

    // An AnnotationType value.
    [[nodiscard]] std::uint32_t type() const { return _type; }
    [[nodiscard]] const std::string& id() const { return _id; }
    void setId(std::string id) { _id = std::move(id); }
    [[nodiscard]] double x() const { return _x; }
    void setX(double x);
    [[nodiscard]] double y() const { return _y; }
    void setY(double y);
    [[nodiscard]] double scaleX() const { return _scaleX; }
    [[nodiscard]] double scaleY() const { return _scaleY; }
    [[nodiscard]] double rotation() const { return _rotation; }
    [[nodiscard]] double alpha() const { return _alpha; }
    [[nodiscard]] const std::string& label() const { return _label; }
    // Cleans the HTML that text fields write and stores the result when it differs.
    void setLabel(std::string_view html);

    // A new record of the same class with equal fields and points of its own.
    [[nodiscard]] virtual std::unique_ptr<Annotation> copy() const;

    // The seven appearance fields, the label as given (no clean-up).
    void setAppearence(double x, double y, double scaleX, double scaleY, double rotation, double alpha,
                       std::string label = {});
    void setAppearenceFrom(const Annotation& other);
    // The names of the appearance fields whose value differs from the one given, in the order
    // "x", "y", "scaleX", "scaleY", "rotation", "alpha", "label".
    [[nodiscard]] PropertyNames compareAppearence(double x, double y, double scaleX, double scaleY, double rotation,
                                                  double alpha, std::string_view label = {}) const;
    [[nodiscard]] PropertyNames compareAppearenceWith(const Annotation& other) const;

    // The kind's own properties taken from a record of the same kind.
    virtual AnnotationStatus setPropertiesFrom(const Annotation& other);
    // The names of the kind's own properties that differ from another record's, in the kind's
    // fixed order.
    [[nodiscard]] virtual AnnotationResult<PropertyNames> comparePropertiesWith(const Annotation& other) const;
    // Style values taken from the drawing-tool settings of the kind; the geometry stays. Kinds
    // without settings take nothing.
    virtual AnnotationStatus applySettings(const ToolSettings& settings);

    // The holder placed, scaled, turned and faded as the record says.
    void position(AnnotationHolder& holder) const;
    void scale(AnnotationHolder& holder) const;
    void rotate(AnnotationHolder& holder) const;
    void setAlpha(AnnotationHolder& holder) const;
    // Position, scale, rotation and opacity, each only where the holder differs; the label is the
    // container's.
    void applyAppearence(AnnotationHolder& holder) const;
    // The kind's whole figure in place of what the holder showed; `drawing` is not read. An error
    // leaves the holder empty of the figure.
    virtual AnnotationStatus drawInto(AnnotationHolder& holder, bool drawing = false) const;
    // Strokes: the drawn stroke extended to its last point. Other kinds draw nothing.
    virtual AnnotationStatus drawUpdateInto(AnnotationHolder& holder) const;

    // type, id, x, y, scaleX, scaleY, rotation, alpha, label.
    [[nodiscard]] const base::xml::XMLSerializeDescription& xmlDescription() const override;

protected:
    Annotation(const Annotation&) = default;

    [[nodiscard]] static double finite(double value);
    // Finite and within 0 to 1.
    [[nodiscard]] static double unitAlpha(double value);
    void setAlphaValue(double alpha) { _alpha = unitAlpha(alpha); }

    // The other record when it is of this record's kind and class T, else none.
    template <class T>
    [[nodiscard]] const T* sameKind(const Annotation& other) const {
        return other.type() == _type ? dynamic_cast<const T*>(&other) : nullptr;
    }
    // The error of an operation given a record of another kind.
    [[nodiscard]] std::string kindError(std::string_view operation, const Annotation& other) const;
    [[nodiscard]] std::string settingsError(std::string_view operation) const;
    // The appearance's properties, which every kind's description starts with.
    [[nodiscard]] static const base::xml::XMLSerializeDescription& baseDescription();

private:
    std::uint32_t _type;
    std::string _id;
    double _x;
    double _y;
    double _scaleX;
    double _scaleY;
    double _rotation;
    double _alpha;
    std::string _label;
};

}  // namespace core::sync::module::board
