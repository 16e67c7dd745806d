#include "platform/display/Loader.h"

#include <utility>

#include "platform/display/Bitmap.h"
#include "platform/display/LoadErrorEvent.h"
#include "platform/http/HttpClient.h"

namespace platform::display {

int LoaderInfo::width() const { return _content && _content->bitmapData() ? _content->bitmapData()->width() : 0; }

int LoaderInfo::height() const { return _content && _content->bitmapData() ? _content->bitmapData()->height() : 0; }

Loader::Loader() = default;

Loader::~Loader() = default;

std::optional<Loader::Refusal> Loader::refusalOf(const http::HttpResponse& response) {
    if (response.failure == http::HttpFailure::Security)
        return Refusal{LoadErrorEvent::SECURITY_ERROR, response.error};
    if (!response.ok()) return Refusal{LoadErrorEvent::IO_ERROR, response.error};
    if (response.status < 200 || response.status > 299)
        return Refusal{LoadErrorEvent::IO_ERROR, "HTTP status " + std::to_string(response.status), response.status};
    return std::nullopt;
}

void Loader::stop() {
    ++_generation;
    _transfer.cancel();
    _decoding.cancel();
}

void Loader::load(http::HttpRequest request) {
    stop();
    std::string url = request.url;
    const std::uint64_t generation = _generation;
    fetch(std::move(request), [this, generation, url = std::move(url)](const http::HttpResponse& response) {
        if (auto refusal = refusalOf(response)) {
            fail(generation, refusal->type, refusal->text, refusal->httpStatus);
            return;
        }
        decode({response.body.begin(), response.body.end()}, url);
    });
}

void Loader::fetch(http::HttpRequest request, std::function<void(const http::HttpResponse&)> done) {
    _transfer = http::HttpClient::get().send(std::move(request), {std::move(done), {}});
}

void Loader::loadBytes(std::vector<std::uint8_t> bytes) {
    stop();
    decode(std::move(bytes), {});
}

void Loader::decode(std::vector<std::uint8_t> bytes, std::string url) {
    _decoding.cancel();
    const std::uint64_t generation = _generation;
    if (!ImageDecoder::sniff(bytes)) {
        failLater(_info, LoadErrorEvent::IO_ERROR, kUnsupportedFormat);
        return;
    }
    const std::uint64_t length = bytes.size();
    _decoding = DecodeQueue::get().submit(
        events::Guard(this), std::move(bytes), [this, generation, url = std::move(url), length](DecodedImage image) {
            decoded(generation, url, length, std::move(image));
        });
}

void Loader::decoded(std::uint64_t generation, std::string url, std::uint64_t length, DecodedImage image) {
    if (generation != _generation) return;
    _decoding.cancel();
    if (!image) {
        fail(generation, LoadErrorEvent::IO_ERROR, image.error);
        return;
    }
    removeChildren();
    _info._content = &addChild(std::make_unique<Bitmap>(std::move(image.bitmap)));
    _info._url = std::move(url);
    _info._bytesTotal = length;
    events::Event init(LoaderInfo::INIT);
    if (!_info.fire(init) || generation != _generation) return;
    events::Event complete(LoaderInfo::COMPLETE);
    (void)_info.fire(complete);
}

void Loader::failLater(events::EventDispatcher& target, std::string type, std::string text) {
    const std::uint64_t generation = _generation;
    runtime::Runtime::get().post(*this, [this, &target, generation, type = std::move(type), text = std::move(text)] {
        if (generation != _generation) return;
        LoadErrorEvent e(type, text);
        (void)target.fire(e);
    });
}

void Loader::fail(std::uint64_t generation, const std::string& type, const std::string& text, int httpStatus) {
    if (generation != _generation) return;
    LoadErrorEvent e(type, text, httpStatus);
    (void)_info.fire(e);
}

void Loader::close() { stop(); }

void Loader::unload() {
    stop();
    _info._content = nullptr;
    _info._url.clear();
    _info._bytesTotal = 0;
    removeChildren();
}

void Loader::unloadAndStop() { Loader::unload(); }

}  // namespace platform::display
