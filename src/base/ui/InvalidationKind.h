#pragma once

namespace base::ui {

// What changed in a component before its redraw. While ALL is flagged every kind and every style
// reads as invalid.
enum class InvalidationKind { ALL, SIZE, STYLES, STATE };

}  // namespace base::ui
