#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::rtmp {

// Tunables of the RTMP stack, for both roles.
struct Settings {
    static constexpr std::size_t kDefaultMaxQueuedBytes = 16 * 1024 * 1024;
    static constexpr std::size_t kDefaultMaxSharedObjectBytes = 1024 * 1024;
    static constexpr std::size_t kDefaultMaxConnections = 512;
    static constexpr std::size_t kDefaultMaxSharedObjectSlots = 65536;
    static constexpr std::size_t kDefaultSharedObjectSlice = 2048;
    static constexpr std::size_t kDefaultMaxTunnelSessions = 256;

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
    // A peer that takes none of what waits for it this long ends the connection.
    std::int64_t sendTimeoutMs = 60000;
    // What may wait to go out to a peer that does not read; past it the connection ends.
    std::size_t maxQueuedBytes = kDefaultMaxQueuedBytes;
    // Server role: the most memory the values of one shared-object message of a client may stand
    // for once decoded (a reference counts its target again); a larger message is dropped.
    std::size_t maxSharedObjectBytes = kDefaultMaxSharedObjectBytes;
    // Server role: the most slots one shared object holds; a client's change that would add a
    // slot past it is refused, with a log line.
    std::size_t maxSharedObjectSlots = kDefaultMaxSharedObjectSlots;
    // Client role: the most events of one shared-object message applied in one turn of the loop;
    // the rest follow on the next turns, in order, each part reported as a synchronisation.
    std::size_t sharedObjectSlice = kDefaultSharedObjectSlice;
    // Server role: connections open at once; a connection past it is closed as it comes.
    std::size_t maxConnections = kDefaultMaxConnections;
    // Server role: rtmpt sessions open at once, whatever carries their requests; an /open past it
    // is refused.
    std::size_t maxTunnelSessions = kDefaultMaxTunnelSessions;
    // Extra trust anchors for rtmps (a PEM file); the system's store is always used.
    std::string caFile;
    // The text a client puts in the flashVer field of connect.
    std::string clientVersion = "LNX 11,1,0,0";
};

}  // namespace platform::rtmp
