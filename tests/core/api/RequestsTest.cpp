#include <gtest/gtest.h>

#include <regex>

#include "base/crypto/Crypto.h"
#include "core/api/APIAccessRequest.h"
#include "core/api/APIActivityRecordFileDownload.h"
#include "core/api/APIRequestActivitiesList.h"
#include "core/api/AuthenticationGuest.h"
#include "core/api/AuthenticationSSO.h"
#include "core/api/AuthenticationUser.h"
#include "serializer/Serializer.h"

using namespace core::api;
using base::crypto::Crypto;
using serializer::Serializer;

namespace {

const ClientDescription kClient{"KelMobile", "1.2.3.45", "1.0.0.20131007", "Linux 6.1.0.0 (Linux 6.1.0-13-amd64)",
                                "KelRuntime 3.9.0.1", "fr-CA"};

// The request's text with its clock-dependent values replaced, after checking their form.
std::string withoutClock(const serializer::Serializable& request) {
    std::string text = Serializer::serializeToText(request);
    const std::regex time("<Time>\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d</Time>");
    EXPECT_TRUE(std::regex_search(text, time)) << text;
    text = std::regex_replace(text, time, "<Time>TIME</Time>");
    const std::regex gmt("<GMT>-?\\d+</GMT>");
    EXPECT_TRUE(std::regex_search(text, gmt)) << text;
    return std::regex_replace(text, gmt, "<GMT>GMT</GMT>");
}

const std::string kClientFields =
    "  <AppName>KelMobile</AppName>\n"
    "  <Version>1.2.3.45</Version>\n"
    "  <CoreVersion>1.0.0.20131007</CoreVersion>\n"
    "  <Time>TIME</Time>\n"
    "  <OS>Linux 6.1.0.0 (Linux 6.1.0-13-amd64)</OS>\n"
    "  <Browser>KelRuntime 3.9.0.1</Browser>\n"
    "  <Language>fr-CA</Language>\n"
    "  <GMT>GMT</GMT>\n";

}  // namespace

TEST(Requests, TokenRequestsAsTheWireHasThem) {
    const std::string result = "  <Result>\n    <Status/>\n    <Message/>\n  </Result>\n";
    EXPECT_EQ(Serializer::serializeToText(UApi("t0k")), "<UApi>\n  <Token>t0k</Token>\n" + result + "</UApi>");
    EXPECT_EQ(Serializer::serializeToText(UApi("t0k", "KeepAlive")),
              "<KeepAlive>\n  <Token>t0k</Token>\n" + result + "</KeepAlive>");
    EXPECT_EQ(Serializer::serializeToText(APIAccessRequest("42", "t0k")),
              "<Activity>\n  <Token>t0k</Token>\n" + result + "  <ActivityID>42</ActivityID>\n</Activity>");

    APIActivityRecordFileDownload download("t0k");
    download.RecordID = "r1";
    download.FileID = "f2";
    EXPECT_EQ(Serializer::serializeToText(download), "<UrlRecord>\n  <Token>t0k</Token>\n" + result +
                                                         "  <RecordID>r1</RecordID>\n  <FileID>f2</FileID>\n"
                                                         "  <DownloadUrl>?</DownloadUrl>\n</UrlRecord>");
}

TEST(Requests, ActivityRequestsNameTheActivitiesHeld) {
    const std::string head = "<Activities>\n  <Token>t0k</Token>\n  <Result>\n    <Status/>\n    <Message/>\n  </Result>\n";
    APIRequestActivitiesList none("t0k");
    none.StartDate = "2013-10-01 00:00:00";
    none.EndDate = "2013-10-31 23:59:59";
    EXPECT_EQ(Serializer::serializeToText(none), head +
                                                     "  <ListActivities/>\n"
                                                     "  <StartDate>2013-10-01 00:00:00</StartDate>\n"
                                                     "  <EndDate>2013-10-31 23:59:59</EndDate>\n"
                                                     "</Activities>");

    APIRequestActivitiesList two("t0k");
    two.ListActivities = {{"12", "2013-10-07T10:00:00", true}, {"13", "", false}};
    EXPECT_EQ(Serializer::serializeToText(two), head +
                                                    "  <ListActivities>\n"
                                                    "    <Activity>\n"
                                                    "      <ID>12</ID>\n"
                                                    "      <LastUpdate>2013-10-07T10:00:00</LastUpdate>\n"
                                                    "      <Detailed>1</Detailed>\n"
                                                    "    </Activity>\n"
                                                    "    <Activity>\n"
                                                    "      <ID>13</ID>\n"
                                                    "      <LastUpdate/>\n"
                                                    "      <Detailed>0</Detailed>\n"
                                                    "    </Activity>\n"
                                                    "  </ListActivities>\n"
                                                    "  <StartDate/>\n"
                                                    "  <EndDate/>\n"
                                                    "</Activities>");

    APIRequestActivities one("t0k");
    one.ListActivities = {{"12", "", true}};
    EXPECT_EQ(Serializer::serializeToText(one),
              head + "  <ListActivities>\n    <Activity>\n      <ID>12</ID>\n      <LastUpdate/>\n"
                     "      <Detailed>1</Detailed>\n    </Activity>\n  </ListActivities>\n</Activities>");
}

