#pragma once

namespace platform::tween {

// Easing curves over t in [0, 1]; each gives 0 at 0 and 1 at 1.
enum class Easing { Linear, CubicIn, CubicOut, CubicInOut, ElasticOut };

[[nodiscard]] double ease(Easing easing, double t);

}  // namespace platform::tween
