/*
 * Gives camera layouts their tile order and size arithmetic. Sorting rearranges the caller's list
 * of pointers by user rank or by reversal; sizing takes the stream's video size, or the fallback
 * when a side is not positive, and fits it into a box.
 */
#include "core/sync/module/streams/CamerasLayout.h"

#include <algorithm>
#include <cmath>

#include "core/sync/module/streams/CameraItem.h"
#include "core/sync/module/streams/StreamUser.h"
#include "core/sync/module/users/EUserType.h"

namespace core::sync::module::streams {

namespace {
using users::EUserType;

// A lower rank goes first. A missing stream or user falls back to the participant type and so gets
// 2, like types other than presenter and animator.
int rank(const CameraItem& item) {
    const StreamUser* s = item.stream();
    const users::IUser* u = s ? s->user() : nullptr;
    const std::uint32_t type = u ? u->type() : EUserType::PARTICIPANT;
    if (type == EUserType::PRESENTER) return 0;
    if (type == EUserType::ANIMATOR) return 1;
    return 2;
}
}  // namespace

std::string_view CamerasLayout::orderName(Order order) {
    return order == Order::SortedByReverse ? SORTED_BY_REVERSE : SORTED_BY_USERTYPE;
}

CamerasLayout::CamerasLayout(std::string type) : _type(std::move(type)) {}

CamerasLayout::Items& CamerasLayout::sortedBy(Items& cameras, Order order) {
    if (order == Order::SortedByReverse) {
        // This reverses the present order, so a second call on the same list restores it.
        std::reverse(cameras.begin(), cameras.end());
        return cameras;
    }
    return sortByUserTypes(cameras);
}

CamerasLayout::Items& CamerasLayout::sortByUserTypes(Items& cameras) {
    // The stable sort keeps tiles of equal rank in place, which stops them from swapping when the
    // layout is sorted again.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const CameraItem* x, const CameraItem* y) { return sortByUserCompare(*x, *y) < 0; });
    return cameras;
}

int CamerasLayout::sortByUserCompare(const CameraItem& x, const CameraItem& y) {
    const int a = rank(x), b = rank(y);
    return a == b ? 0 : a < b ? -1 : 1;
}

base::geom::Size CamerasLayout::computeItemSize(const CameraItem& item, unsigned allowedWidth,
                                                unsigned allowedHeight) const {
    const StreamUser* s = item.stream();
    const base::geom::Size video =
        knownSize(s ? base::geom::Size(s->videoWidth(), s->videoHeight()) : base::geom::Size());
    const double vw = video.width(), vh = video.height();
    // The full height is tried first, then the full width. A 640 by 480 video in a 200 by 100 box
    // gives 133 by 99; in a 100 by 100 box the width 133 is too large, so it gives 100 by 75.
    const double w = std::floor(allowedHeight * vw / vh);
    if (w > allowedWidth) return base::geom::Size(allowedWidth, std::floor(allowedWidth * vh / vw));
    return base::geom::Size(w, std::floor(w * vh / vw));
}

void CamerasLayout::setFallbackSize(const base::geom::Size& size) {
    // Refusing sizes without two positive sides keeps the fallback usable as a divisor in
    // computeItemSize.
    if (size.width() > 0 && size.height() > 0) _fallback = base::geom::Size(size.width(), size.height());
}

base::geom::Size CamerasLayout::knownSize(const base::geom::Size& size) const {
    if (size.width() > 0 && size.height() > 0) return base::geom::Size(size.width(), size.height());
    return base::geom::Size(_fallback.width(), _fallback.height());
}

// Halves go towards positive infinity: 2.5 gives 3 and -2.5 gives -2.
double CamerasLayout::rounded(double value) { return std::floor(value + 0.5); }

}  // namespace core::sync::module::streams