TEST(Requests, SignInRequestsCarryTheClientAndNoToken) {
    AuthenticationUser user(kClient, "marie", "S3cret");
    EXPECT_EQ(withoutClock(user), "<Authentication>\n" + kClientFields +
                                      "  <Login>marie</Login>\n"
                                      "  <Password>" + Crypto::computeSHA265Hash64("s3cret") + "</Password>\n"
                                      "  <Password25/>\n"
                                      "</Authentication>");

    AuthenticationGuest guest(kClient, "", "42", "Jean", "Tremblay");
    EXPECT_EQ(withoutClock(guest), "<AuthenticationGuest>\n" + kClientFields +
                                       "  <GuestID/>\n"
                                       "  <ActivityID>42</ActivityID>\n"
                                       "  <FirstName>Jean</FirstName>\n"
                                       "  <LastName>Tremblay</LastName>\n"
                                       "</AuthenticationGuest>");

    AuthenticationSSO sso(kClient, "sso-1");
    EXPECT_EQ(withoutClock(sso), "<AuthenticationSSO>\n" + kClientFields + "  <SSOToken>sso-1</SSOToken>\n</AuthenticationSSO>");
    EXPECT_EQ(AuthenticationSSO(kClient).SSOToken(), "");
}

TEST(Requests, PasswordForms) {
    // A Kel server gets the digest of the password in lower case, whatever its letter case.
    AuthenticationUser a(kClient, "u", "PassWord\xC3\x89T\xC3\x89");
    AuthenticationUser b(kClient, "u", "password\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(a.Password(), Crypto::computeSHA265Hash64("password\xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(a.Password(), b.Password());
    EXPECT_EQ(a.Password25(), std::nullopt);

    // The plug-in form keeps the letter case: Base64 of the password, digest of its MD5 digest.
    a.encryptMoodlePassword();
    b.encryptMoodlePassword();
    EXPECT_EQ(a.Password25(), Crypto::encodeBase64("PassWord\xC3\x89T\xC3\x89"));
    EXPECT_EQ(a.Password(), Crypto::computeSHA265Hash64(Crypto::computeMD5Hex("PassWord\xC3\x89T\xC3\x89")));
    EXPECT_NE(a.Password(), b.Password());
    const Text once = a.Password();
    a.encryptMoodlePassword();
    EXPECT_EQ(a.Password(), once);
    // The password as typed is never written.
    EXPECT_EQ(Serializer::serializeToText(a).find("PassWord"), std::string::npos);
}

TEST(Requests, ClientTimeAndOffset) {
    std::tm t{};
    t.tm_year = 2014 - 1900;
    t.tm_mon = 1;
    t.tm_mday = 3;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    EXPECT_EQ(Authentication::timeText(t), "2014-02-03 09:05:07");
    t.tm_gmtoff = -5 * 3600;
    EXPECT_EQ(Authentication::gmtOffsetMinutes(t), 300);
    t.tm_gmtoff = 3600;
    EXPECT_EQ(Authentication::gmtOffsetMinutes(t), -60);
}

TEST(Requests, SignInRequestsAreNeverReadBack) {
    AuthenticationGuest guest(kClient, "g", "42", "Jean", "Tremblay");
    pugi::xml_document doc;
    ASSERT_EQ(Serializer::parse("<AuthenticationGuest><GuestID>other</GuestID></AuthenticationGuest>", doc), "");
    EXPECT_NE(Serializer::deserializeInto(guest, doc.document_element()), "");
}
