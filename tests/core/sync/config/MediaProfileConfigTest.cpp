/*
 * Exercises a media profile that holds lists of bandwidths, audio rates and resolutions and picks
 * from them with stored indexes. Quality and resolution count from one, the layout from zero, and
 * the quality index reads the bandwidths and the audio rates together. The fixture records change
 * events and captures the log, so a test acts on the profile and then compares values, event order
 * and log lines. Some tests clear the recorded events after their setup so that just the step
 * under test counts. The last tests fill a profile from an access record and check what is left
 * when the filling throws.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <stdexcept>

#include "base/events/Events.h"
#include "support/LogCapture.h"
#include "core/api/APIAccessInfoObject.h"
#include "core/sync/activity/EAudioType.h"
#include "core/sync/activity/ERoomType.h"
#include "core/sync/config/MediaProfileConfig.h"
#include "core/sync/config/MediaProfileEvent.h"

using core::sync::config::MediaProfileConfig;
using core::sync::config::MediaProfileEvent;
using VideoResolution = MediaProfileConfig::VideoResolution;
using platform::events::Event;
using platform::events::Listener;

namespace {
// Member order matters: the capture exists before the profile is built and outlives it, so the
// profile's own log lines can be caught from its construction on.
class MediaProfileTest : public ::testing::Test {
protected:
    MediaProfileTest() {
        // The listeners go through the same Events registry that the unload test later queries for
        // this profile.
        for (const char* t : {MediaProfileEvent::QUALITY, MediaProfileEvent::VIDEO_RESOLUTION,
                              MediaProfileEvent::VIDEO_LAYOUT, MediaProfileEvent::SETTINGS})
            base::events::Events::addListener(&profile, t,
                                              Listener::of(this, t, [this](Event& e) { fired.push_back(e.type()); }));
    }
    // The texts of the "MediaProfile" lines, with their level.
    std::vector<std::string> lines() const {
        // An entry is the priority, a space and the text, so an error reads "3 La qualité...".
        // Tests compare whole strings, which pins the level as well as the wording.
        std::vector<std::string> out;
        for (const auto& l : capture.of("MediaProfile")) out.push_back(std::to_string(l.priority) + " " + l.text());
        return out;
    }

    kel::test::LogCapture capture;
    MediaProfileConfig profile;
    std::vector<std::string> fired;
};

// The names are spelled out here instead of taken from MediaProfileEvent, so a changed event
// string makes the comparisons with fired fail.
constexpr const char* kQuality = "MediaProfile.QualityChanged";
constexpr const char* kResolution = "MediaProfile.VideoResolutionChanged";
constexpr const char* kLayout = "MediaProfile.VideoLayoutChanged";
constexpr const char* kSettings = "MediaProfile.SettingsChanged";
const std::string kError = "3 ", kWarn = "2 ";
}  // namespace

TEST_F(MediaProfileTest, defaultsAnswerTheFirstEntries) {
    // Both indexes start at 1, so each derived value is the first entry of its list.
    EXPECT_EQ(profile.videoResolution()->toString(), "[160x120]");
    EXPECT_EQ(profile.videoBandwidth(), 3072u);
    EXPECT_EQ(profile.audioRate(), 5u);
    EXPECT_EQ(profile.cameraFPS(), 15u);
    EXPECT_EQ(profile.aecEchoPath(), 128);
    EXPECT_DOUBLE_EQ(profile.volumeDimmedLevel(), 0.2);
    EXPECT_FALSE(profile.profilId().has_value());
    EXPECT_EQ(VideoResolution(640, 480, true).toString(), "[640x480, HD]");
    EXPECT_TRUE(lines().empty());
}

TEST_F(MediaProfileTest, indexSettersFireOnChangeAndRefuseValuesOutOfRange) {
    // These are the values already held, so the setters accept them without an event.
    profile.setActiveQuality(1);
    profile.setActiveVideoResolution(1);
    profile.setVideoLayout(0);
    EXPECT_TRUE(fired.empty());

    // Each value lies just outside its range: 4 is past the three bandwidths, 0 is below the first
    // resolution, and 2 is past the last layout, 1. A refusal keeps the old index, fires nothing
    // and logs one error.
    profile.setActiveQuality(4);
    profile.setActiveVideoResolution(0);
    profile.setVideoLayout(2);
    EXPECT_EQ(profile.activeQuality(), 1u);
    EXPECT_EQ(profile.activeVideoResolution(), 1u);
    EXPECT_EQ(profile.videoLayout(), 0u);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  kError + "La qualité donnée (4) excède les limites de la liste des qualités vidéo disponibles (1 à 3).",
                  kError + "La résolution donnée (0) excède les limites de la liste des résolutions disponibles (1 à 3).",
                  kError + "La disposition spécifiée (2) n'est pas supportée. Il doit s'agir d'une des valeurs "
                           "suivantes: 0: Normal ou 1: Presentation"}));

    profile.setActiveQuality(3);
    profile.setActiveVideoResolution(2);
    profile.setVideoLayout(MediaProfileConfig::VIDEOLAYOUT_PRESENTATION);
    // The repeated call changes nothing, which is why the layout appears once in the expected
    // events.
    profile.setVideoLayout(MediaProfileConfig::VIDEOLAYOUT_PRESENTATION);
    EXPECT_EQ(fired, (std::vector<std::string>{kQuality, kResolution, kLayout}));
    // Quality 3 selects the third bandwidth, 51200, and with the same index the third audio rate,
    // 22.
    EXPECT_EQ(profile.videoBandwidth(), 51200u);
    EXPECT_EQ(profile.audioRate(), 22u);
}

TEST_F(MediaProfileTest, replacingTheAudioRatesAlwaysSoundsAsAQualityChange) {
    // The quality stays at 1 and still reads 5, yet the event fires: a new audio list counts as a
    // change even when the index does not move.
    profile.setAudioRates({5, 11, 22});
    EXPECT_EQ(fired, (std::vector<std::string>{kQuality}));
}

TEST_F(MediaProfileTest, aShorterListPullsItsIndexBackWithAWarning) {
    profile.setActiveVideoResolution(3);
    fired.clear();
    // Index 3 no longer fits two entries and moves to the last one, 2. The single event comes from
    // that move, since replacing the resolutions has no event of its own.
    profile.setVideoResolutions({VideoResolution(320, 240), VideoResolution(640, 480)});
    EXPECT_EQ(profile.activeVideoResolution(), 2u);
    EXPECT_EQ(fired, (std::vector<std::string>{kResolution}));
    EXPECT_EQ(lines(), (std::vector<std::string>{kWarn +
                                                 "Attention: le changement de la liste des résolution a entraîner la "
                                                 "modification de la résolution active (3->2)"}));

    profile.setActiveQuality(3);
    fired.clear();
    // The bandwidths behave like the resolutions here: one event for the move from 3 to 2. The
    // audio rates differ, as they add an event for the list itself.
    profile.setVideoBandwidths({100, 200});
    EXPECT_EQ(profile.activeQuality(), 2u);
    EXPECT_EQ(fired, (std::vector<std::string>{kQuality}));
    EXPECT_EQ(lines().back(), kWarn +
                                  "Attention: le changement de la liste des qualité vidéo a entraîné la modification de "
                                  "la qualité active (3->2)");
}

TEST_F(MediaProfileTest, anEmptyListKeepsTheIndexAndTheDerivedValueAnswersNone) {
    // With no last entry to move to, the index stays at 1 and no event fires. The error is logged
    // when videoResolution() is read, so the check of the log has to come after that read.
    profile.setVideoResolutions({});
    EXPECT_EQ(profile.activeVideoResolution(), 1u);
    EXPECT_FALSE(profile.videoResolution().has_value());
    EXPECT_EQ(lines().back(), kError + "getVideoResolution: la résolution demandée (1) n'est pas définie.");
    EXPECT_TRUE(fired.empty());
}

// One index reads two lists, but only the bandwidths bound it.
TEST_F(MediaProfileTest, theQualityIsBoundedByTheBandwidthsAlone) {
    // Two rates are enough for quality 1, so the index stays, but the new list fires its event,
    // which the next line clears.
    profile.setAudioRates({5, 11});
    fired.clear();
    // Three bandwidths admit quality 3 although there are just two audio rates. The bandwidth is
    // then found, while reading the rate gives no value and logs an error.
    profile.setActiveQuality(3);
    EXPECT_EQ(profile.activeQuality(), 3u);
    EXPECT_EQ(fired, (std::vector<std::string>{kQuality}));
    EXPECT_EQ(profile.videoBandwidth(), 51200u);
    EXPECT_FALSE(profile.audioRate().has_value());
    EXPECT_EQ(lines().back(), kError + "audioQuality: la qualité audio demandée (3) n'est pas définie.");

    // A new audio list shorter than the quality pulls it back, then the rates change is heard.
    profile.setAudioRates({5, 11, 22});
    fired.clear();
    profile.setAudioRates({8});
    EXPECT_EQ(profile.activeQuality(), 1u);
    EXPECT_EQ(fired, (std::vector<std::string>{kQuality, kQuality}));
    EXPECT_EQ(lines().back(), kWarn +
                                  "Attention: le changement de la liste des qualité audio a entraîné la modification de "
                                  "la qualité active (3->1)");
    // The shared index moved for both lists: quality 1 now reads the only rate, 8, and the first
    // bandwidth, 3072, instead of the third.
    EXPECT_EQ(profile.audioRate(), 8u);
    EXPECT_EQ(profile.videoBandwidth(), 3072u);
}

TEST_F(MediaProfileTest, settingsUpdateFiresOnceAfterTheIndexEvents) {
    struct Case {
        const char* name;
        std::uint32_t quality, resolution;
        bool hd;
        std::vector<std::string> fired;
    };
    // A profile starts at quality 1, resolution 1 and HD use on, so the first case repeats the
    // defaults. The value 9 is refused and therefore does not count as a change, so not even the
    // settings event fires. In the last case two indexes change, but the settings event comes once
    // and last.
    const std::vector<Case> cases = {
        {"nothing changes", 1, 1, true, {}},
        {"only the H.264 use", 1, 1, false, {kSettings}},
        {"quality out of range", 9, 1, true, {}},
        {"quality and size", 2, 3, true, {kQuality, kResolution, kSettings}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new profile for each case keeps the defaults as the starting point and stops one case
        // from affecting the next.
        MediaProfileConfig p;
        std::vector<std::string> seen;
        for (const char* t : {kQuality, kResolution, kSettings})
            p.addEventListener(t, Listener::of(&seen, t, [&seen](Event& e) { seen.push_back(e.type()); }));
        p.updateProfileSettings(c.quality, c.resolution, c.hd);
        EXPECT_EQ(seen, c.fired);
    }
}

TEST_F(MediaProfileTest, unloadEmptiesTheListsAndDropsTheListeners) {
    profile.unload();
    EXPECT_TRUE(profile.videoResolutions().empty());
    EXPECT_FALSE(base::events::Events::hasListener(&profile, kQuality));
    // A new audio list normally fires a quality event, so the silence here shows that the
    // listeners are really gone. The index is still 1 after unloading, as the error below reports.
    profile.setAudioRates({1});
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(profile.videoBandwidth().has_value());
    EXPECT_EQ(lines().back(), kError + "videoQuality: la qualité vidéo active (1) n'est pas définie.");
}

namespace {
core::api::APIAccessInfoObject profileRecord() {
    // Lists are comma-separated text and a resolution is width:height. Quality and Resolution are
    // one-based indexes, also as text, so "2" picks the second entries: 2000, 16 and 640x480.
    core::api::APIAccessInfoObject a;
    a.VideoQualities = "1000,2000";
    a.AudioQualities = "8,16";
    a.VideoResolutions = "320:240,640:480";
    a.Quality = "2";
    a.Resolution = "2";
    a.VideoLayoutDefault = "1";
    a.ProfileId = "7";
    a.ProfileName = "Standard";
    a.UseH264 = false;
    return a;
}
}  // namespace

TEST_F(MediaProfileTest, fillsFromTheAccessRecord) {
    profile.fill(profileRecord(), core::sync::activity::ERoomType::STANDARD, core::sync::activity::EAudioType::VOICEIP);
    EXPECT_EQ(profile.videoResolution()->toString(), "[640x480]");
    EXPECT_EQ(profile.videoBandwidth(), 2000u);
    EXPECT_EQ(profile.audioRate(), 16u);
    EXPECT_EQ(profile.videoLayout(), MediaProfileConfig::VIDEOLAYOUT_PRESENTATION);
    EXPECT_EQ(profile.profilName(), "Standard");
    EXPECT_FALSE(profile.useHDVideo());
    EXPECT_EQ(profile.cameraFPS(), 15u);
    EXPECT_EQ(profile.microphoneCodec(), "NellyMoser");
    // An empty log means that no index from the record was refused or pulled back during the
    // filling.
    EXPECT_TRUE(lines().empty());
}

TEST_F(MediaProfileTest, betaRoomsAndPhoneSessionsHaveTheirOwnRules) {
    auto record = profileRecord();
    record.VideoResolutions = "1280";  // a missing height reads 0
    profile.fill(record, core::sync::activity::ERoomType::BETA, core::sync::activity::EAudioType::PHONE_VOICEIP);
    EXPECT_EQ(profile.cameraFPS(), 24u);
    // The record's "8,16" is not used here. Two entries of 44 keep a rate available for quality 2.
    EXPECT_EQ(profile.audioRates(), (std::vector<std::uint32_t>{44, 44}));
    EXPECT_EQ(profile.videoResolutions().size(), 1u);
    // The record asks for resolution 2, but its list has one entry. Getting that entry back shows
    // that the active index ended at 1.
    EXPECT_EQ(profile.videoResolution()->toString(), "[1280x0]");
    EXPECT_EQ(profile.microphoneCodec(), "PCMU");
    EXPECT_EQ(profile.aecCodec(), "PCMU");
}

TEST_F(MediaProfileTest, aMissingListEndsTheFillingWithTheDefaultsInPlace) {
    auto record = profileRecord();
    record.AudioQualities.reset();
    EXPECT_THROW(profile.fill(record, core::sync::activity::ERoomType::BETA, core::sync::activity::EAudioType::VOICEIP),
                 std::invalid_argument);
    // The filling is not all or nothing: the camera rate of the beta room is already set when the
    // missing audio list throws. The bandwidths keep their defaults although the record's own were
    // valid, and its UseH264 value has not been applied either.
    EXPECT_EQ(profile.cameraFPS(), 24u);
    EXPECT_EQ(profile.videoBandwidths(), (std::vector<std::uint32_t>{3072, 17408, 51200}));
    EXPECT_EQ(profile.videoResolutions().size(), 3u);
    EXPECT_TRUE(profile.useHDVideo());
    EXPECT_TRUE(fired.empty());
}
