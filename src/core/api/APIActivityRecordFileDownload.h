#pragma once

#include "core/api/UApi.h"

namespace core::api {

// Request and answer of GetUrlRecordDownload. The request carries "?" in DownloadUrl; the
// answer's DownloadUrl is empty when the back end offers no download.
class APIActivityRecordFileDownload : public UApi {
    KEL_SERIALIZABLE(APIActivityRecordFileDownload, "core::api")
public:
    explicit APIActivityRecordFileDownload(Text token = std::nullopt) : UApi(std::move(token), "UrlRecord") {}

    Text RecordID = "?";
    Text FileID = "?";
    Text DownloadUrl = "?";

    void fields(FieldVisitor& v) override {
        UApi::fields(v);
        v.text("RecordID", RecordID);
        v.text("FileID", FileID);
        v.text("DownloadUrl", DownloadUrl);
    }
};

}  // namespace core::api
