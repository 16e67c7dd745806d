#include <gtest/gtest.h>

#include "core/api/APIAccessInfoObject.h"
#include "core/api/APIActivities.h"
#include "core/api/APIActivityRecordFileDownload.h"
#include "core/api/APIAuthenticationObject.h"
#include "core/api/APIMoodleAuthentication.h"
#include "core/api/APIServerInfoObject.h"
#include "core/api/APIServerVersion.h"
#include "core/api/APIUserInfoObject.h"
#include "serializer/Serializer.h"

using namespace core::api;
using serializer::Serializer;

namespace {

template <class T>
T readOk(std::string_view xml, const serializer::ClassMap& map = {}) {
    auto r = Serializer::deserializeText<T>(xml, map);
    EXPECT_TRUE(r) << r.error;
    return r ? std::move(*r.record) : T{};
}

// Writing a record, reading the text back and writing again gives the same text.
template <class T>
void expectRoundTrip(T record, const serializer::ClassMap& map = {}) {
    const std::string text = Serializer::serializeToText(record);
    auto back = Serializer::deserializeText<T>(text, map);
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(Serializer::serializeToText(*back), text);
}

}  // namespace

TEST(Answers, ResultStateIsExactlySuccess) {
    EXPECT_TRUE(readOk<UApi>("<X><Result><Status>SUCCESS</Status></Result></X>").Result.getState());
    EXPECT_TRUE(readOk<UApi>(R"(<X><Result Status="SUCCESS"/></X>)").Result.getState());
    EXPECT_FALSE(readOk<UApi>("<X><Result><Status>success</Status></Result></X>").Result.getState());
    EXPECT_FALSE(readOk<UApi>("<X><Result/></X>").Result.getState());
    const UApi ns = readOk<UApi>(R"(<X xmlns="urn:x"><Result><Status>SUCCESS</Status></Result></X>)");
    EXPECT_EQ(ns.Result.Status, std::nullopt);
}

TEST(Answers, EveryAnswerRecordRoundTrips) {
    APIAuthenticationObject auth;
    auth.Token = "t";
    auth.Result.Status = "SUCCESS";
    auth.Version = "9.1.0.3";
    auth.Info = "[b]Mise à jour[/b] &";
    expectRoundTrip(auth);

    APIMoodleAuthentication moodle;
    moodle.SSOToken = "s";
    moodle.URLKel = "https://kel.example/";
    expectRoundTrip(moodle);
    expectRoundTrip(APIServerVersion());

    APIUserInfoObject user;
    user.ID = "17";
    user.Language = "en-CA";
    expectRoundTrip(user);

    APIActivities list;
    list.ListActivities.resize(2);
    list.ListActivities[1].Users.resize(2);
    list.ListActivities[1].Records.resize(1);
    list.ListActivities[1].Records[0].Files.resize(3);
    list.ListActivities[1].Records[0].Files[2].Size = 12.75;
    list.ListActivities[1].PhoneNumbers = "+1 555 0100|Montr%C3%A9al";
    expectRoundTrip(list, APIActivities::classMap());

    APIAccessInfoObject access;
    access.Path = "kel/a+b";
    access.UseH264 = false;
    expectRoundTrip(access);

    APIServerInfoObject server;
    server.flashMedia.rtmpePorts = "1935";
    server.kelScreenSharing.CLSID = "{X}";
    expectRoundTrip(server);
    expectRoundTrip(APIActivityRecordFileDownload("t"));
}

TEST(Answers, SignInAnswersKeepTheirDefaults) {
    const auto version = readOk<APIServerVersion>("<Server><Result><Status>SUCCESS</Status></Result></Server>");
    EXPECT_EQ(version.ServerType, "Kel");
    EXPECT_EQ(version.Version, "1.0");
    EXPECT_EQ(readOk<APIServerVersion>("<S><ServerType>Moodle</ServerType><Version>2,5</Version></S>").Version, "2,5");

    const auto auth = readOk<APIAuthenticationObject>("<A><Token>t</Token></A>");
    EXPECT_EQ(auth.Token, "t");
    EXPECT_EQ(auth.Version, std::nullopt);
    EXPECT_EQ(auth.Info, std::nullopt);

    const auto moodle = readOk<APIMoodleAuthentication>("<Authentication/>");
    EXPECT_EQ(moodle.SSOToken, "");
    EXPECT_EQ(moodle.URLKel, "");
}

