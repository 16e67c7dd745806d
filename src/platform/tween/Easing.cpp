#include "platform/tween/Easing.h"

#include <cmath>
#include <numbers>

namespace platform::tween {

double ease(Easing easing, double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (easing) {
        case Easing::Linear: return t;
        case Easing::CubicIn: return t * t * t;
        case Easing::CubicOut: {
            double u = t - 1;
            return u * u * u + 1;
        }
        case Easing::CubicInOut: {
            if (t < 0.5) return 4 * t * t * t;
            double u = 2 * t - 2;
            return 0.5 * u * u * u + 1;
        }
        case Easing::ElasticOut: {
            // Amplitude 1, period 0.3 of the duration.
            constexpr double period = 0.3;
            constexpr double s = period / 4;
            return std::pow(2, -10 * t) * std::sin((t - s) * (2 * std::numbers::pi) / period) + 1;
        }
    }
    return t;
}

}  // namespace platform::tween
