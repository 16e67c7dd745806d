#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/events/Events.h"
#include "base/ui/UISpriteRect.h"
#include "base/ui/UiFixture.h"
#include "base/ui/views/ViewExtended.h"
#include "base/ui/views/ViewEvent.h"
#include "base/ui/views/Views.h"
#include "base/ui/views/ViewsEvent.h"

namespace kel::test {

// Where the probes write.
inline std::vector<std::string>* probeLog = nullptr;

// A screen that writes what happens to it into the test's log, under its one-letter name: its
// init() ("A.init", after construction too) and its screen events, heard through the listener
// registry as the application's screens hear them, so that its unload silences it.
template <char Name, class Base = base::ui::views::View>
class Probe : public Base {
public:
    Probe(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings)
        : Base(manager, id, std::move(settings)) {
        using base::ui::views::ViewEvent;
        for (std::string_view type : {ViewEvent::ACTIVATED, ViewEvent::DEACTIVATED, ViewEvent::UNLOADED,
                                      ViewEvent::LOCKED, ViewEvent::UNLOCKED})
            base::events::Events::addListener(
                this, type,
                platform::events::Listener::of(this, type.data(), [this](platform::events::Event& e) { write(e.type()); }));
        this->init(this->settings());
    }
    void init(base::ui::views::ViewSettingsPtr settings) override {
        Base::init(std::move(settings));
        if (this->constructed()) write("init");
    }
    void setPersistent(bool on) { this->_persistent = on; }
    void write(const std::string& what) {
        if (probeLog) probeLog->push_back(std::string(1, Name) + "." + what);
    }
};

using ScreenA = Probe<'A'>;
// A screen with windows, kept when left.
class Host : public Probe<'S', base::ui::views::ViewExtended> {
public:
    Host(base::ui::views::Views& manager, const std::string& id, base::ui::views::ViewSettingsPtr settings)
        : Probe(manager, id, std::move(settings)) {
        _persistent = true;
    }
};
using ScreenB = Probe<'B'>;
using ScreenC = Probe<'C'>;

// Skins of one colour, stretched to their size.
template <std::uint32_t Color>
class Skin : public base::ui::UISpriteRect {
public:
    Skin() : UISpriteRect(Color) {}
};
using BodySkin = Skin<0xE8ECF0>;
using HeaderSkin = Skin<0x2D4F73>;

template <class T>
base::ui::views::ViewClass classOf() {
    return base::ui::views::ViewClass::of<T>();
}

// A stage of 400 × 300 with a screen area over it, unloaded at the end, and the log the probes
// and watch() write to.
class ScreenFixture : public UiFixture {
protected:
    ScreenFixture() { probeLog = &log; }
    ~ScreenFixture() override {
        probeLog = nullptr;
        for (auto* area : _areas) area->unload();
        advance(1);  // what was dropped is destroyed
    }
    // Exactly `n` frames of the runtime (the clock moves a millisecond at a time).
    static void nextFrames(int n = 1) {
        auto& rt = platform::runtime::Runtime::get();
        for (int i = 0; i < n; ++i) {
            const auto at = rt.frameCount();
            for (int ms = 0; ms < 100 && rt.frameCount() == at; ++ms) advance(1);
        }
    }
    // A manager on the stage, of the stage's size.
    base::ui::views::Views& area(base::ui::views::ViewsChangerClass changer = {},
                                 std::shared_ptr<base::ui::views::ViewsChangerSettings> settings = nullptr) {
        return area(base::ui::views::ScreenContext::none(), std::move(changer), std::move(settings));
    }
    // The same, handing its screens `context`.
    base::ui::views::Views& area(const base::ui::views::ScreenContext& context,
                                 base::ui::views::ViewsChangerClass changer = {},
                                 std::shared_ptr<base::ui::views::ViewsChangerSettings> settings = nullptr) {
        auto& v = stage.addChild(std::make_unique<base::ui::views::Views>(context, base::geom::Size(400, 300),
                                                                         std::move(changer), std::move(settings)));
        _areas.push_back(&v);
        return v;
    }

    // A screen with windows shown in a new area, its window manager made with the opener.
    Host& host(base::ui::windows::WindowOpenerClass opener = {},
               std::shared_ptr<base::ui::windows::WindowOpenerSettings> settings = nullptr) {
        auto& h = static_cast<Host&>(*area().show(classOf<Host>()));
        h.initWindows(std::move(opener), std::move(settings));
        takeLog();
        return h;
    }

private:
    std::vector<base::ui::views::Views*> _areas;
};

}  // namespace kel::test
