#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace core::sync::module::streams {

// What a producer says about one stream: its id ("ns_" and the user's id), the name to play,
// the track concerned (audio, video) and the settings of a new stream. Read-only.
class StreamData {
public:
    explicit StreamData(std::string id, std::optional<std::string> source = std::nullopt, bool audio = false,
                        bool video = false, std::uint32_t videoWidth = 0, std::uint32_t videoHeight = 0,
                        bool dimmable = false, bool isSwap = false)
        : _id(std::move(id)),
          _source(std::move(source)),
          _audio(audio),
          _video(video),
          _videoWidth(videoWidth),
          _videoHeight(videoHeight),
          _dimmable(dimmable),
          _isSwap(isSwap) {}
    virtual ~StreamData() = default;

    [[nodiscard]] const std::string& id() const { return _id; }
    [[nodiscard]] const std::optional<std::string>& source() const { return _source; }
    [[nodiscard]] bool audio() const { return _audio; }
    [[nodiscard]] bool video() const { return _video; }
    [[nodiscard]] std::uint32_t videoWidth() const { return _videoWidth; }
    [[nodiscard]] std::uint32_t videoHeight() const { return _videoHeight; }
    [[nodiscard]] bool dimmable() const { return _dimmable; }
    [[nodiscard]] bool isSwap() const { return _isSwap; }

private:
    std::string _id;
    std::optional<std::string> _source;
    bool _audio;
    bool _video;
    std::uint32_t _videoWidth;
    std::uint32_t _videoHeight;
    bool _dimmable;
    bool _isSwap;
};

}  // namespace core::sync::module::streams
