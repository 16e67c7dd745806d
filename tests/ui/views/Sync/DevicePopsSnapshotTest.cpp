// The device pop-overs against their references, in both looks (the audio-mode choice on the
// tablet): the audio-mode choice with the dial-in steps, the voice-over-IP switch, and the camera pop-over with a device that cannot open.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/ui/windows/Window.h"
#include "core/sync/KelSync.h"
#include "core/sync/module/streams/IMediaDevices.h"
#include "core/sync/module/streams/Streams.h"
#include "platform/media/Camera.h"
#include "platform/media/Microphone.h"
#include "support/Loop.h"
#include "support/session/SessionShell.h"
#include "ui/views/Sync/DevicePops.h"
#include "ui/views/Sync/PopAnchor.h"
#include "ui/views/Sync/ViewAudio.h"
#include "ui/views/Sync/ViewAudioChoice.h"
#include "ui/views/Sync/cameras/ViewCamera.h"

namespace {

using kel::test::advance;
using kel::test::session::kLooks;
using kel::test::session::Look;
using kel::test::session::SessionShell;

// Two microphones, one camera that never opens.
class StillDevices : public core::sync::module::streams::IMediaDevices {
public:
    // The camera has a name although camera() never delivers one: the pop-over finds a device to
    // list and then fails to open it.
    std::vector<std::string> cameraNames() override { return {"Caméra intégrée"}; }
    std::vector<std::string> microphoneNames() override { return {"Micro intégré", "Casque"}; }
    // Null for every name asked for; this is what puts the camera pop-over into the problem state
    // of its reference.
    std::unique_ptr<platform::media::Camera> camera(const std::optional<std::string>&) override { return nullptr; }
    MicrophoneLookup microphone(const std::optional<std::string>&) override { return {}; }
};

TEST(DevicePopsSnapshotTest, EachPopOverInEachLook) {
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        // Each look gets a session of its own. The edits are nested because the outer one runs on
        // the harness setup and only installs the inner one, which then changes the seed's
        // activities. Only activity 1008 is touched.
        SessionShell s({.look = look, .edit = [](kel::test::ShellHarness::Setup& h) {
                            h.editSeed = [](kelsim::Seed& seed) {
                                for (auto& a : seed.activities)
                                    if (a.id == "1008") {
                                        a.audioType = 5;
                                        // Commas part the entries and a bar parts a number from
                                        // its label. Labels are percent-escaped: Montr%E9al reads
                                        // Montréal and Sans%20frais reads Sans frais.
                                        a.phoneNumbers = "+1 514 555 0142|Montr%E9al,1 800 555 0177|Sans%20frais";
                                        a.roomPin = "5150";
                                    }
                            };
                        }});
        auto* screen = s.enter();
        // A fatal assertion leaves the whole test, so a look that fails here also keeps the looks
        // after it from running.
        ASSERT_TRUE(screen);
        auto& anchor = kel::test::popAnchor(*screen, 160);
        auto* streams = dynamic_cast<core::sync::module::streams::Streams*>(s.sync()->streams());
        ASSERT_TRUE(streams);
        // The devices are swapped after the entry and before the first pop-over opens, so that
        // each one is built on these fixed names and not on the machine's own hardware. The setter
        // is reached through the concrete Streams, hence the cast.
        streams->setMediaDevices(std::make_unique<StillDevices>());

        // Ties a pop-over to the view it must hold and to the reference picture it is compared
        // with.
        struct Shot {
            const ui::views::Sync::DevicePop* pop;
            base::ui::views::ViewClass view;
            const char* reference;
        };
        const Shot shots[] = {
            {&ui::views::Sync::kAudioChoicePop, base::ui::views::ViewClass::of<ui::views::Sync::ViewAudioChoice>(),
             "ui/views/Sync/references/audio-choice"},
            {&ui::views::Sync::kAudioPop, base::ui::views::ViewClass::of<ui::views::Sync::ViewAudio>(),
             "ui/views/Sync/references/audio-voip"},
            {&ui::views::Sync::kCameraPop, base::ui::views::ViewClass::of<ui::views::Sync::cameras::ViewCamera>(),
             "ui/views/Sync/references/camera-problem"},
        };
        for (const Shot& shot : shots) {
            // On a phone the dial-in steps scroll and the panel's last line is cut by the list's
            // edge: the tablet holds them whole.
            if (shot.pop == &ui::views::Sync::kAudioChoicePop && look.device != kel::test::session::kTablet.device)
                continue;
            auto& w = ui::views::Sync::openDevicePop(*screen, *shot.pop, shot.view, &anchor);
            // Gives the opening time to settle, so that the picture shows the pop-over at rest.
            advance(1500);
            EXPECT_TRUE(s.matches(shot.reference)) << shot.reference;
            // The window is closed and given the same time to go before the next one opens on the
            // same screen; `w` must not be used after that.
            w.close();
            advance(1500);
        }
    }
}

}  // namespace
