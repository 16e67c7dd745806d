#pragma once

#include <memory>

#include "base/ui/KeptNode.h"
#include "base/ui/views/ViewsChanger.h"
#include "base/ui/views/ViewsChangerSlideSettings.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/events/Weak.h"
#include "platform/runtime/Handle.h"

namespace base::ui::views {

// The horizontal slide: the outgoing screen is pictured at the request and removed; two frames
// later its picture leaves sideways (fading out by default) while a picture of the incoming
// screen, hidden all along, slides in; when that slide ends the pictures go (their pixels freed)
// and the incoming screen shows and is activated. Going back reverses the direction.
//
// A new request ends the running one at once. A change the manager made without transition in
// the meantime is not undone: the end shows the then active screen, activating it only when it
// is not active already, so that each show activates a screen once.
class ViewsChangerSlide : public ViewsChanger {
public:
    // A record of another kind than ViewsChangerSlideSettings slides with the slide's defaults.
    ViewsChangerSlide(Views& views, std::shared_ptr<ViewsChangerSettings> settings);
    ~ViewsChangerSlide() override;

    [[nodiscard]] const ViewsChangerSlideSettings& mySettings() const;

    void show(View& newView, View* oldView = nullptr, bool goingBack = false) override;
    void unload() override;

    // The pictures under way (none between transitions).
    [[nodiscard]] platform::display::Sprite* newSnapshot() const { return _newSnapshot.get(); }
    [[nodiscard]] platform::display::Sprite* oldSnapshot() const { return _oldSnapshot.get(); }

protected:
    virtual void _stageHandler();
    virtual void _endTransition();

private:
    // Cancels its tweens, takes its clip off and frees its pixels.
    static void drop(KeptNode<platform::display::Sprite>& snapshot);

    KeptNode<platform::display::Sprite> _newSnapshot;
    KeptNode<platform::display::Sprite> _oldSnapshot;
    KeptNode<platform::display::Shape> _oldMask;
    bool _goingBack = false;
    platform::events::Weak<View> _newView;
    unsigned _frameCount = 0;
    platform::runtime::Handle _frames;
    platform::runtime::Handle _newTween;
    platform::runtime::Handle _oldTween;
};

}  // namespace base::ui::views
