#include <gtest/gtest.h>
#include <httplib.h>
#include <pugixml.hpp>

#include <ctime>
#include <map>
#include <string>

#include "kel-sim/KelSim.h"
#include "kel-sim/SeedChange.h"

using kelsim::KelSim;
using kelsim::Seed;
using kelsim::SeedChange;

namespace {

// The seed's activities change while the simulator serves: what the next GetActivities and
// GetActivity answers show.
class SeedChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(sim.start(&error)) << error;
        pugi::xml_document doc;
        post("/application/uapi.asmx/AuthSSO", "<AuthenticationSSO><SSOToken>sso-alice-link</SSOToken></AuthenticationSSO>",
             doc);
        token = doc.document_element().child("Token").child_value();
        ASSERT_FALSE(token.empty());
    }

    int post(const std::string& path, const std::string& body, pugi::xml_document& into) {
        httplib::Client http("127.0.0.1", sim.port());
        httplib::Result r = http.Post(path.c_str(), body, "text/xml");
        if (!r) return 0;
        into.load_string(r->body.c_str());
        return r->status;
    }
    int control(const std::string& query) {
        pugi::xml_document ignored;
        return post("/_sim/change?" + query, "", ignored);
    }
    // The activities answer for the held ids, as "id status title stamp" per activity.
    std::map<std::string, std::string> list(const std::string& call, const std::string& held = "") {
        const std::string body = "<Activities><Token>" + token + "</Token><ListActivities>" + held +
                                 "</ListActivities><StartDate>2000-01-01 00:00:00</StartDate><EndDate>2100-01-01 "
                                 "00:00:00</EndDate></Activities>";
        pugi::xml_document doc;
        EXPECT_EQ(post("/application/uapi.asmx/" + call, body, doc), 200);
        std::map<std::string, std::string> out;
        for (pugi::xml_node a : doc.document_element().child("ListActivities").children("Activity")) {
            std::string line = std::string(a.child("Status").child_value()) + " " + a.child("Title").child_value() +
                               " " + a.child("LastUpdate").child_value();
            for (pugi::xml_node u : a.child("Users").children("User")) line += " u" + std::string(u.child("ID").child_value());
            for (pugi::xml_node r : a.child("Records").children("Record"))
                line += " " + std::string(r.child("ID").child_value()) + "/" +
                        std::to_string(std::distance(r.child("Files").children("File").begin(),
                                                     r.child("Files").children("File").end()));
            out[a.child("ID").child_value()] = line;
        }
        return out;
    }
    static std::string held(const std::string& id) {
        return "<Activity><ID>" + id + "</ID><LastUpdate/><Detailed>1</Detailed></Activity>";
    }

    KelSim sim;
    std::string token;
};

TEST_F(SeedChangeTest, theControlPathAddsEditsAndWithdrawsAnActivity) {
    EXPECT_EQ(list("GetActivities").count("2001"), 0u);
    ASSERT_EQ(control("what=addActivity&activity=2001&account=101&title=Nouvelle&date=2030-05-01+10:00:00"), 200);
    const std::string added = list("GetActivities")["2001"];
    EXPECT_EQ(added.substr(0, 11), "1 Nouvelle ");

    ASSERT_EQ(control("what=updateActivity&activity=2001&title=Renomm%C3%A9e"), 200);
    const std::string renamed = list("GetActivities", held("2001"))["2001"];
    EXPECT_EQ(renamed.substr(0, 16), "2 Renomm%C3%A9e ");
    EXPECT_NE(renamed.substr(16), added.substr(11));  // a new stamp

    ASSERT_EQ(control("what=removeAccess&activity=2001&account=101"), 200);
    EXPECT_EQ(list("GetActivities", held("2001"))["2001"], "3  ");

    EXPECT_EQ(control("what=removeAccess&activity=2001&account=101"), 400);
    EXPECT_EQ(control("what=addActivity&activity=1001"), 400);
    EXPECT_EQ(control("what=explode&activity=1001"), 400);
}

TEST_F(SeedChangeTest, participantsAndRecordingsAddedShowInTheDetails) {
    ASSERT_TRUE(sim.backend().change(SeedChange::addParticipant("1002", {"104", 3})));
    Seed::Record r;
    r.id = "r-new";
    r.title = "Nouvel enregistrement";
    r.date = std::time(nullptr);
    r.files = {{"f1", 1, 60, 10.5, "640x360"}, {"f3", 3, 60, 1.5, ""}};
    ASSERT_TRUE(sim.backend().change(SeedChange::addRecording("1002", r)));
    EXPECT_EQ(control("what=addRecording&activity=1002&record=r-2&files=f1:1:3.5"), 200);
    const std::string details = list("GetActivity", held("1002"))["1002"];
    EXPECT_NE(details.find(" u101 u102 u103 u104 r-new/2 r-2/1"), std::string::npos) << details;

    std::string error;
    EXPECT_FALSE(sim.backend().change(SeedChange::addParticipant("1002", {"999"}), &error));
    EXPECT_EQ(error, "no account 999");
}

}  // namespace
