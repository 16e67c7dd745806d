/*
 * Slides pictures of two screens past each other while the real ones stay out of sight. A request
 * pictures and removes the outgoing screen, then waits on a frame callback; the second frame
 * pictures the incoming screen and starts the tweens. Normal completion, interruption, a vanished
 * screen and unloading mid-change go through one ending routine, which clears pictures, tweens and
 * frame callback before it activates anything.
 */
#include "base/ui/views/ViewsChangerSlide.h"

#include <vector>

#include "base/ui/views/Snapshot.h"
#include "base/ui/views/View.h"
#include "base/ui/views/Views.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/NodeTween.h"
#include "platform/tween/Tweener.h"

namespace base::ui::views {

using platform::tween::NodeTween;
using platform::tween::Tweener;

namespace {
const ViewsChangerSlideSettings& slideDefaults() {
    static const ViewsChangerSlideSettings defaults;
    return defaults;
}
}  // namespace

ViewsChangerSlide::ViewsChangerSlide(Views& views, std::shared_ptr<ViewsChangerSettings> settings)
    : ViewsChanger(views, std::move(settings)) {}

ViewsChangerSlide::~ViewsChangerSlide() = default;

const ViewsChangerSlideSettings& ViewsChangerSlide::mySettings() const {
    const auto* own = dynamic_cast<const ViewsChangerSlideSettings*>(settings().get());
    return own ? *own : slideDefaults();
}

void ViewsChangerSlide::show(View& newView, View* oldView, bool goingBack) {
    platform::events::Weak<View> incoming(&newView), outgoing(oldView);
    _newView = incoming;
    _goingBack = goingBack;
    // Ending the running slide can fire an activation, whose listeners may destroy either screen
    // or unload the changer, so the area and the screens are checked only afterwards.
    if (_changing) _endTransition();
    Views* area = views();
    if (!area || !incoming) return;
    newView.setVisible(false);
    if (outgoing) {
        const geom::Size size = area->size();
        if (!_oldMask) _oldMask = KeptNode(std::make_unique<platform::display::Shape>());
        auto& g = _oldMask->graphics();
        g.clear();
        g.beginFill(0xFF0000);
        g.drawRect(0, 0, size.width(), size.height());
        g.endFill();
        // Pictured before remove() below, which unloads a screen that is not kept.
        _oldSnapshot = KeptNode(takeSnapshot(*oldView, size.width(), size.height()));
        _oldSnapshot.attachTo(*area);
        _oldMask.attachTo(*area);
        _oldSnapshot->setMask(_oldMask.get());
        area->remove(*oldView);
        if (_oldSnapshot) Tweener::get().killTweensOf(*_oldSnapshot);
    }
    _frameCount = 0;
    _frames = platform::runtime::Runtime::get().onFrame([this] { _stageHandler(); });
    _changing = true;
}

void ViewsChangerSlide::_stageHandler() {
    if (++_frameCount < 2) return;
    _frames.cancel();
    Views* area = views();
    View* incoming = _newView.get();
    if (!area || !incoming || incoming->unloaded()) return _endTransition();
    const ViewsChangerSlideSettings& s = mySettings();
    const double width = area->size().width(), height = area->size().height();
    if (_oldSnapshot) {
        // With a width of 800, going forward sends the old picture to -800 and brings the new one
        // from 800 to 0; going back uses 800 and -800 instead.
        std::vector<platform::tween::TweenProperty> leave{NodeTween::property(*_oldSnapshot, "x", _goingBack ? width : -width)};
        if (s.oldFade) leave.push_back(NodeTween::property(*_oldSnapshot, "alpha", 0));
        _oldTween = Tweener::get().to(*_oldSnapshot, s.duration, std::move(leave), {0, s.oldEasing, {}});
    }
    // The area has one clip shape; it passes to the picture here and returns to the screen in
    // _endTransition().
    if (incoming->mask() == area->viewMask()) incoming->setMask(nullptr);
    _newSnapshot = KeptNode(takeSnapshot(*incoming, width, height));
    _newSnapshot.attachTo(*area);
    _newSnapshot->setMask(area->viewMask());
    incoming->setVisible(false);
    Tweener::get().killTweensOf(*_newSnapshot);
    _newSnapshot->setX(_goingBack ? -width : width);
    std::vector<platform::tween::TweenProperty> enter{NodeTween::property(*_newSnapshot, "x", 0)};
    if (s.newFade) {
        _newSnapshot->setAlpha(0);
        enter.push_back(NodeTween::property(*_newSnapshot, "alpha", 1));
    }
    // Only this tween reports its end; both last equally long, so one callback is enough to finish
    // the change.
    _newTween = Tweener::get().to(*_newSnapshot, s.duration, std::move(enter), {0, s.newEasing, [this] { _endTransition(); }});
}

void ViewsChangerSlide::drop(KeptNode<platform::display::Sprite>& snapshot) {
    if (!snapshot) return;
    Tweener::get().killTweensOf(*snapshot);
    snapshot->setMask(nullptr);
    freeSnapshot(*snapshot);
    (void)snapshot.release();
}

void ViewsChangerSlide::_endTransition() {
    _changing = false;
    _frames.cancel();
    _newTween.cancel();
    _oldTween.cancel();
    // Read before drop() empties the holder. Without a new picture the slide never began, so
    // nothing is activated below.
    const bool slid = static_cast<bool>(_newSnapshot);
    drop(_newSnapshot);
    drop(_oldSnapshot);
    _oldMask.detach();
    // Everything is in place before a listener of the activation may ask for another change.
    Views* area = views();
    View* shown = area ? area->activeView() : nullptr;
    if (!slid || !shown || shown->unloaded()) return;
    shown->setVisible(true);
    shown->setMask(area->viewMask());
    if (shown->active()) return;  // activated already by a change made during the slide
    ViewEvent activated(ViewEvent::ACTIVATED);
    (void)shown->fire(activated);
}

void ViewsChangerSlide::unload() {
    // Must run before the base clears the manager pointer, through which the ending reaches the
    // active screen and its clip.
    if (_changing) _endTransition();
    ViewsChanger::unload();
}

}  // namespace base::ui::views
