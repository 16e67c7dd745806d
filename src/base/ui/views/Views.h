#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/geom/Size.h"
#include "base/ui/ClassOf.h"
#include "base/ui/KeptNode.h"
#include "base/ui/UISprite.h"
#include "base/ui/views/ScreenContext.h"
#include "base/ui/views/View.h"
#include "base/ui/views/ViewsChanger.h"
#include "platform/display/Shape.h"

namespace base::ui::windows {
class Window;
}

namespace base::ui::views {

// A screen area that shows one screen at a time. It creates the screens from their class,
// reuses the active one or a kept (persistent) one, keeps one step of history, hands each
// change to its changer (the transition) and unloads what it does not keep. Its size is logical,
// at scale 1: the screens lay themselves out from it.
//
// A screen that is dropped is unloaded at once and destroyed on a later turn of the loop, so that
// a screen may leave from inside its own handlers.
//
// Every screen it makes gets its context; a manager made without one hands on the facts only
// (ScreenContext::none()).
class Views : public UISprite {
public:
    // A changer class and its settings (an empty record when none are given).
    explicit Views(std::optional<geom::Size> size = std::nullopt, ViewsChangerClass changer = {},
                   std::shared_ptr<ViewsChangerSettings> changerSettings = nullptr);
    // The same, handing `context` (kept by reference) to its screens.
    explicit Views(const ScreenContext& context, std::optional<geom::Size> size = std::nullopt,
                   ViewsChangerClass changer = {}, std::shared_ptr<ViewsChangerSettings> changerSettings = nullptr);
    ~Views() override;

    // The first manager constructed while none was registered: the application's own.
    [[nodiscard]] static Views* topmostInstance();

    [[nodiscard]] const ScreenContext& context() const { return *_context; }

    // The screen shown; during a slide already the incoming one.
    [[nodiscard]] View* activeView() const { return _activeView; }
    // The id of the screen active before the last change, while that screen is kept.
    [[nodiscard]] const std::optional<std::string>& previousViewID() const { return _previousViewID; }
    [[nodiscard]] ViewsChanger* changer() const { return _changer.get(); }
    [[nodiscard]] bool useChangerForFirstScreen() const { return _useChangerForFirstScreen; }
    void setUseChangerForFirstScreen(bool on) { _useChangerForFirstScreen = on; }
    [[nodiscard]] geom::Size size() const override { return _size; }
    // The rectangle that clips the attached screen and a transition's incoming picture; none once
    // unloaded.
    [[nodiscard]] platform::display::Shape* viewMask() const { return _viewMask; }
    // The window of which this manager is a direct child, or none.
    [[nodiscard]] windows::Window* parentWindow() const;

    using UISprite::setSize;
    // Stores the logical size, redraws the clip and fires "Views.Resized"; each screen then fires
    // "View.Resized" on itself.
    void setSize(double width, double height) override;

    // Shows a screen of the class (and id): see the class comment. Returns the screen now active.
    // Throws what the screen's constructor or init() throws, the manager left as it was (a forced
    // unload asked for is done first).
    View* show(const ViewClass& view, ViewSettingsPtr settings = nullptr, std::optional<std::string> id = std::nullopt,
               bool goingBack = false, bool forceUnload = false, bool allowTransition = true);
    // Shows the previous screen again, going back, when it is still kept; else none.
    View* showPrevious();
    // The first screen that matches, unchanged; else a new one, attached and listed. Throws
    // std::invalid_argument without a class.
    View& add(const ViewClass& view, ViewSettingsPtr settings, std::optional<std::string> id = std::nullopt);
    [[nodiscard]] int getIndex(const ViewClass& view = {}, const std::optional<std::string>& id = std::nullopt) const;
    [[nodiscard]] View* get(const ViewClass& view = {}, const std::optional<std::string>& id = std::nullopt) const;
    // Every screen listed, shown or kept, in creation order.
    [[nodiscard]] std::vector<View*> views() const;
    // Takes a screen off the area: dropped (unloaded) when forced or not persistent, kept
    // otherwise; it gets "View.Deactivated". The changers call it.
    void remove(View& view, bool forceUnload = false);
    // Unloads the screens from the last created to the first (no "View.Deactivated"), then the
    // changer.
    void unload() override;

protected:
    virtual void _drawMask();

private:
    // Attaches the screen on top and clips it.
    void attach(KeptNode<View>& entry);
    [[nodiscard]] KeptNode<View>* entryOf(const View& view);

    const ScreenContext* _context;
    geom::Size _size;
    platform::display::Shape* _viewMask = nullptr;
    std::vector<KeptNode<View>> _views;
    View* _activeView = nullptr;
    std::optional<std::string> _previousViewID;
    std::unique_ptr<ViewsChanger> _changer;
    bool _useChangerForFirstScreen = false;
};

}  // namespace base::ui::views
