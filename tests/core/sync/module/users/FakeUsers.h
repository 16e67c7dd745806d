#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/sync/module/users/EUserType.h"
#include "core/sync/module/users/IUsers.h"
#include "core/sync/module/users/UsersEvent.h"

namespace kel::test {

// A users model that keeps its records in memory, filters on "roomID" and reports like the real
// one: a filter change fires "Users.Added" with the records that entered the filtered list.
class FakeUsers : public core::sync::module::users::IUsers {
public:
    struct Record : core::sync::module::users::IUser {
        std::uint32_t userID = 0;
        std::uint32_t userType = core::sync::module::users::EUserType::PARTICIPANT;
        std::uint32_t room = 0;
        std::optional<bool> annotations, microphone, camera;
        [[nodiscard]] std::uint32_t id() const override { return userID; }
        [[nodiscard]] std::uint32_t type() const override { return userType; }
    };

    explicit FakeUsers(std::uint32_t myUserID, std::uint32_t myType = core::sync::module::users::EUserType::PARTICIPANT) {
        addSilently(myUserID, myType);
        _myUserID = myUserID;
    }

    // Appends a record without reporting it (as records given to the constructor).
    Record& addSilently(std::uint32_t id, std::uint32_t type = core::sync::module::users::EUserType::PARTICIPANT,
                        std::uint32_t room = 0) {
        auto r = std::make_unique<Record>();
        r->userID = id;
        r->userType = type;
        r->room = room;
        _records.push_back(std::move(r));
        return *_records.back();
    }
    // A user joining: reported in "Users.Added" when it passes the filter.
    void join(std::uint32_t id, std::uint32_t type = core::sync::module::users::EUserType::PARTICIPANT,
              std::uint32_t room = 0) {
        auto& r = addSilently(id, type, room);
        if (passes(r)) fireAdded({&r});
    }

    [[nodiscard]] Record* record(std::uint32_t id) const {
        for (const auto& r : _records)
            if (r->userID == id) return r.get();
        return nullptr;
    }
    // The ids of the filtered list.
    [[nodiscard]] std::vector<std::uint32_t> visible() const {
        std::vector<std::uint32_t> out;
        for (const auto& r : _records)
            if (passes(*r)) out.push_back(r->userID);
        return out;
    }

    [[nodiscard]] const core::sync::module::users::IUser* myUser() const override { return record(_myUserID); }
    [[nodiscard]] std::vector<const core::sync::module::users::IUser*> all() const override {
        std::vector<const core::sync::module::users::IUser*> out;
        for (const auto& r : _records) out.push_back(r.get());
        return out;
    }
    [[nodiscard]] const core::sync::module::users::IUser* get(std::uint32_t id, bool useFilters) const override {
        auto* r = record(id);
        return r && (!useFilters || passes(*r)) ? r : nullptr;
    }
    void setFilter(const core::sync::module::users::UsersFilter& filter) override {
        const auto before = visible();
        _roomFilter = filter.value.toUint32();
        rebuilt(before);
    }
    void removeFilter(const core::sync::module::users::UsersFilter&) override {
        if (!_roomFilter) return;
        const auto before = visible();
        _roomFilter.reset();
        rebuilt(before);
    }
    void unload() override {
        ++unloads;
        _records.clear();
    }
    [[nodiscard]] std::uint32_t roomID(std::uint32_t id) const override {
        auto* r = record(id);
        return r ? r->room : 0;
    }
    void updateRoom(std::uint32_t id, std::uint32_t room, std::uint32_t newType) override {
        if (auto* r = record(id)) {
            r->room = room;
            if (newType != 0 && newType != r->userType) r->userType = newType;
        }
    }
    void setType(std::uint32_t id, std::uint32_t type) override {
        if (auto* r = record(id)) r->userType = core::sync::module::users::EUserType::fromValue(type);
    }
    void updateRights(std::uint32_t id, std::optional<bool> annotations, std::optional<bool> microphone,
                      std::optional<bool> camera) override {
        if (auto* r = record(id)) {
            if (annotations) r->annotations = annotations;
            if (microphone) r->microphone = microphone;
            if (camera) r->camera = camera;
        }
    }

    int unloads = 0;

private:
    [[nodiscard]] bool passes(const Record& r) const { return !_roomFilter || r.room == *_roomFilter; }
    void rebuilt(const std::vector<std::uint32_t>& before) {
        std::vector<const core::sync::module::users::IUser*> entered;
        for (const auto& r : _records)
            if (passes(*r) && std::find(before.begin(), before.end(), r->userID) == before.end()) entered.push_back(r.get());
        if (!entered.empty()) fireAdded(std::move(entered));
    }
    void fireAdded(std::vector<const core::sync::module::users::IUser*> users) {
        core::sync::module::users::UsersEvent e(core::sync::module::users::UsersEvent::ADDED, std::move(users));
        dispatchEvent(e);
    }

    std::vector<std::unique_ptr<Record>> _records;
    std::uint32_t _myUserID = 0;
    std::optional<std::uint32_t> _roomFilter;
};

}  // namespace kel::test
