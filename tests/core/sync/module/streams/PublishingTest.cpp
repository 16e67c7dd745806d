#include "core/sync/module/streams/PublishingFixture.h"

using namespace kel::test::publishing;

// A camera whose access is granted publishes at once; the track is announced at the start.
TEST_F(Publishing, aGrantedCameraIsAnnouncedAtThePublishStart) {
    model->publishCamera();
    EXPECT_EQ(take(), (Lines{"Camera.Activated -", "Stream.VideoAdded ns_10", "Camera.Unmuted ns_10"}));
    ASSERT_TRUE(local());
    // Nine digits from the runtime's random source, in the H.264 form of a desktop.
    EXPECT_EQ(name(), "mp4:10/Stream_550000000.f4v");
    EXPECT_EQ(media(), (Lines{"camera Cam A", "h264 baseline 1.3 160x120 15 75",
                              "publish mp4:10/Stream_550000000.f4v live"}));
    EXPECT_TRUE(connection.calls.empty());
    EXPECT_EQ(cameraState(), "starting");
    publishStart();
    EXPECT_EQ(connection.take(), (Lines{"publishStream \"ns_10\" true null " + video(name()), "sendWebcamLogin null"}));
    EXPECT_EQ(cameraState(), "published");
    EXPECT_TRUE(model->publishingCamera());
    EXPECT_EQ(model->camera()->width(), 160);
    EXPECT_EQ(model->camera()->keyFrameInterval(), 15);
    EXPECT_EQ(model->camera()->bandwidth(), 3072);
    // Once the server wrote the slot, a repeated start announces nothing.
    slotWritten("nsv_");
    publishStart();
    EXPECT_TRUE(connection.calls.empty());
}

// Either device published while the other's stream starts waits for its announcement, then goes
// out at once: the audio slot is not written yet, so audio is named again with video.
TEST_F(Publishing, thePublishOfOneDeviceWaitsForTheOthersStart) {
    for (bool microphoneFirst : {true, false}) {
        SCOPED_TRACE(microphoneFirst ? "microphone first" : "camera first");
        make();
        microphoneFirst ? model->publishMicrophone() : model->publishCamera();
        take();
        microphoneFirst ? model->publishCamera() : model->publishMicrophone();
        EXPECT_TRUE(take().empty());
        EXPECT_EQ(microphoneFirst ? cameraState() : microphoneState(), "pending");
        publishStart();
        const std::string n = name();
        const Lines first = microphoneFirst
                                ? Lines{"publishStream \"ns_10\" true " + audio(n) + " null", "sendVoiceIpLogin"}
                                : Lines{"publishStream \"ns_10\" true null " + video(n), "sendWebcamLogin null"};
        const Lines both{"publishStream \"ns_10\" true " + audio(n) + " " + video(n), "sendVoiceIpLogin",
                         "sendWebcamLogin null"};
        Lines expected = first;
        expected.insert(expected.end(), both.begin(), both.end());
        EXPECT_EQ(connection.take(), expected);
        EXPECT_EQ(cameraState(), "published");
        EXPECT_EQ(microphoneState(), "published");
        EXPECT_EQ(publishes(), Lines{"publish " + n + " live"});
        model->unload();
        connection.take();
    }
}

TEST_F(Publishing, aPublishPastTheRoomsMaximumIsDeniedAndAcquiresNothing) {
    model->setMayPublishCamera(false);
    model->setMayPublishMicrophone(false);
    model->publishCamera();
    model->publishMicrophone();
    EXPECT_EQ(take(), (Lines{"Camera.PublishDenied -", "Microphone.PublishDenied -"}));
    EXPECT_TRUE(devices->opened.empty());
    EXPECT_FALSE(local());
    EXPECT_EQ(cameraState(), "off");
}

// A camera the user has not allowed yet is attached, but nothing goes out until it reports access.
TEST_F(Publishing, aMutedCameraIsAttachedAndPublishedOnlyOnceAllowed) {
    devices->granted = false;
    model->publishCamera();
    EXPECT_EQ(take(), (Lines{"Camera.Activated -", "Stream.VideoAdded ns_10"}));
    EXPECT_TRUE(publishes().empty());
    devices->camera_->deny();
    EXPECT_EQ(take(), Lines{"Camera.Muted ns_10"});
    EXPECT_TRUE(publishes().empty());
    devices->camera_->grant();
    EXPECT_EQ(take(), Lines{"Camera.Unmuted ns_10"});
    EXPECT_EQ(publishes(), Lines{"publish " + name() + " live"});
    EXPECT_TRUE(connection.calls.empty());
    publishStart();
    EXPECT_EQ(connection.calls.size(), 2u);
}

