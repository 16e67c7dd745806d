#pragma once

#include "core/api/UApi.h"

namespace core::api {

// How an activity's live session is reached and configured, as GetAccessInfo answers it. Every
// field keeps the server's text (none until its element is present; an empty element gives an
// empty text), except UseH264; the session configuration interprets them.
class APIActivityInfoObject : public UApi {
    KEL_SERIALIZABLE(APIActivityInfoObject, "core::api")
public:
    explicit APIActivityInfoObject(Text token = std::nullopt, Text rootName = std::nullopt)
        : UApi(std::move(token), std::move(rootName)) {}

    Text LicenseCompanyName;
    Text LicenseType;
    Text AppSharingAllowed;
    Text StreamSwapEnabled;
    Text MaxSimultaneousCamera;
    Text MaxSimultaneousMicrophone;
    Text WebServerDNS;
    Text Secure;
    Text Duration;
    Text Title;
    Text Path;
    Text SessionId;
    Text ActivityType;
    Text AudioType;
    Text RoomType;
    Text RoomId;
    Text ServerTime;
    Text Mode;
    Text RecordMode;
    Text SessionStart;
    Text PhoneAccessType;
    Text RoomPhone;
    Text UserPhonePin;
    Text RoomPhonePin;
    Text RoomPhoneId;
    Text PlaybackStartTime;
    Text PlaybackEndTime;
    Text RecordDuration;
    Text RecordTitle;
    Text RecordName;
    Text RecordId;
    Text RecordModeBehavior;
    Text VideoQualities;
    Text AudioQualities;
    Text Quality;
    Text VideoResolutions;
    Text Resolution;
    Text VideoLayoutDefault;
    Text ProfileId;
    Text ProfileName;
    bool UseH264 = true;
    Text SplashImage;

    void fields(FieldVisitor& v) override {
        UApi::fields(v);
        v.text("LicenseCompanyName", LicenseCompanyName);
        v.text("LicenseType", LicenseType);
        v.text("AppSharingAllowed", AppSharingAllowed);
        v.text("StreamSwapEnabled", StreamSwapEnabled);
        v.text("MaxSimultaneousCamera", MaxSimultaneousCamera);
        v.text("MaxSimultaneousMicrophone", MaxSimultaneousMicrophone);
        v.text("WebServerDNS", WebServerDNS);
        v.text("Secure", Secure);
        v.text("Duration", Duration);
        v.text("Title", Title);
        v.text("Path", Path);
        v.text("SessionId", SessionId);
        v.text("ActivityType", ActivityType);
        v.text("AudioType", AudioType);
        v.text("RoomType", RoomType);
        v.text("RoomId", RoomId);
        v.text("ServerTime", ServerTime);
        v.text("Mode", Mode);
        v.text("RecordMode", RecordMode);
        v.text("SessionStart", SessionStart);
        v.text("PhoneAccessType", PhoneAccessType);
        v.text("RoomPhone", RoomPhone);
        v.text("UserPhonePin", UserPhonePin);
        v.text("RoomPhonePin", RoomPhonePin);
        v.text("RoomPhoneId", RoomPhoneId);
        v.text("PlaybackStartTime", PlaybackStartTime);
        v.text("PlaybackEndTime", PlaybackEndTime);
        v.text("RecordDuration", RecordDuration);
        v.text("RecordTitle", RecordTitle);
        v.text("RecordName", RecordName);
        v.text("RecordId", RecordId);
        v.text("RecordModeBehavior", RecordModeBehavior);
        v.text("VideoQualities", VideoQualities);
        v.text("AudioQualities", AudioQualities);
        v.text("Quality", Quality);
        v.text("VideoResolutions", VideoResolutions);
        v.text("Resolution", Resolution);
        v.text("VideoLayoutDefault", VideoLayoutDefault);
        v.text("ProfileId", ProfileId);
        v.text("ProfileName", ProfileName);
        v.boolean("UseH264", UseH264);
        v.text("SplashImage", SplashImage);
    }
};

}  // namespace core::api
