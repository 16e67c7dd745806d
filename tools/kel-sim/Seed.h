#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelsim {

// What the simulated back end knows: accounts, single-sign-on tokens, guests, plug-in sites,
// pictures and activities. Read from an XML file whose dates are days relative to the day the
// simulator starts ("day" -3 is three days ago), so the activities always fall around today.
class Seed {
public:
    struct Account {
        std::string id, login, password;  // the password as typed
        std::string firstName, lastName, gender = "2", email, photoId, jobTitle, company, siteId;
        std::string language = "fr-CA";
        bool technical = false;
        bool allowed = true;  // false: the account's kind may not sign in here
    };
    struct SsoToken {
        std::string token, accountId;
    };
    struct Guest {
        std::string id, activityId, firstName, lastName;
    };
    // A site that carries the plug-in, served under its own path prefix.
    struct Site {
        struct User {
            std::string login, password, accountId;
        };
        std::string path;  // prefix under the simulator's address, without slashes
        std::string type = "Moodle";
        bool vintage = false;  // older layout: UApi/GetVersion and UApi/Auth.php
        std::string version = "2.5";
        std::string kelUrl;  // the Kel address it hands out; "{self}" (or empty) is the simulator's
        std::vector<User> users;
    };
    struct Picture {
        std::string id;
        std::uint32_t color = 0x808080;
        unsigned width = 48, height = 48;  // pixels, at most 2048 a side
    };
    struct Participant {
        std::string accountId;
        unsigned type = 1;  // 1 participant, 2 presenter, 3 animator
        std::string phonePin = "-1";
        bool recordEditRights = false, userManageRights = false;
    };
    struct File {
        std::string id;
        unsigned type = 1;  // 1 full video, 2 mobile video, 3 audio
        unsigned duration = 0;
        double size = 0;
        std::string resolution;
        bool downloadable = true;
    };
    struct Record {
        std::string id, title;
        std::time_t date = 0;
        unsigned duration = 0;
        std::vector<File> files;
    };
    struct Activity {
        std::string id, title, description;
        unsigned type = 1;  // 1 normal, 2 permanent, 3 personal, 4 userPlan, 5 advisor
        std::time_t date = 0;
        unsigned duration = 60;
        unsigned audioType = 1;
        unsigned roomType = 1;
        unsigned mode = 1;
        std::optional<std::string> phoneNumbers, roomPin;
        unsigned maxCameras = 4, maxMicrophones = 4;  // published at the same time in its room
        std::string lastUpdate;
        std::string splashImage;
        bool mustWait = false;
        bool guests = false;  // guests may join through an invitation
        bool full = false;    // no seat left
        std::vector<Participant> participants;
        std::vector<Record> records;
    };
    // One step of a scripted live session: `at` seconds after the first client entered the room.
    struct LiveStep {
        double at = 0;
        std::string action;  // join, leave, state, hand, chat, publish, unpublish, control
        std::string account;
        std::string state;   // state: the user state key
        bool up = true;      // hand
        std::string text;    // chat
        // control: a loopback control's name and parameters (the step's other attributes, and
        // its <param name= value=/> children for a name given more than once).
        std::string control;
        std::multimap<std::string, std::string> params;
        // publish: the camera size announced in the "nsv_" slot; 0: the synthetic camera's.
        std::uint32_t width = 0, height = 0;
    };
    // What the scripted participants of one activity do while someone is in its room.
    struct Live {
        std::string activityId;
        // Seconds after which the script starts again from its first step; 0 plays it once.
        double repeat = 0;
        std::vector<LiveStep> steps;
    };
    struct Server {
        std::string version = "5.2.0.0";
        std::string minClientVersion;  // empty: every client version is accepted
        std::string badVersionInfo, badVersionUrl;
        std::string mediaApplication = "kel";
        std::string protocols = "rtmp";
    };

    // Reads a seed; dates are placed relative to `today`. Empty optional and `error` set on failure.
    [[nodiscard]] static std::optional<Seed> parse(const std::string& xml, std::time_t today, std::string* error);
    [[nodiscard]] static std::optional<Seed> load(const std::string& path, std::time_t today, std::string* error);
    // The seed kept with the simulator's sources.
    [[nodiscard]] static std::string defaultPath();
    // The path of an activity's live session under the media server's application.
    [[nodiscard]] static std::string sessionPath(const std::string& activityId) { return "sessions/" + activityId; }

    [[nodiscard]] const Account* account(const std::string& id) const;
    [[nodiscard]] const Activity* activity(const std::string& id) const;
    [[nodiscard]] const Site* site(const std::string& path) const;
    [[nodiscard]] const Picture* picture(const std::string& id) const;
    [[nodiscard]] const Live* live(const std::string& activityId) const;

    Server server;
    std::vector<Account> accounts;
    std::vector<SsoToken> ssoTokens;
    std::vector<Guest> guests;
    std::vector<Site> sites;
    std::vector<Picture> pictures;
    std::vector<Activity> activities;
    std::vector<Live> lives;
};

}  // namespace kelsim
