#include "kel-sim/Seed.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "kel-sim/PresenterControl.h"

#ifndef KEL_SIM_SEED
#define KEL_SIM_SEED "seed.xml"
#endif

namespace kelsim {

namespace {

std::string text(pugi::xml_node n, const char* name, const char* def = "") {
    pugi::xml_attribute a = n.attribute(name);
    return a ? a.value() : def;
}

unsigned number(pugi::xml_node n, const char* name, unsigned def) {
    pugi::xml_attribute a = n.attribute(name);
    return a ? a.as_uint(def) : def;
}

// A picture's side in pixels: 1 to 2048, 48 when not given.
unsigned side(pugi::xml_node n, const char* name) {
    const unsigned v = number(n, name, 48);
    if (v < 1 || v > 2048) throw std::runtime_error(std::string("<picture> ") + name + " out of range");
    return v;
}

bool flag(pugi::xml_node n, const char* name, bool def = false) {
    pugi::xml_attribute a = n.attribute(name);
    return a ? a.as_bool(def) : def;
}

std::optional<std::string> optionalText(pugi::xml_node n, const char* name) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a) return std::nullopt;
    return std::string(a.value());
}

// "day" days after `today` at "time" (HH:MM), local time.
std::time_t dateOf(pugi::xml_node n, std::time_t today) {
    std::tm tm{};
    localtime_r(&today, &tm);
    int hour = 9, minute = 0;
    std::string t = text(n, "time", "09:00");
    if (std::sscanf(t.c_str(), "%d:%d", &hour, &minute) != 2) throw std::runtime_error("bad time '" + t + "'");
    tm.tm_mday += n.attribute("day").as_int(0);
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = 0;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

template <class T>
const T* find(const std::vector<T>& list, std::string T::*key, const std::string& value) {
    for (const T& item : list) {
        if (item.*key == value) return &item;
    }
    return nullptr;
}

std::string required(pugi::xml_node n, const char* name) {
    pugi::xml_attribute a = n.attribute(name);
    if (!a || !*a.value()) throw std::runtime_error(std::string("<") + n.name() + "> needs " + name);
    return a.value();
}

}  // namespace

