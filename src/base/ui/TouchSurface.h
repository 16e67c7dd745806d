#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "base/geom/Size.h"
#include "base/ui/TouchSurfaceOffset.h"
#include "base/ui/UISpriteRect.h"
#include "platform/display/Point.h"
#include "platform/input/MouseEvent.h"
#include "platform/events/Subscription.h"
#include "platform/input/TransformGestureEvent.h"

namespace base::ui {

// An invisible rectangle over a content area that turns touches into pan and zoom requests: a
// one-finger drag past 10 pixels, a two-finger pinch (scale kept within minScale..maxScale) and a
// double tap (a second press within doubleTapDelay) stepping through the quick-zoom levels (0:
// fit, else a fixed scale). It moves nothing itself: it keeps one live offset, reports every
// change with a TouchSurfaceEvent carrying it, and the content views write back what they show.
//
// The offset is one object for the surface's whole life: where a gesture takes another value,
// the value is copied into it, so a view may keep a pointer to it.
class TouchSurface : public UISpriteRect {
public:
    static constexpr double kDragThreshold = 10;

    explicit TouchSurface(std::optional<geom::Size> size = std::nullopt);

    [[nodiscard]] double width() const override { return _size.width(); }
    [[nodiscard]] double height() const override { return _size.height(); }
    using UISpriteRect::setSize;
    // The logical size; the rectangle is drawn at that size, at scale 1.
    void setSize(double width, double height) override;

    [[nodiscard]] TouchSurfaceOffset& offset() { return _offset; }
    [[nodiscard]] std::uint32_t doubleTapDelay() const { return _doubleTapDelay; }
    void setDoubleTapDelay(std::uint32_t ms) { _doubleTapDelay = ms; }
    [[nodiscard]] double minScale() const { return _minScale; }
    [[nodiscard]] double maxScale() const { return _maxScale; }
    // Throws std::invalid_argument for a minimum above the maximum.
    void setMinScale(double value);
    void setMaxScale(double value);
    [[nodiscard]] const std::vector<double>& quickZoomLevels() const { return _quickZoomLevels; }
    // Throws std::invalid_argument for an empty list or a level below 0.
    void setQuickZoomLevels(std::vector<double> levels);
    // −1 while the scale lies off the levels.
    [[nodiscard]] int quickZoomLevelIndex() const { return _quickZoomLevelIndex; }
    [[nodiscard]] bool quickZoomAuto() const { return _quickZoomAuto; }

    // Ends a followed press (a drag ends with "end"), ignores zoom steps until a new pinch, and
    // sets the offset to `newOffset`'s values, or back to no pan, scale 1, fitted.
    void reset(std::optional<TouchSurfaceOffset> newOffset = std::nullopt);
    void unload() override;

protected:
    virtual void _gestureHandler(platform::input::TransformGestureEvent& event);
    virtual void _touchHandler(platform::input::MouseEvent& event);

private:
    void moveHandler(platform::input::MouseEvent& event);
    void releaseHandler(platform::input::MouseEvent& event);
    void follow(bool on);
    // Stops following the press; a drag under way ends with "end".
    void abortPress();
    void fire(std::string_view type, std::string_view phase);

    bool _dragging = false;
    bool _pressed = false;
    bool _gesture = false;
    std::uint32_t _doubleTapDelay = 600;
    double _minScale = 0.2;
    double _maxScale = 4;
    int _quickZoomLevelIndex = 0;
    bool _quickZoomAuto = false;
    std::optional<std::int64_t> _lastPress;  // the press that may begin a double tap
    geom::Size _size{100, 100};
    TouchSurfaceOffset _offset;
    platform::display::Point _pressPoint;
    TouchSurfaceOffset _offsetAtPress;
    std::vector<double> _quickZoomLevels{0, 1, 2};
    // Moves and the release of a followed press, on the stage.
    platform::events::Subscription _moves;
    platform::events::Subscription _release;
};

}  // namespace base::ui
