#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>

namespace base::geom {

// A width and a height at a scale. The stored values are those at the current scale; the full
// values are the stored ones divided by the scale, and every rescaling starts from them, so
// repeated fitting never compounds. An optional minimum raises the width and height that the
// setters receive (compared as stored, without converting between scales).
class Size {
public:
    explicit Size(double width = 0, double height = 0, double scale = 1, std::optional<Size> minSize = std::nullopt);
    Size(const Size& other);
    Size& operator=(const Size& other);
    Size(Size&&) noexcept = default;
    Size& operator=(Size&&) noexcept = default;
    virtual ~Size() = default;

    [[nodiscard]] double width() const { return _width; }
    void setWidth(double width);
    [[nodiscard]] double height() const { return _height; }
    void setHeight(double height);
    // The scale is a plain field: setting it changes nothing else.
    double scale = 1;

    [[nodiscard]] const Size* minSize() const { return _minSize.get(); }
    // Raises the current width and height to the new minimum; none removes it.
    void setMinSize(std::optional<Size> minSize);

    [[nodiscard]] double fullWidth() const { return _width / scale; }
    [[nodiscard]] double fullHeight() const { return _height / scale; }
    [[nodiscard]] Size fullSize() const { return Size(fullWidth(), fullHeight(), 1); }
    [[nodiscard]] bool isHorizontal() const { return _width >= _height; }
    [[nodiscard]] bool isVertical() const { return _height > _width; }
    [[nodiscard]] double aspectRatio() const { return _width / _height; }

    void set(double width = 0, double height = 0, double scale = 1);
    void scaleTo(double scale);
    // Uniform scaling of the full size to fit inside the target's stored size, the scale clamped
    // to [minScale, maxScale]. A size that cannot be scaled (empty, or a target that gives no
    // finite scale above 0) is left as it is.
    void fitIn(const Size& target, double maxScale = std::numeric_limits<double>::infinity(), double minScale = 0.01);
    // Uniform scaling of the full size to cover the target's stored size.
    void fillIn(const Size& target);
    // Without the minimum; with resetScale, at scale 1.
    [[nodiscard]] Size copy(bool resetScale = false) const;

    // "[320x240@50%]".
    [[nodiscard]] virtual std::string toString() const;

private:
    void applyScale(double s);

    double _width = 0;
    double _height = 0;
    std::unique_ptr<Size> _minSize;
};

}  // namespace base::geom
