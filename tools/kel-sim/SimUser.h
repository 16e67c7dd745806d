#pragma once

#include <cstdint>
#include <string>

#include "kel-sim/Seed.h"
#include "platform/value/Value.h"

namespace kelsim {

// A user of a live session as the media server knows it, whether a real client described it in
// its connect parameters or a scripted participant was made from an account of the seed. It
// gives the user record that the server's calls carry.
struct SimUser {
    std::uint32_t id = 0;
    std::string firstName, lastName, photo, email, title, company;
    std::string gender = "male";
    std::string type = "participant";  // participant, presentateur, animateur
    std::string state = "normal";
    std::string mode = "normal";
    std::string ip = "127.0.0.1";
    bool annotations = false, micro = true, camera = true;
    bool hasMicrophone = true, hasCamera = true, usingPhone = false, usingKel = true;
    // On the telephone: the line's mute and whether the user is speaking.
    bool muted = true, talking = false;
    std::string phoneName, phonePin;
    std::uint32_t clientType = 1;
    // Connection statistics as the server measures them.
    double bwIn = 0, bwOut = 0, pingRtt = 0;

    // From the first connect parameter of a session connection; rights follow the user type.
    [[nodiscard]] static SimUser fromConnect(const platform::Value& description);
    // A participant of the activity made from a seed account (type from its participant entry).
    [[nodiscard]] static SimUser fromAccount(const Seed::Account& account, unsigned participantType);

    [[nodiscard]] bool leads() const { return type != "participant"; }
    // Whether a key names a user type: participant, presentateur, animateur.
    [[nodiscard]] static bool isType(const std::string& key);
    // Whether a name is one of the rights: annotations, micro, camera.
    [[nodiscard]] static bool isRight(const std::string& name);
    // Gives or takes the named right; false for a name that is none of them.
    bool setRight(const std::string& name, bool flag);
    // The rights record of the calls: annotations, micro, camera.
    [[nodiscard]] platform::Value rights() const;
    // The statistics record of the calls: bw_in, bw_out, ping_rtt.
    [[nodiscard]] platform::Value stats() const;
    // The user record of "initAllUsers", "addUser" and "replaceUser".
    [[nodiscard]] platform::Value record() const;
};

}  // namespace kelsim
