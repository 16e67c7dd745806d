#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtmp/Crypto.h"
#include "platform/rtmp/DiffieHellman.h"
#include "platform/rtmp/Rc4.h"

namespace platform::rtmp {

// The opening exchange of an RTMP connection, in either role (public RTMP document, 5.2).
//
// The client sends C0 and C1, the server answers S0, S1 and S2, and the client ends with C2.
// Three forms exist: the plain one, where each side echoes the other's random block; the digest
// form that players use, where C1 and S1 carry an HMAC-SHA256 at an offset that the block itself
// gives and C2 and S2 sign the peer's digest; and the encrypted form (version byte 6), where the
// blocks also carry Diffie-Hellman keys and everything after the handshake is RC4-encrypted.
// A server accepts all three and answers in the client's form; a client whose digest form meets
// a plain server falls back to echoing.
class Handshake {
public:
    enum class Role { Client, Server };
    enum class Form { Plain, Digest, Encrypted };
    enum class State { Sending, Waiting, Done, Failed };

    static constexpr std::size_t kBlockSize = 1536;

    Handshake(Role role, Form form = Form::Digest);
    ~Handshake();

    // Client: C0 and C1, to send first. Server: nothing.
    [[nodiscard]] std::vector<std::uint8_t> start();
    // Takes the peer's bytes; appends what to send to `out`. Returns the bytes it used: what
    // follows the handshake in the same read belongs to the chunk stream.
    std::size_t feed(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

    [[nodiscard]] State state() const { return _state; }
    [[nodiscard]] bool done() const { return _state == State::Done; }
    [[nodiscard]] bool failed() const { return _state == State::Failed; }
    [[nodiscard]] const std::string& error() const { return _error; }
    // The form agreed on (known once done).
    [[nodiscard]] Form form() const { return _form; }
    // The ciphers of the encrypted form, once done: incoming and outgoing.
    std::unique_ptr<crypto::Rc4> takeDecryptor() { return std::move(_in); }
    std::unique_ptr<crypto::Rc4> takeEncryptor() { return std::move(_out); }

private:
    void fail(std::string why);
    void clientOnServerBlocks(const std::uint8_t* s0s1s2, std::vector<std::uint8_t>& out);
    void serverOnClientBlock(const std::uint8_t* c0c1, std::vector<std::uint8_t>& out);
    // Fills a block with random bytes, a version, the DH key (encrypted form) and the digest
    // for `scheme`.
    void signBlock(std::uint8_t* block, const std::uint8_t version[4], int scheme, bool withKey,
                          Role as);
    void startCiphers(const std::uint8_t* peerBlock, int scheme);

    Role _role;
    Form _form;
    State _state = State::Sending;
    std::string _error;
    std::vector<std::uint8_t> _buffer;
    std::array<std::uint8_t, kBlockSize> _own{};
    bool _sentAnswer = false;
    std::unique_ptr<crypto::DiffieHellman> _dh;
    std::unique_ptr<crypto::Rc4> _in, _out;
};

}  // namespace platform::rtmp
