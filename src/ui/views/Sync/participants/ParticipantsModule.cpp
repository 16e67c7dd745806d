/*
 * Builds the participants panel when it first reaches the stage and keeps its parts sized from
 * then on. The background is added before the view stack, so it lies beneath the views. The first
 * view receives the whole session through its settings and works from that. Until the build, a
 * resize is only recorded and an unload has no children to unload.
 */
#include "ui/views/Sync/participants/ParticipantsModule.h"

#include <algorithm>

#include "base/ui/views/ViewsChangerSlide.h"
#include "base/ui/views/ViewsChangerSlideSettings.h"
#include "base/ui/views/ViewsEvent.h"
#include "platform/display/Stage.h"
#include "ui/views/Sync/participants/ParticipantsArtwork.h"
#include "ui/views/Sync/participants/ParticipantsStyle.h"
#include "ui/views/Sync/participants/ViewParticipants.h"
#include "ui/views/Sync/participants/ViewParticipantsSettings.h"

namespace ui::views::Sync::participants {

ParticipantsModule::ParticipantsModule(ParticipantsSession session) : _session(std::move(session)) {
    _addedToStage = subscribe(platform::display::DisplayObject::ADDED_TO_STAGE, [this](platform::events::Event&) {
        // Once per instance: later additions rebuild nothing.
        _addedToStage.reset();
        try {
            build();
        } catch (const std::exception& e) {
            _log.catchError("_addedToStageHandler", e);
        }
    });
}

ParticipantsModule::~ParticipantsModule() = default;

// At y 100 on a stage 768 high this gives 668, and a panel placed below the stage's end gives 0.
// Off the stage it falls back on the recorded height.
double ParticipantsModule::heightToStageBottom() const {
    const auto* s = stage();
    return s ? std::max(0.0, double(s->stageHeight()) - y()) : _size.height();
}

void ParticipantsModule::build() {
    const double h = heightToStageBottom();
    auto background = std::make_unique<ListParticipantsBackground>();
    background->setSize(kWidth, h);
    _background = &addChild(std::move(background));

    const auto& context = _session.context ? *_session.context : base::ui::views::ScreenContext::none();
    auto contents = std::make_unique<base::ui::views::Views>(
        context, base::geom::Size(kWidth, h), base::ui::views::ViewsChangerClass::of<base::ui::views::ViewsChangerSlide>(),
        std::make_shared<base::ui::views::ViewsChangerSlideSettings>(kParticipantsStyle.slideSeconds));
    _contents = &addChild(std::move(contents));
    _lifetime += _contents->subscribe(base::ui::views::ViewsEvent::CHANGED, [](platform::events::Event&) {});
    (void)_contents->show(base::ui::views::ViewClass::of<ViewParticipants>(),
                          std::make_shared<ViewParticipantsSettings>(_session));
}

void ParticipantsModule::setSize(double width, double height) {
    // The base goes first because heightToStageBottom reads the recorded size when there is no
    // stage.
    UIModule::setSize(width, height);
    if (!_contents) return;
    _contents->setSize(width, height);
    _background->setHeight(heightToStageBottom());
}

void ParticipantsModule::unload() {
    if (unloaded()) return;
    // Dropping the listener keeps a later arrival on the stage from building an unloaded panel.
    _addedToStage.reset();
    if (_contents) _contents->unload();
    if (_background) _background->unload();
    UIModule::unload();
    // With the pointers cleared, built() turns false and setSize stops after recording.
    _contents = nullptr;
    _background = nullptr;
}

}  // namespace ui::views::Sync::participants
