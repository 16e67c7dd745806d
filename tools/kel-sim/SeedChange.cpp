#include "kel-sim/SeedChange.h"

#include <atomic>
#include <cstdlib>
#include <sstream>

#include "kel-sim/SimText.h"

namespace kelsim {

namespace {

std::atomic<unsigned> revisions{0};

// A stamp that no earlier answer carried.
std::string newStamp() { return SimText::localDateTime(std::time(nullptr)) + ".r" + std::to_string(++revisions); }

Seed::Activity* findActivity(Seed& seed, const std::string& id) {
    for (Seed::Activity& a : seed.activities)
        if (a.id == id) return &a;
    return nullptr;
}

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

std::optional<std::string> param(const std::multimap<std::string, std::string>& params, const char* name) {
    auto it = params.find(name);
    if (it == params.end()) return std::nullopt;
    return it->second;
}

std::optional<unsigned> number(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    char* end = nullptr;
    unsigned long v = std::strtoul(text->c_str(), &end, 10);
    if (*end != '\0') return std::nullopt;
    return static_cast<unsigned>(v);
}

}  // namespace

SeedChange SeedChange::addActivity(Seed::Activity activity) {
    SeedChange c;
    c.kind = Kind::AddActivity;
    c.activityId = activity.id;
    c.activity = std::move(activity);
    return c;
}

SeedChange SeedChange::updateActivity(std::string activityId) {
    SeedChange c;
    c.kind = Kind::UpdateActivity;
    c.activityId = std::move(activityId);
    return c;
}

SeedChange SeedChange::removeAccess(std::string activityId, std::string accountId) {
    SeedChange c;
    c.kind = Kind::RemoveAccess;
    c.activityId = std::move(activityId);
    c.participant.accountId = std::move(accountId);
    return c;
}

SeedChange SeedChange::addParticipant(std::string activityId, Seed::Participant participant) {
    SeedChange c;
    c.kind = Kind::AddParticipant;
    c.activityId = std::move(activityId);
    c.participant = std::move(participant);
    return c;
}

SeedChange SeedChange::addRecording(std::string activityId, Seed::Record record) {
    SeedChange c;
    c.kind = Kind::AddRecording;
    c.activityId = std::move(activityId);
    c.record = std::move(record);
    return c;
}

bool SeedChange::apply(Seed& seed, std::string* error) const {
    if (kind == Kind::AddActivity) {
        if (activity.id.empty() || findActivity(seed, activity.id)) return fail(error, "activity id taken: " + activity.id);
        for (const Seed::Participant& p : activity.participants)
            if (!seed.account(p.accountId)) return fail(error, "no account " + p.accountId);
        seed.activities.push_back(activity);
        if (seed.activities.back().lastUpdate.empty()) seed.activities.back().lastUpdate = newStamp();
        return true;
    }
    Seed::Activity* a = findActivity(seed, activityId);
    if (!a) return fail(error, "no activity " + activityId);
    switch (kind) {
    case Kind::AddActivity:
        break;
    case Kind::UpdateActivity:
        if (title) a->title = *title;
        if (description) a->description = *description;
        if (date) a->date = *date;
        if (duration) a->duration = *duration;
        if (type) a->type = *type;
        break;
    case Kind::RemoveAccess: {
        auto& list = a->participants;
        const std::size_t before = list.size();
        std::erase_if(list, [&](const Seed::Participant& p) { return p.accountId == participant.accountId; });
        if (list.size() == before) return fail(error, "account " + participant.accountId + " has no access to " + a->id);
        break;
    }
    case Kind::AddParticipant:
        if (!seed.account(participant.accountId)) return fail(error, "no account " + participant.accountId);
        for (const Seed::Participant& p : a->participants)
            if (p.accountId == participant.accountId) return fail(error, "already a participant: " + p.accountId);
        a->participants.push_back(participant);
        break;
    case Kind::AddRecording:
        for (const Seed::Record& r : a->records)
            if (r.id == record.id) return fail(error, "recording id taken: " + r.id);
        a->records.push_back(record);
        break;
    }
    a->lastUpdate = newStamp();
    return true;
}

std::optional<SeedChange> SeedChange::fromParams(const std::multimap<std::string, std::string>& params,
                                                 std::string* error) {
    auto bad = [&](const std::string& why) -> std::optional<SeedChange> {
        if (error) *error = why;
        return std::nullopt;
    };
    const std::string what = param(params, "what").value_or("");
    const std::string activity = param(params, "activity").value_or("");
    if (activity.empty()) return bad("activity missing");
    std::optional<std::time_t> date;
    if (auto text = param(params, "date")) {
        date = SimText::parseLocalDate(*text);
        if (*date < 0) return bad("bad date " + *text);
    }
    const std::optional<unsigned> type = number(param(params, "type"));
    const std::optional<unsigned> duration = number(param(params, "duration"));

    if (what == "addActivity") {
        Seed::Activity a;
        a.id = activity;
        a.title = param(params, "title").value_or(activity);
        a.description = param(params, "description").value_or("");
        a.type = type.value_or(1);
        a.date = date.value_or(std::time(nullptr));
        a.duration = duration.value_or(60);
        if (auto account = param(params, "account")) a.participants.push_back({*account});
        return addActivity(std::move(a));
    }
    if (what == "updateActivity") {
        SeedChange c = updateActivity(activity);
        c.title = param(params, "title");
        c.description = param(params, "description");
        c.date = date;
        c.duration = duration;
        c.type = type;
        return c;
    }
    const std::string account = param(params, "account").value_or("");
    if (what == "removeAccess" || what == "addParticipant") {
        if (account.empty()) return bad("account missing");
        if (what == "removeAccess") return removeAccess(activity, account);
        Seed::Participant p;
        p.accountId = account;
        p.type = type.value_or(1);
        return addParticipant(activity, std::move(p));
    }
    if (what == "addRecording") {
        Seed::Record r;
        r.id = param(params, "record").value_or("");
        if (r.id.empty()) return bad("record missing");
        r.title = param(params, "title").value_or(r.id);
        r.date = date.value_or(std::time(nullptr));
        r.duration = duration.value_or(0);
        std::stringstream files(param(params, "files").value_or(""));
        for (std::string item; std::getline(files, item, ',');) {
            Seed::File f;
            std::stringstream parts(item);
            std::string fileType, size;
            std::getline(parts, f.id, ':');
            std::getline(parts, fileType, ':');
            std::getline(parts, size, ':');
            if (f.id.empty()) return bad("bad file " + item);
            f.type = number(fileType).value_or(1);
            f.size = std::atof(size.c_str());
            f.duration = r.duration;
            r.files.push_back(std::move(f));
        }
        return addRecording(activity, std::move(r));
    }
    return bad("unknown change '" + what + "'");
}

}  // namespace kelsim
