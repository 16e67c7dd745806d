#pragma once

#include "support/session/SessionShell.h"

namespace kel::test::session {

// Alice in 1008 with the room type, her type there, the audio type and the room's maxima of
// cameras and microphones.
inline SessionShell::Options sessionOf(unsigned roomType, unsigned userType, unsigned audioType,
                                       unsigned maxDevices = 4, Look look = kTablet) {
    SessionShell::Options o;
    o.look = look;
    o.edit = [=](ShellHarness::Setup& setup) {
        setup.editSeed = [=](kelsim::Seed& seed) {
            for (auto& a : seed.activities) {
                if (a.id != "1008") continue;
                a.roomType = roomType;
                a.audioType = audioType;
                a.maxCameras = a.maxMicrophones = maxDevices;
                for (auto& p : a.participants)
                    if (p.accountId == "101") p.type = userType;
            }
        };
    };
    return o;
}

}  // namespace kel::test::session
