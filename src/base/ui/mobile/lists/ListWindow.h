#pragma once

#include <memory>
#include <string>

#include "base/ui/windows/Window.h"
#include "platform/events/Subscription.h"
#include "platform/events/Weak.h"
#include "platform/input/KeyboardEvent.h"
#include "platform/input/MouseEvent.h"

namespace base::ui::mobile::lists {

class ListBox;

// The open state of a drop-down choice: a window without a header, kept by its screen's window
// manager after it closes and configured again at the next opening (a screen has one at most).
// While it is open, a press anywhere outside it, or the back key (Escape on a desktop keyboard),
// closes it without a return value; the key then reaches nobody else.
class ListWindow : public windows::Window {
public:
    // Ahead of the other key listeners of the stage.
    static constexpr int kKeyPriority = 1000;

    ListWindow(views::ViewExtended& parentView, const std::string& id, std::shared_ptr<windows::WindowSettings> settings,
               windows::Windows& manager);
    ~ListWindow() override;

    // The box of the current record, or none.
    [[nodiscard]] ListBox* hostList() const { return _hostList.get(); }

    void init(std::shared_ptr<windows::WindowSettings> settings) override;
    void unload() override;

protected:
    virtual void _stagePressHandler(platform::input::MouseEvent& event);
    virtual void _keyHandler(platform::input::KeyboardEvent& event);
    virtual void _closedHandler();

private:
    [[nodiscard]] platform::display::Stage* screenStage() const;
    // Presses on the stage are heard from the first moment a stage is known to unload().
    void followStagePresses();

    platform::events::Weak<ListBox> _hostList;
    platform::events::Subscription _stagePress;
    platform::events::Subscription _arrival;
    platform::events::Subscription _closed;
    platform::events::Subscription _keys;
    platform::events::Subscription _capturedKeys;
};

}  // namespace base::ui::mobile::lists
