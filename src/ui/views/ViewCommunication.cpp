#include "ui/views/ViewCommunication.h"

#include "IShell.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/TouchSurface.h"
#include "base/ui/Unloadable.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/views/ViewEvent.h"
#include "platform/events/Weak.h"
#include "base/xml/TextsXML.h"
#include "core/Kel.h"
#include "core/sync/KelSync.h"
#include "core/sync/events/KelSyncEvent.h"
#include "core/sync/info/ExitInfo.h"
#include "core/sync/sharedObject/activity/IActivitySO.h"
#include "core/sync/sharedObject/chat/IChatSO.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/AppContext.h"
#include "ui/views/PlainScreen.h"
#include "ui/views/UIModule.h"
#include "ui/views/ViewBackground.h"

namespace ui::views {

namespace {

using platform::display::Sprite;

std::unique_ptr<Sprite> named(const char* name) {
    auto s = std::make_unique<Sprite>();
    s->setName(name);
    return s;
}

}  // namespace

const char* ViewCommunication::layerName(Layer which) {
    static constexpr const char* kNames[kLayers] = {"appSharingLayer", "documentsLayer", "boardLayer", "touchLayer",
                                                    "camerasLayer"};
    return kNames[std::size_t(which)];
}

ViewCommunication::ViewCommunication(base::ui::views::Views& manager, const std::string& id,
                                     base::ui::views::ViewSettingsPtr settings)
    : ViewMobile(manager, id, std::move(settings)) {
    const AppContext& app = AppContext::of(context());
    IShell* shell = &app.shell();
    _sync = app.kel().syncController();
    if (auto* bg = shell->bg()) bg->changeTo(ViewBackground::CONTENT, false);

    // The content layers first, so that everything else lies above them.
    for (std::size_t i = 0; i < kLayers; ++i) _layers[i] = &addChild(named(layerName(Layer(i))));
    _side = &addChild(named("sideColumn"));

    _bar = &addChild(named("topBar"));
    _quitBtn = &_bar->addChild(PlainScreen::cornerButton(shell->texts().getText("views.viewCommunication.quitBtn")));
    _lifetime += _quitBtn->subscribe(base::ui::ButtonEvent::CLICK, [this] {
        AppContext::of(context()).shell().quit(core::sync::info::ExitInfo(core::sync::info::ExitInfo::MANUAL));
    });
    base::ui::mobile::LabelStyle titleStyle = PlainScreen::kStyle.title.sized(kStyle.titleSize);
    titleStyle.multiline = titleStyle.wordWrap = false;
    auto title = base::ui::mobile::makeLabel(titleStyle);
    title->setText(shell->invokeSettings().title);
    _title = &_bar->addChild(std::move(title));

    try {
        _touch = &layer(Layer::Touch)->addChild(std::make_unique<base::ui::TouchSurface>(moduleArea()));
        _touch->setName("touchSurface");
        mountDocuments();
        mountBoard();
        mountCameras();
        mountAppSharing();
        mountSideColumn();
        mountParticipants();
        connectSharedObjects();
    } catch (...) {
        _log.catchError("Initialisation des modules");
    }
    if (_sync) {
        _lifetime += _sync->subscribe(core::sync::events::KelSyncEvent::APP_READY, [this] { connectSharedObjects(); });
    }

    layout();
    _lifetime += subscribe(base::ui::views::ViewEvent::RESIZED, [this] { layout(); });
}

ViewCommunication::~ViewCommunication() = default;

double ViewCommunication::barHeight() const {
    return _quitBtn ? _quitBtn->height() + 2 * kStyle.margin : 0;
}

base::geom::Size ViewCommunication::moduleArea() const {
    return base::geom::Size(width(), std::max(0.0, height() - barHeight()));
}

void ViewCommunication::connectSharedObjects() {
    if (!_sync) return;
    if (auto* so = _sync->activitySO()) so->connect();
    if (auto* so = _sync->chatSO()) so->connect();
}

void ViewCommunication::layout() {
    const double w = width(), bar = barHeight();
    const base::geom::Size area = moduleArea();
    _bar->graphics().clear();
    _bar->graphics().beginFill(kStyle.barColor, kStyle.barAlpha);
    _bar->graphics().drawRect(0, 0, w, bar);
    _bar->graphics().endFill();
    _quitBtn->move(w - _quitBtn->width() - kStyle.margin, kStyle.margin);
    _title->setWidth(w * kStyle.titleRoom);
    _title->move((w - _title->width()) / 2, (bar - _title->height()) / 2);

    for (auto* l : _layers) l->move(0, bar);
    if (_touch) _touch->setSize(area.width(), area.height());
    for (Layer sized : {Layer::AppSharing, Layer::Documents}) {
        Sprite& l = *layer(sized);
        for (std::size_t i = 0; i < l.numChildren(); ++i)
            if (auto* module = dynamic_cast<UIModule*>(&l.getChildAt(i))) module->setSize(area);
    }
    _side->move(std::max(0.0, w - kStyle.sideWidth), bar);
}

void ViewCommunication::unload() {
    if (unloaded()) return;
    // The modules go while the controller they listen to still exists, and before anything of the
    // screen that they might reach.
    _lifetime.release();
    const platform::events::Weak<ViewCommunication> alive(*this);
    for (Layer l : {Layer::Documents, Layer::Touch, Layer::Board, Layer::Cameras, Layer::AppSharing}) {
        if (!base::ui::unloadChildren(*layer(l)) || !alive) return;
        layer(l)->removeChildren();
    }
    if (!base::ui::unloadChildren(*_side) || !alive) return;
    _side->removeChildren();
    _touch = nullptr;
    _sync = nullptr;
    ViewMobile::unload();
}

}  // namespace ui::views
