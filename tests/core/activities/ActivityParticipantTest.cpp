#include <gtest/gtest.h>

#include <string>

#include "core/activities/ActivityParticipant.h"
#include "core/activities/events/ActivityParticipantEvent.h"

using core::activities::ActivityParticipant;
using core::activities::events::ActivityParticipantEvent;
using core::api::APIActivityUser;
using platform::events::Event;
using platform::events::Listener;

namespace {

APIActivityUser user(std::string first, std::string last, std::string email) {
    APIActivityUser u;
    u.ID = "u1";
    u.FirstName = std::move(first);
    u.LastName = std::move(last);
    u.Email = std::move(email);
    return u;
}

TEST(ActivityParticipant, displayNameFallsBackOnTheAddressOnlyWhenBothNamesAreEmpty) {
    struct Case {
        const char *first, *last, *email, *expected;
    } cases[] = {
        {"", "", "jo%40kel.test", "jo@kel.test"},
        {"", "", "", ""},
        {"Jean", "", "jo%40kel.test", "Jean "},
        {"", "Roy", "jo%40kel.test", " Roy"},
        {"Jean", "Roy", "", "Jean Roy"},
    };
    for (const Case& c : cases) {
        ActivityParticipant p(user(c.first, c.last, c.email));
        EXPECT_EQ(p.displayName(), c.expected) << c.first << "|" << c.last << "|" << c.email;
    }
}

TEST(ActivityParticipant, decodesNamesAndTitleButKeepsThePictureIdAsSent) {
    APIActivityUser u = user("Fran%C3%A7ois", "De+la+Cour", "f%40kel.test");
    u.Title = "Charg%C3%A9+de+cours";
    u.PhotoID = "photos/a%20b+c.png";
    u.Type = 7;
    ActivityParticipant p(u);
    EXPECT_EQ(p.id(), "u1");
    EXPECT_EQ(p.firstName(), "François");
    EXPECT_EQ(p.lastName(), "De la Cour");
    EXPECT_EQ(p.email(), "f@kel.test");
    EXPECT_EQ(p.jobTitle(), "Chargé de cours");
    EXPECT_EQ(p.pictureURL(), "photos/a%20b+c.png");
    EXPECT_EQ(p.type(), 7u);  // kept as sent, outside every user type
}

TEST(ActivityParticipant, aMergeFiresOnlyWhenAFieldChanged) {
    APIActivityUser u = user("Jean", "Roy", "");
    ActivityParticipant p(u);
    int fired = 0;
    p.addEventListener(ActivityParticipantEvent::UPDATE, Listener::of(&fired, nullptr, [&](Event&) { ++fired; }));
    EXPECT_FALSE(p.updateData(u));
    EXPECT_EQ(fired, 0);
    u.Title = "Tuteur";
    EXPECT_TRUE(p.updateData(u));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(p.jobTitle(), "Tuteur");
}

TEST(ActivityParticipant, anUndecodableNameIsKeptAsItCameAndTheOtherFieldsAreMerged) {
    APIActivityUser u = user("Caf%E9", "Roy%C3%A9", "");
    u.Title = "Prof";
    ActivityParticipant p(u);
    EXPECT_EQ(p.firstName(), "Caf%E9");
    EXPECT_EQ(p.lastName(), "Royé");
    EXPECT_EQ(p.jobTitle(), "Prof");
}

TEST(ActivityParticipant, unloadRemovesItsListeners) {
    ActivityParticipant p(user("A", "B", ""));
    int fired = 0;
    p.addEventListener(ActivityParticipantEvent::UPDATE, Listener::of(&fired, nullptr, [&](Event&) { ++fired; }));
    p.unload();
    EXPECT_TRUE(p.updateData(user("C", "B", "")));
    EXPECT_EQ(fired, 0);
}

}  // namespace
