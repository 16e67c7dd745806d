#pragma once

#include <cstdint>
#include <string>

namespace platform::rtmp {

// Tunables of the RTMP stack, for both roles.
struct Settings {
    // Largest message accepted from a peer; a longer one ends the connection.
    std::uint32_t maxMessageSize = 8 * 1024 * 1024;
    // Chunk size announced for what this side sends.
    std::uint32_t chunkSize = 4096;
    // Acknowledgement window and peer bandwidth a server announces.
    std::uint32_t windowAckSize = 2500000;
    std::uint32_t peerBandwidth = 2500000;
    // Deadline for the TCP or TLS connection and the handshake.
    std::int64_t openTimeoutMs = 10000;
    // Deadline for the answer to connect, to a call, createStream and other requests.
    std::int64_t requestTimeoutMs = 30000;
    // Extra trust anchors for rtmps (a PEM file); the system's store is always used.
    std::string caFile;
    // The text a client puts in the flashVer field of connect.
    std::string clientVersion = "LNX 11,1,0,0";
};

}  // namespace platform::rtmp
