#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/geom/Size.h"

namespace core::sync::module::streams {

class CameraItem;

// The base of the camera tile layouts: a layout kind, the orders in which tiles can be laid out
// and an aspect-fit size rule. The orders are an enumeration, so that no unknown name can reach
// a layout; their names stay those of the system.
//
// A tile whose size is not known yet (a stream that announced 0 by 0) is measured by the
// fallback aspect: the media profile's first resolution as the strip sets it, else 4:3.
class CamerasLayout {
public:
    enum class Order { SortedByReverse, SortedByUserType };
    static constexpr std::string_view SORTED_BY_REVERSE = "Sorted_By_Reverse";
    static constexpr std::string_view SORTED_BY_USERTYPE = "Sorted_By_UserType";
    [[nodiscard]] static std::string_view orderName(Order order);

    using Items = std::vector<CameraItem*>;

    explicit CamerasLayout(std::string type);
    virtual ~CamerasLayout() = default;

    [[nodiscard]] const std::string& type() const { return _type; }

    // The given list itself, reordered in place.
    static Items& sortedBy(Items& cameras, Order order);
    // Presenters first, then animators, then the others (a tile whose user left counts as a
    // participant); equal types keep their order.
    static Items& sortByUserTypes(Items& cameras);
    // −1 when x goes first, 1 when y does, 0 for equal ranks.
    [[nodiscard]] static int sortByUserCompare(const CameraItem& x, const CameraItem& y);

    // The tile's stream video size fitted into the box in whole pixels.
    [[nodiscard]] base::geom::Size computeItemSize(const CameraItem& item, unsigned allowedWidth,
                                                   unsigned allowedHeight) const;

    // The aspect used for sizes of 0; one of 0 is ignored.
    void setFallbackSize(const base::geom::Size& size);
    // The size itself when both sides are positive, else the fallback.
    [[nodiscard]] base::geom::Size knownSize(const base::geom::Size& size) const;

    // Nearest whole number, halves up.
    [[nodiscard]] static double rounded(double value);

private:
    std::string _type;
    base::geom::Size _fallback{4, 3};
};

}  // namespace core::sync::module::streams