// Another camera on a published track replaces the device with no call; the microphone's publish
// after it is not held back.
TEST_F(Publishing, changingThePublishedCameraCallsNothingAndHoldsNothingBack) {
    model->publishCamera();
    publishStart();
    slotWritten("nsv_");
    connection.take();
    media();
    take();
    model->setCameraName(std::string("Cam B"));
    model->activateCamera(true);
    EXPECT_EQ(take(), (Lines{"Camera.Deactivated ns_10", "Camera.Activated ns_10", "Stream.VideoAdded ns_10",
                             "Camera.Unmuted ns_10"}));
    EXPECT_EQ(model->camera()->name(), "Cam B");
    EXPECT_EQ(cameraState(), "published");
    EXPECT_TRUE(connection.calls.empty());
    EXPECT_EQ(media(), (Lines{"camera (none)", "camera Cam B", "h264 baseline 1.3 160x120 15 75"}));
    // Not held back: the repeated start announces the audio at once.
    model->publishMicrophone();
    EXPECT_EQ(microphoneState(), "published");
    EXPECT_EQ(connection.take(), (Lines{"publishStream \"ns_10\" true " + audio(name()) + " null", "sendVoiceIpLogin"}));
    // The same name again changes nothing.
    take();
    model->activateCamera(true);
    EXPECT_TRUE(take().empty());
}

TEST_F(Publishing, stoppingOneTrackKeepsTheStreamAndTheLastOneDropsIt) {
    model->publishMicrophone();
    publishStart();
    model->publishCamera();
    publishStart();
    const std::string n = name();
    connection.take();
    take();
    model->unpublishCamera();
    EXPECT_EQ(connection.take(), (Lines{"publishStream \"ns_10\" false null " + video(n), "sendWebcamLogout"}));
    EXPECT_EQ(take(), (Lines{"Stream.VideoRemoved ns_10", "Camera.Deactivated ns_10"}));
    ASSERT_TRUE(local());
    EXPECT_TRUE(model->publishingMicrophone());
    FakeMediaStream& media = runtime();
    model->unpublishMicrophone();
    EXPECT_EQ(connection.take(), (Lines{"publishStream \"ns_10\" false " + audio(n) + " null", "sendVoiceIpLogout"}));
    EXPECT_EQ(take(), (Lines{"Microphone.Deactivated ns_10", "Stream.AudioRemoved ns_10"}));
    EXPECT_FALSE(local());
    EXPECT_NE(std::find(media.calls.begin(), media.calls.end(), "close"), media.calls.end());
    EXPECT_EQ(model->length(), 0u);
}

// A held microphone that carries no audio is only released: no call, one deactivation.
TEST_F(Publishing, stoppingAMicrophoneThatSendsNothingCallsNothing) {
    model->activateMicrophone(true);
    EXPECT_EQ(microphoneState(), "held");
    take();
    model->unpublishMicrophone();
    EXPECT_EQ(take(), Lines{"Microphone.Deactivated -"});
    EXPECT_TRUE(connection.calls.empty());
    EXPECT_EQ(microphoneState(), "off");
}

// The states of a device and what moves it, as the camera goes through them.
TEST_F(Publishing, theCameraMovesThroughItsStates) {
    struct Step {
        const char* what;
        std::function<void(Publishing&)> act;
        const char* state;
    };
    const Step steps[] = {
        {"no camera listed", [](Publishing& t) { t.devices->cameras.clear(), t.model->publishCamera(); }, "off"},
        {"activate", [](Publishing& t) { t.devices->cameras = {"Cam A"}, t.model->activateCamera(true); }, "held"},
        {"deactivate", [](Publishing& t) { t.model->activateCamera(false); }, "off"},
        {"not allowed", [](Publishing& t) { t.model->setMayPublishCamera(false), t.model->publishCamera(); }, "off"},
        {"acquisition fails",
         [](Publishing& t) { t.model->setMayPublishCamera(true), t.devices->opens = false, t.model->publishCamera(); },
         "off"},
        {"microphone starting", [](Publishing& t) { t.devices->opens = true, t.model->publishMicrophone(), t.model->publishCamera(); },
         "pending"},
        {"stop while pending", [](Publishing& t) { t.model->unpublishCamera(); }, "off"},
        {"pending again", [](Publishing& t) { t.model->publishCamera(); }, "pending"},
        {"microphone announced", [](Publishing& t) { t.publishStart(); }, "published"},
        {"stop", [](Publishing& t) { t.model->unpublishCamera(); }, "off"},
        {"publish before access", [](Publishing& t) { t.devices->granted = false, t.model->publishCamera(); }, "starting"},
        {"access and its start", [](Publishing& t) { t.devices->camera_->grant(); }, "published"},
        {"device change", [](Publishing& t) { t.model->setCameraName(std::string("Cam A #2")), t.model->activateCamera(true); },
         "published"},
        {"deactivate", [](Publishing& t) { t.model->activateCamera(false); }, "off"},
    };
    for (const auto& step : steps) {
        step.act(*this);
        EXPECT_EQ(cameraState(), step.state) << step.what;
    }
}

