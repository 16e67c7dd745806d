#include "platform/rtmp/Handshake.h"

#include <algorithm>
#include <cstring>

#include "platform/rtmp/Bytes.h"

namespace platform::rtmp {

namespace {
// The keys that the digest form is signed with: the client signs C1 with the first 30 bytes of
// the first key and the server S1 with the first 36 bytes of the second; the whole keys sign
// the answers C2 and S2.
constexpr std::uint8_t kClientKey[62] = {
    0x47, 0x65, 0x6E, 0x75, 0x69, 0x6E, 0x65, 0x20, 0x41, 0x64, 0x6F, 0x62,
    0x65, 0x20, 0x46, 0x6C, 0x61, 0x73, 0x68, 0x20, 0x50, 0x6C, 0x61, 0x79,
    0x65, 0x72, 0x20, 0x30, 0x30, 0x31, 0xF0, 0xEE, 0xC2, 0x4A, 0x80, 0x68,
    0xBE, 0xE8, 0x2E, 0x00, 0xD0, 0xD1, 0x02, 0x9E, 0x7E, 0x57, 0x6E, 0xEC,
    0x5D, 0x2D, 0x29, 0x80, 0x6F, 0xAB, 0x93, 0xB8, 0xE6, 0x36, 0xCF, 0xEB,
    0x31, 0xAE,
};
constexpr std::uint8_t kServerKey[68] = {
    0x47, 0x65, 0x6E, 0x75, 0x69, 0x6E, 0x65, 0x20, 0x41, 0x64, 0x6F, 0x62,
    0x65, 0x20, 0x46, 0x6C, 0x61, 0x73, 0x68, 0x20, 0x4D, 0x65, 0x64, 0x69,
    0x61, 0x20, 0x53, 0x65, 0x72, 0x76, 0x65, 0x72, 0x20, 0x30, 0x30, 0x31,
    0xF0, 0xEE, 0xC2, 0x4A, 0x80, 0x68, 0xBE, 0xE8, 0x2E, 0x00, 0xD0, 0xD1,
    0x02, 0x9E, 0x7E, 0x57, 0x6E, 0xEC, 0x5D, 0x2D, 0x29, 0x80, 0x6F, 0xAB,
    0x93, 0xB8, 0xE6, 0x36, 0xCF, 0xEB, 0x31, 0xAE,
};
constexpr std::size_t kClientDigestKey = 30;
constexpr std::size_t kServerDigestKey = 36;
constexpr std::uint8_t kPlainVersion = 3;
constexpr std::uint8_t kEncryptedVersion = 6;
constexpr std::uint8_t kClientVersion[4] = {11, 1, 0, 0};
constexpr std::uint8_t kServerVersion[4] = {5, 0, 0, 1};
constexpr std::uint8_t kZeroVersion[4] = {0, 0, 0, 0};
constexpr std::size_t kSignatureAt = Handshake::kBlockSize - 32;

std::uint32_t sum4(const std::uint8_t* p) { return std::uint32_t(p[0]) + p[1] + p[2] + p[3]; }

// Where the digest and the key sit, for the two layouts of a block.
std::size_t digestOffset(const std::uint8_t* block, int scheme) {
    return scheme == 0 ? sum4(block + 8) % 728 + 12 : sum4(block + 772) % 728 + 776;
}
std::size_t keyOffset(const std::uint8_t* block, int scheme) {
    return scheme == 0 ? sum4(block + 1532) % 632 + 772 : sum4(block + 768) % 632 + 8;
}

std::span<const std::uint8_t> whole(const std::uint8_t* block) { return {block, Handshake::kBlockSize}; }

// The scheme whose digest checks out with `key`, or -1.
int findDigest(const std::uint8_t* block, std::span<const std::uint8_t> key) {
    for (int scheme = 0; scheme < 2; ++scheme) {
        const std::size_t at = digestOffset(block, scheme);
        const crypto::Digest d = crypto::hmacSha256Skipping(key, whole(block), at);
        if (std::memcmp(d.data(), block + at, d.size()) == 0) return scheme;
    }
    return -1;
}

// An answer block (C2 or S2) signed over the peer's digest.
void signAnswer(std::uint8_t* block, std::span<const std::uint8_t> fullKey, const std::uint8_t* peerDigest) {
    crypto::randomBytes(block, Handshake::kBlockSize);
    const crypto::Digest key = crypto::hmacSha256(fullKey, {peerDigest, 32});
    const crypto::Digest sig = crypto::hmacSha256(key, {block, kSignatureAt});
    std::memcpy(block + kSignatureAt, sig.data(), sig.size());
}
}  // namespace

Handshake::Handshake(Role role, Form form) : _role(role), _form(form) {
    _state = role == Role::Client ? State::Sending : State::Waiting;
}

Handshake::~Handshake() = default;

void Handshake::fail(std::string why) {
    _state = State::Failed;
    _error = std::move(why);
}

void Handshake::signBlock(std::uint8_t* block, const std::uint8_t version[4], int scheme, bool withKey,
                                 Role as) {
    crypto::randomBytes(block, kBlockSize);
    bytes::writeBe32(block, 0);
    std::memcpy(block + 4, version, 4);
    if (withKey) {
        _dh = std::make_unique<crypto::DiffieHellman>();
        const auto& pub = _dh->publicKey();
        std::memcpy(block + keyOffset(block, scheme), pub.data(), pub.size());
    }
    const std::size_t at = digestOffset(block, scheme);
    const auto key = as == Role::Client ? std::span<const std::uint8_t>(kClientKey, kClientDigestKey)
                                        : std::span<const std::uint8_t>(kServerKey, kServerDigestKey);
    const crypto::Digest d = crypto::hmacSha256Skipping(key, whole(block), at);
    std::memcpy(block + at, d.data(), d.size());
}

std::vector<std::uint8_t> Handshake::start() {
    std::vector<std::uint8_t> out;
    if (_role != Role::Client || _state != State::Sending) return out;
    if (_form == Form::Plain) {
        crypto::randomBytes(_own.data(), kBlockSize);
        bytes::writeBe32(_own.data(), 0);
        std::memcpy(_own.data() + 4, kZeroVersion, 4);
    } else {
        signBlock(_own.data(), kClientVersion, 0, _form == Form::Encrypted, Role::Client);
        if (_form == Form::Encrypted && !_dh->valid()) {
            fail("no Diffie-Hellman key");
            return out;
        }
    }
    out.push_back(_form == Form::Encrypted ? kEncryptedVersion : kPlainVersion);
    out.insert(out.end(), _own.begin(), _own.end());
    _state = State::Waiting;
    return out;
}

void Handshake::startCiphers(const std::uint8_t* peerBlock, int scheme) {
    const std::uint8_t* peerKey = peerBlock + keyOffset(peerBlock, scheme);
    const auto secret = _dh->sharedSecret({peerKey, crypto::DiffieHellman::kKeySize});
    if (!secret) return fail("the peer's Diffie-Hellman key is out of range");
    const auto& own = _dh->publicKey();
    // Each side encrypts with the key made from the other side's public key.
    const crypto::Digest outKey = crypto::hmacSha256(*secret, {peerKey, crypto::DiffieHellman::kKeySize});
    const crypto::Digest inKey = crypto::hmacSha256(*secret, own);
    _out = std::make_unique<crypto::Rc4>(std::span<const std::uint8_t>(outKey.data(), 16));
    _in = std::make_unique<crypto::Rc4>(std::span<const std::uint8_t>(inKey.data(), 16));
    _out->skip(kBlockSize);
    _in->skip(kBlockSize);
}

void Handshake::clientOnServerBlocks(const std::uint8_t* s0s1, std::vector<std::uint8_t>& out) {
    const std::uint8_t version = s0s1[0];
    const std::uint8_t* s1 = s0s1 + 1;
    if (_form == Form::Encrypted && version != kEncryptedVersion)
        return fail("the server refused the encrypted form");
    if (_form != Form::Encrypted && version != kPlainVersion)
        return fail("unsupported protocol version " + std::to_string(version));
    std::array<std::uint8_t, kBlockSize> c2{};
    int scheme = -1;
    if (_form != Form::Plain) scheme = findDigest(s1, {kServerKey, kServerDigestKey});
    if (scheme < 0) {
        if (_form == Form::Encrypted) return fail("the server's block carries no valid digest");
        // A plain server: echo its block.
        _form = Form::Plain;
        std::memcpy(c2.data(), s1, kBlockSize);
    } else {
        signAnswer(c2.data(), {kClientKey, sizeof kClientKey}, s1 + digestOffset(s1, scheme));
        if (_form == Form::Encrypted) startCiphers(s1, scheme);
        if (failed()) return;
    }
    out.insert(out.end(), c2.begin(), c2.end());
}

void Handshake::serverOnClientBlock(const std::uint8_t* c0c1, std::vector<std::uint8_t>& out) {
    const std::uint8_t version = c0c1[0];
    const std::uint8_t* c1 = c0c1 + 1;
    if (version != kPlainVersion && version != kEncryptedVersion)
        return fail("unsupported protocol version " + std::to_string(version));
    const bool zeroVersion = std::memcmp(c1 + 4, kZeroVersion, 4) == 0;
    const int scheme = zeroVersion ? -1 : findDigest(c1, {kClientKey, kClientDigestKey});
    if (version == kEncryptedVersion && scheme < 0) return fail("encrypted handshake without a valid digest");

    std::array<std::uint8_t, kBlockSize> s2{};
    if (scheme < 0) {
        _form = Form::Plain;
        crypto::randomBytes(_own.data(), kBlockSize);
        bytes::writeBe32(_own.data(), 0);
        std::memcpy(_own.data() + 4, kZeroVersion, 4);
        std::memcpy(s2.data(), c1, kBlockSize);
    } else {
        _form = version == kEncryptedVersion ? Form::Encrypted : Form::Digest;
        signBlock(_own.data(), kServerVersion, scheme, _form == Form::Encrypted, Role::Server);
        if (_form == Form::Encrypted) {
            if (!_dh->valid()) return fail("no Diffie-Hellman key");
            startCiphers(c1, scheme);
            if (failed()) return;
        }
        signAnswer(s2.data(), {kServerKey, sizeof kServerKey}, c1 + digestOffset(c1, scheme));
    }
    out.push_back(version);
    out.insert(out.end(), _own.begin(), _own.end());
    out.insert(out.end(), s2.begin(), s2.end());
}

std::size_t Handshake::feed(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    if (_state != State::Waiting) return 0;
    // Stages: client 0 = wants S0+S1, 1 = wants S2; server 0 = wants C0+C1, 1 = wants C2.
    std::size_t used = 0;
    while (used < size && _state == State::Waiting) {
        const bool first = !_sentAnswer;
        const std::size_t want = first ? 1 + kBlockSize : kBlockSize;
        const std::size_t take = std::min(size - used, want - _buffer.size());
        _buffer.insert(_buffer.end(), data + used, data + used + take);
        used += take;
        if (_buffer.size() < want) break;
        if (first) {
            if (_role == Role::Client)
                clientOnServerBlocks(_buffer.data(), out);
            else
                serverOnClientBlock(_buffer.data(), out);
            _sentAnswer = true;
        } else {
            // The peer's answer to our block; its content is not checked: plain peers echo,
            // others sign, and neither changes what follows.
            _state = State::Done;
        }
        _buffer.clear();
    }
    return used;
}

}  // namespace platform::rtmp