std::optional<Seed> Seed::parse(const std::string& xml, std::time_t today, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_string(xml.c_str());
    if (!parsed) {
        if (error) *error = std::string("seed: ") + parsed.description();
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("kelsim");
    if (!root) {
        if (error) *error = "seed: root element <kelsim> missing";
        return std::nullopt;
    }
    Seed seed;
    try {
        if (pugi::xml_node s = root.child("server")) {
            seed.server.version = text(s, "version", seed.server.version.c_str());
            seed.server.minClientVersion = text(s, "minClientVersion");
            seed.server.badVersionInfo = text(s, "badVersionInfo");
            seed.server.badVersionUrl = text(s, "badVersionUrl");
            seed.server.mediaApplication = text(s, "mediaApplication", "kel");
            seed.server.protocols = text(s, "protocols", "rtmp");
        }
        for (pugi::xml_node a : root.children("account")) {
            Account acc;
            acc.id = required(a, "id");
            acc.login = required(a, "login");
            acc.password = text(a, "password");
            acc.firstName = text(a, "firstName");
            acc.lastName = text(a, "lastName");
            acc.gender = text(a, "gender", "2");
            acc.email = text(a, "email");
            acc.photoId = text(a, "photo");
            acc.jobTitle = text(a, "jobTitle");
            acc.company = text(a, "company");
            acc.siteId = text(a, "siteId");
            acc.language = text(a, "language", "fr-CA");
            acc.technical = flag(a, "technical");
            acc.allowed = flag(a, "allowed", true);
            seed.accounts.push_back(std::move(acc));
        }
        for (pugi::xml_node s : root.children("sso")) seed.ssoTokens.push_back({required(s, "token"), required(s, "account")});
        for (pugi::xml_node g : root.children("guest")) {
            seed.guests.push_back({required(g, "id"), required(g, "activity"), text(g, "firstName"), text(g, "lastName")});
        }
        for (pugi::xml_node s : root.children("site")) {
            Site site;
            site.path = required(s, "path");
            site.type = text(s, "type", "Moodle");
            site.vintage = text(s, "layout", "current") == std::string("vintage");
            site.version = text(s, "version", "2.5");
            site.kelUrl = text(s, "kelUrl");
            for (pugi::xml_node u : s.children("user")) {
                site.users.push_back({required(u, "login"), text(u, "password"), required(u, "account")});
            }
            seed.sites.push_back(std::move(site));
        }
        for (pugi::xml_node p : root.children("picture")) {
            Picture pic;
            pic.id = required(p, "id");
            pic.color = static_cast<std::uint32_t>(std::strtoul(text(p, "color", "808080").c_str(), nullptr, 16));
            pic.width = side(p, "width");
            pic.height = side(p, "height");
            seed.pictures.push_back(std::move(pic));
        }
        for (pugi::xml_node a : root.children("activity")) {
            Activity act;
            act.id = required(a, "id");
            act.title = text(a, "title");
            act.description = a.child_value("description");
            act.type = number(a, "type", 1);
            act.date = dateOf(a, today);
            act.duration = number(a, "duration", 60);
            act.audioType = number(a, "audioType", 1);
            act.roomType = number(a, "roomType", 1);
            act.mode = number(a, "mode", 1);
            act.maxCameras = number(a, "maxCameras", 4);
            act.maxMicrophones = number(a, "maxMicrophones", 4);
            act.lastUpdate = text(a, "lastUpdate", "1");
            act.splashImage = text(a, "splashImage");
            act.mustWait = flag(a, "mustWait");
            act.guests = flag(a, "guests");
            act.full = flag(a, "full");
            if (pugi::xml_node ph = a.child("phone")) {
                act.phoneNumbers = optionalText(ph, "numbers");
                act.roomPin = optionalText(ph, "roomPin");
            }
            for (pugi::xml_node p : a.children("participant")) {
                Participant part;
                part.accountId = required(p, "account");
                part.type = number(p, "type", 1);
                part.phonePin = text(p, "pin", "-1");
                part.recordEditRights = flag(p, "recordEditRights");
                part.userManageRights = flag(p, "userManageRights");
                act.participants.push_back(std::move(part));
            }
            for (pugi::xml_node r : a.children("record")) {
                Record rec;
                rec.id = required(r, "id");
                rec.title = text(r, "title");
                rec.date = dateOf(r, today);
                rec.duration = number(r, "duration", 0);
                for (pugi::xml_node f : r.children("file")) {
                    File file;
                    file.id = required(f, "id");
                    file.type = number(f, "type", 1);
                    file.duration = number(f, "duration", rec.duration);
                    file.size = f.attribute("size").as_double(0);
                    file.resolution = text(f, "resolution");
                    file.downloadable = flag(f, "downloadable", true);
                    rec.files.push_back(std::move(file));
                }
                act.records.push_back(std::move(rec));
            }
            seed.activities.push_back(std::move(act));
        }
        for (pugi::xml_node l : root.children("live")) {
            Live live;
            live.activityId = required(l, "activity");
            live.repeat = l.attribute("repeat").as_double(0);
            for (pugi::xml_node st : l.children("step")) {
                LiveStep step;
                step.at = st.attribute("at").as_double(0);
                step.action = required(st, "action");
                if (step.action == "control") {
                    step.control = required(st, "control");
                    for (pugi::xml_attribute a : st.attributes()) {
                        const std::string name = a.name();
                        if (name != "at" && name != "action" && name != "control") step.params.emplace(name, a.value());
                    }
                    for (pugi::xml_node p : st.children("param")) step.params.emplace(required(p, "name"), text(p, "value"));
                    std::string why;
                    if (!parseLoopbackControl(step.control, step.params, &why))
                        throw std::runtime_error("live: step " + step.control + ": " + why);
                    live.steps.push_back(std::move(step));
                    continue;
                }
                step.account = required(st, "account");
                step.state = text(st, "state", "normal");
                step.up = flag(st, "up", true);
                step.text = text(st, "text");
                step.width = st.attribute("width").as_uint(0);
                step.height = st.attribute("height").as_uint(0);
                if (!seed.account(step.account)) throw std::runtime_error("live: no account " + step.account);
                live.steps.push_back(std::move(step));
            }
            if (!seed.activity(live.activityId)) throw std::runtime_error("live: no activity " + live.activityId);
            seed.lives.push_back(std::move(live));
        }
        for (const Activity& act : seed.activities) {
            for (const Participant& p : act.participants) {
                if (!seed.account(p.accountId)) throw std::runtime_error("activity " + act.id + ": no account " + p.accountId);
            }
        }
    } catch (const std::exception& e) {
        if (error) *error = std::string("seed: ") + e.what();
        return std::nullopt;
    }
    return seed;
}

std::optional<Seed> Seed::load(const std::string& path, std::time_t today, std::string* error) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        if (error) *error = "seed: cannot open " + path;
        return std::nullopt;
    }
    std::string data;
    char buf[8192];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
    std::fclose(f);
    return parse(data, today, error);
}

std::string Seed::defaultPath() { return KEL_SIM_SEED; }

const Seed::Account* Seed::account(const std::string& id) const { return find(accounts, &Account::id, id); }

const Seed::Activity* Seed::activity(const std::string& id) const { return find(activities, &Activity::id, id); }

const Seed::Site* Seed::site(const std::string& path) const { return find(sites, &Site::path, path); }

const Seed::Picture* Seed::picture(const std::string& id) const { return find(pictures, &Picture::id, id); }

const Seed::Live* Seed::live(const std::string& activityId) const { return find(lives, &Live::activityId, activityId); }

}  // namespace kelsim