// In a video-surveillance activity a participant names the active animator (-1 when none); the
// animator itself and a presenter name nobody.
TEST_F(Publishing, theWebcamLoginNamesTheAnimatorUnderVideoSurveillance) {
    struct Case {
        bool surveillance;
        std::int32_t animator;
        std::uint32_t type;
        const char* argument;
    };
    for (const Case c : {Case{false, 3, EUserType::PARTICIPANT, "null"}, Case{true, 3, EUserType::PARTICIPANT, "3"},
                         Case{true, -1, EUserType::PARTICIPANT, "-1"}, Case{true, 10, EUserType::ANIMATOR, "null"},
                         Case{true, 3, EUserType::PRESENTER, "null"}}) {
        activity->setVideoSurveillanceMode(c.surveillance);
        activity->setAnimatorID(c.animator);
        users->setType(kMe, c.type);
        make();
        model->publishCamera();
        publishStart();
        EXPECT_EQ(connection.take().back(), std::string("sendWebcamLogin ") + c.argument) << c.argument;
        model->unload();
        connection.take();
    }
}

// The record an added event made for the own id is taken over with its name only when the name is
// of this client's own form.
TEST_F(Publishing, aPublishTakesOverTheOwnRecordOnlyInItsOwnForm) {
    struct Case {
        const char* announced;
        const char* published;
    };
    for (const Case c : {Case{"10/Stream_123", "10/Stream_123"}, Case{"mp4:10/Stream_77.f4v", "mp4:10/Stream_77.f4v"},
                         Case{"11/Stream_123", "mp4:10/Stream_550000000.f4v"},
                         Case{"10/Stream_12x", "mp4:10/Stream_550000000.f4v"},
                         Case{"../../10/Stream_1", "mp4:10/Stream_550000000.f4v"}}) {
        make();
        StreamsDataEvent e(StreamsDataEvent::STREAM_ADDED,
                           std::make_unique<StreamUserData>("ns_10", std::string(c.announced), true, false, 160, 120,
                                                            true, false, users->myUser()));
        producer.dispatchEvent(e);
        ASSERT_TRUE(local());
        const StreamLocalUser* record = local();
        model->publishMicrophone();
        EXPECT_EQ(local(), record);
        EXPECT_EQ(name(), c.published) << c.announced;
        model->unload();
    }
}

TEST_F(Publishing, withoutH264TheNameIsPlainAndTheCameraStaysSorenson) {
    profile.setUseHDVideo(false);
    model->publishCamera();
    EXPECT_EQ(name(), "10/Stream_550000000");
    EXPECT_EQ(media(), (Lines{"camera Cam A", "sorenson", "publish 10/Stream_550000000 live"}));
    // The server turns H.264 on: the held camera follows.
    profile.updateProfileSettings(2, 2, true);
    EXPECT_EQ(media(), Lines{"h264 baseline 1.3 320x240 15 75"});
    EXPECT_EQ(model->camera()->bandwidth(), 17408);
}