TEST(Answers, ActivitiesAnswerWithItsDefaults) {
    auto a = readOk<APIActivities>(R"(<Activities><Result><Status>SUCCESS</Status></Result><ListActivities>
        <Activity><Detailed>1</Detailed><Title>Cours+de+fran%C3%A7ais</Title><PhoneNumbers/>
          <Users><User><ID>u1</ID></User><User><ID>u2</ID><Type>3</Type></User></Users>
          <Records><Record><ID>r1</ID><Files><File><Size>12.5</Size></File><File><Size/><Type>3</Type></File></Files></Record></Records>
        </Activity>
        <Activity><ID>a2</ID><Status>2</Status><Type>1</Type><PhoneNumbers>1|a</PhoneNumbers><PhoneRoomPin>12</PhoneRoomPin><PhoneUserPin>-1</PhoneUserPin></Activity>
    </ListActivities></Activities>)",
                                   APIActivities::classMap());
    ASSERT_EQ(a.ListActivities.size(), 2u);
    const APIActivity& first = a.ListActivities[0];
    EXPECT_EQ(first.ID, "?");
    EXPECT_EQ(first.Status, 0u);
    EXPECT_EQ(first.Type, 0u);
    EXPECT_EQ(first.Title, "Cours+de+fran%C3%A7ais");  // decoded by the activities model, not here
    EXPECT_EQ(first.PhoneNumbers, "");
    EXPECT_EQ(first.PhoneRoomPin, std::nullopt);
    EXPECT_EQ(first.PhoneUserPin, std::nullopt);
    ASSERT_EQ(first.Users.size(), 2u);
    EXPECT_EQ(first.Users[0].Type, 1u);
    EXPECT_EQ(first.Users[1].Type, 3u);
    ASSERT_EQ(first.Records.size(), 1u);
    ASSERT_EQ(first.Records[0].Files.size(), 2u);
    EXPECT_EQ(first.Records[0].Files[0].Size, 12.5);
    EXPECT_EQ(first.Records[0].Files[0].Type, 1u);
    EXPECT_EQ(first.Records[0].Files[1].Size, 0);
    const APIActivity& second = a.ListActivities[1];
    EXPECT_EQ(second.ID, "a2");
    EXPECT_EQ(second.Status, 2u);
    EXPECT_EQ(second.PhoneUserPin, "-1");

    a.unload();
    EXPECT_TRUE(a.ListActivities.empty());
}

TEST(Answers, AnItemInTheWrongListFailsTheWholeAnswer) {
    auto r = Serializer::deserializeText<APIActivities>(
        "<Activities><ListActivities><Activity><Users><Record/></Users></Activity></ListActivities></Activities>",
        APIActivities::classMap());
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("core::api::APIActivityRecord"), std::string::npos) << r.error;
    EXPECT_FALSE(Serializer::deserializeText<APIActivities>("<A><ListActivities><Activity/></ListActivities></A>"))
        << "without its class map nothing says what an Activity is";
}

TEST(Answers, DownloadAddress) {
    EXPECT_EQ(readOk<APIActivityRecordFileDownload>("<UrlRecord/>").DownloadUrl, "?");
    EXPECT_EQ(readOk<APIActivityRecordFileDownload>("<UrlRecord><DownloadUrl/></UrlRecord>").DownloadUrl, "");
    EXPECT_EQ(readOk<APIActivityRecordFileDownload>("<U><DownloadUrl>https://x/y?a=1&amp;b=2</DownloadUrl></U>").DownloadUrl,
              "https://x/y?a=1&b=2");
}

TEST(Answers, AccessAndServerConfiguration) {
    const auto bare = readOk<APIAccessInfoObject>("<AccessInfo><Title>T</Title><rtmpePorts/></AccessInfo>");
    EXPECT_EQ(bare.MustWait, "1");
    EXPECT_EQ(bare.KelUserType, "1");
    EXPECT_EQ(bare.IsTechnicalUser, "0");
    EXPECT_TRUE(bare.UseH264);
    EXPECT_EQ(bare.Title, "T");
    EXPECT_EQ(bare.SessionId, std::nullopt);
    EXPECT_FALSE(readOk<APIAccessInfoObject>("<A><UseH264>0</UseH264></A>").UseH264);
    EXPECT_TRUE(readOk<APIAccessInfoObject>("<A><UseH264>1</UseH264></A>").UseH264);
    EXPECT_FALSE(readOk<APIAccessInfoObject>("<A><UseH264>False</UseH264></A>").UseH264);

    const auto none = readOk<APIServerInfoObject>("<ServerInfo><Result><Status>SUCCESS</Status></Result></ServerInfo>");
    EXPECT_EQ(none.flashMedia.serverURL, "");
    EXPECT_EQ(none.flashMedia.rtmpePorts, std::nullopt);
    EXPECT_EQ(none.flashMedia.secureProtocol, "rtmps");
    EXPECT_EQ(none.kelScreenSharing.secureProtocol, "rtmps");

    const auto some = readOk<APIServerInfoObject>(R"(<S><flashMedia><serverURL>fms.kel</serverURL><rtmpePorts/>
        <protocols>rtmp,rtmps</protocols></flashMedia><kelScreenSharing serverIP="10.0.0.5"/></S>)");
    EXPECT_EQ(some.flashMedia.serverURL, "fms.kel");
    EXPECT_EQ(some.flashMedia.rtmpePorts, "");
    EXPECT_EQ(some.flashMedia.protocols, "rtmp,rtmps");
    EXPECT_EQ(some.flashMedia.secureProtocol, "rtmps");
    EXPECT_EQ(some.kelScreenSharing.serverIP, "10.0.0.5");
    EXPECT_EQ(some.queueManager.rtmpePorts, std::nullopt);
}
