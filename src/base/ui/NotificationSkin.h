#pragma once

#include "base/ui/UISprite.h"

namespace base::ui {

// The toolkit's toast skin: a black rectangle at opacity 0.75 with a thin grey outline, drawn
// 100 × 50 and stretched through a grid that keeps the outline's width.
class NotificationSkin : public UISprite {
public:
    NotificationSkin();
};

}  // namespace base::ui