TEST_F(Publishing, theMicrophoneTakesTheProfilesSettings) {
    profile.setAecCodec("Speex");
    profile.setMicrophoneVolume(80);
    model->publishMicrophone();
    auto* mic = model->microphone();
    ASSERT_TRUE(mic);
    EXPECT_EQ(mic->gain(), 80);
    EXPECT_EQ(mic->silenceLevel(), 0);
    EXPECT_EQ(mic->rate(), 5);
    EXPECT_EQ(mic->codec(), platform::media::SoundCodec::Speex);
    EXPECT_EQ(mic->encodeQuality(), 6);
    EXPECT_TRUE(mic->enableVAD());
    EXPECT_EQ(mic->framesPerPacket(), 1);
    EXPECT_TRUE(mic->echoCanceller());
    model->setMicrophoneVolume(130);
    EXPECT_EQ(mic->gain(), 100);
    EXPECT_EQ(profile.microphoneVolume(), 100u);
    // Without echo cancellation the plain codec is used.
    profile.setAecMode("off");
    profile.setActiveQuality(3);
    EXPECT_NE(model->microphone(), nullptr);
    EXPECT_EQ(model->microphone()->rate(), 22);
    EXPECT_EQ(model->microphone()->codec(), platform::media::SoundCodec::Nellymoser);
    EXPECT_FALSE(model->microphone()->echoCanceller());
}

TEST_F(Publishing, aDeniedEnhancedMicrophoneEndsEchoCancellationForTheModel) {
    devices->enhancedDenied = true;
    EXPECT_TRUE(model->AEC_Capable());
    model->publishMicrophone();
    EXPECT_EQ(take().front(), "Microphone.Activated.EnhancedMicDenied -");
    EXPECT_FALSE(model->AEC_Capable());
    EXPECT_FALSE(model->useAEC());
    EXPECT_NE(model->microphone(), nullptr);
}

// A start that never comes holds nothing for ever: the track is stopped after the time-out, with
// its codes and an error line and without telling the server of a track it never had, and the
// camera that waited for it goes out.
TEST_F(Publishing, aPublishStartThatNeverComesStopsTheTrackAndReleasesTheWaitingOne) {
    kel::test::LogCapture log;
    devices->granted = false;
    model->setPublishStartTimeout(15000);
    model->publishMicrophone();
    devices->granted = true;
    model->publishCamera();
    EXPECT_EQ(cameraState(), "pending");
    take();
    kel::test::advance(14999);
    EXPECT_EQ(microphoneState(), "starting");
    kel::test::advance(1);
    EXPECT_EQ(microphoneState(), "off");
    EXPECT_EQ(cameraState(), "starting");
    const Lines events = take();
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(Lines(events.begin(), events.begin() + 3),
              (Lines{"Microphone.Deactivated ns_10", "Stream.AudioRemoved ns_10", "Camera.Activated ns_10"}));
    EXPECT_TRUE(log.has("15000 ms"));
    EXPECT_TRUE(connection.calls.empty());
    // The server stays silent about the camera too: it stops, and the stream with it.
    kel::test::advance(15000);
    EXPECT_EQ(cameraState(), "off");
    EXPECT_FALSE(local());
    EXPECT_TRUE(connection.calls.empty());
}

// A lost connection, a change of room and unload each stop both tracks first.
TEST_F(Publishing, losingTheConnectionStopsPublishingBeforeTheListEmpties) {
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        make();
        model->publishMicrophone();
        publishStart();
        model->publishCamera();
        publishStart();
        connection.take();
        take();
        if (way == 0) {
            base::net::RTMPConnectionEvent e(base::net::RTMPConnectionEvent::CONNECTION_LOST,
                                             platform::events::Cancelable::No, Value(), &connection);
            connection.dispatchEvent(e);
        } else if (way == 1) {
            StreamsDataEvent e(StreamsDataEvent::STREAM_ALLREMOVED);
            producer.dispatchEvent(e);
        } else {
            model->unload();
        }
        const Lines calls = connection.take();
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[1], "sendVoiceIpLogout");
        EXPECT_EQ(calls[3], "sendWebcamLogout");
        EXPECT_FALSE(model->cameraIsActive() || model->microphoneIsActive());
        EXPECT_FALSE(local());
    }
}

// The published number is nine digits from the runtime's random source, whatever it draws.
TEST_F(Publishing, thePublishedNumberIsNineDigitsFromTheRandomSource) {
    struct Case {
        double drawn;
        const char* name;
    };
    for (const Case c : {Case{0.0, "mp4:10/Stream_100000000.f4v"}, Case{0.999999999, "mp4:10/Stream_999999999.f4v"},
                         Case{0.25, "mp4:10/Stream_325000000.f4v"}}) {
        platform::runtime::Random::setSource([d = c.drawn] { return d; });
        make();
        model->publishMicrophone();
        EXPECT_EQ(name(), c.name);
        model->unload();
    }
}
