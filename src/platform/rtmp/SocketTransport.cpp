/*
 * Carries RTMP bytes over a plain or TLS socket, either connecting out as a client or wrapping an
 * accepted socket. The socket, write queue and timers live in a shared Io that pending operations
 * hold, so queued bytes can still drain after the transport is destroyed. Once connected() has
 * run, readMore() keeps one read going and writeNext() one write at a time. Handlers that use the
 * transport check their Self first, because a listener callback may have destroyed it.
 */
#include "platform/rtmp/SocketTransport.h"

#include <asio/connect.hpp>
#include <asio/ssl/host_name_verification.hpp>
#include <asio/write.hpp>
#include <functional>
#include <openssl/ssl.h>

#include "platform/runtime/Deadline.h"
#include "platform/runtime/Runtime.h"

namespace platform::rtmp {

namespace {
constexpr std::size_t kReadSize = 64 * 1024;
constexpr std::size_t kWriteBatch = 256 * 1024;
// What one connection may read in one turn of the loop: past it the next read waits for the
// next turn, so that timers and drawing run under a peer that never stops sending.
constexpr std::size_t kReadBudgetPerTurn = kReadSize;
// A close after writes gives the peer this long to take them.
constexpr std::int64_t kDrainDeadlineMs = 5000;
}  // namespace

struct SocketTransport::Io {
    using TlsStream = asio::ssl::stream<asio::ip::tcp::socket>;
    // Declared before `stream`, so the context is destroyed after the stream that uses it.
    std::shared_ptr<asio::ssl::context> tls;
    // The constructors fill exactly one of `plain` and `stream`; socket() and the reads and writes
    // rely on that.
    std::unique_ptr<asio::ip::tcp::socket> plain;
    std::unique_ptr<TlsStream> stream;
    std::deque<std::vector<std::uint8_t>> queue;
    // Every read goes into this one buffer, taken once and never zeroed: one read is under way
    // at a time, and its handler holds the Io.
    std::unique_ptr<std::uint8_t[]> readBuffer = std::make_unique_for_overwrite<std::uint8_t[]>(kReadSize);
    std::size_t queued = 0;  // in the queue and in the write under way
    bool open = false;
    bool writing = false;
    // Set by closeAfterWrites(): writeNext() then shuts the socket down when it finds the queue
    // empty.
    bool draining = false;
    bool shut = false;
    runtime::Handle drainDeadline;
    // Bytes read in the turn `readTurn`; the next read of a spent turn.
    std::uint64_t readTurn = 0;
    std::size_t readThisTurn = 0;
    runtime::Handle nextRead;
    // A write the peer takes nothing of for `sendTimeoutMs` ends the connection.
    std::int64_t sendTimeoutMs = 0;
    std::size_t writtenSoFar = 0;
    runtime::Deadline sendDeadline;
    // Tells the owner of a failed write, while it lives.
    std::function<void(const std::string&)> onError;

    asio::ip::tcp::socket& socket() { return stream ? stream->next_layer() : *plain; }
    // Runs once; later calls return at the flag. `writing` stays set, because the handler of an
    // aborted write still arrives and clears it.
    void shutDown() {
        if (shut) return;
        shut = true;
        queue.clear();
        queued = 0;
        drainDeadline.cancel();
        nextRead.cancel();
        sendDeadline.stop();
        asio::error_code ignored;
        socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket().close(ignored);
    }

    // Safe to call at any moment: it does nothing before the connection opens, during a write or
    // after shutdown. Bytes queued early therefore wait until connected() calls it.
    static void writeNext(const std::shared_ptr<Io>& io) {
        if (io->writing || io->shut || !io->open) return;
        if (io->queue.empty()) {
            if (io->draining) io->shutDown();
            return;
        }
        // asio::buffer only refers to the bytes, so the completion handler shares ownership of
        // them until the write ends.
        auto buffer = std::make_shared<std::vector<std::uint8_t>>(std::move(io->queue.front()));
        io->queue.pop_front();
        // The batch size is a threshold, not a cap. With 100, 200 and 10 KiB queued, the first two
        // leave as one 300 KiB write and the third waits.
        while (!io->queue.empty() && buffer->size() < kWriteBatch) {
            buffer->insert(buffer->end(), io->queue.front().begin(), io->queue.front().end());
            io->queue.pop_front();
        }
        io->writing = true;
        io->writtenSoFar = 0;
        armSendDeadline(io);
        // Called after each part the socket took: progress pushes the deadline back.
        auto progress = [io](const asio::error_code& ec, std::size_t n) -> std::size_t {
            // `n` is the running total of this write, not the size of the last part, so only a
            // larger value counts as progress.
            if (n > io->writtenSoFar) {
                io->writtenSoFar = n;
                armSendDeadline(io);
            }
            return asio::transfer_all()(ec, n);
        };
        auto done = [io, buffer](const asio::error_code& ec, std::size_t) {
            io->writing = false;
            io->sendDeadline.stop();
            // shutDown() has already reset `queued` and the queue, so there is nothing left to
            // account for or report.
            if (io->shut) return;
            io->queued -= std::min(io->queued, buffer->size());
            if (ec) {
                // Copied because the report may destroy the transport, whose destructor clears
                // `onError` while the function would still be running.
                auto report = io->onError;
                io->shutDown();
                if (report) report(ec.message());
                return;
            }
            writeNext(io);
        };
        if (io->stream)
            asio::async_write(*io->stream, asio::buffer(*buffer), std::move(progress), std::move(done));
        else
            asio::async_write(*io->plain, asio::buffer(*buffer), std::move(progress), std::move(done));
    }

    static void armSendDeadline(const std::shared_ptr<Io>& io) {
        // Zero or less turns the deadline off, which is the state until setSendTimeout() is
        // called.
        if (io->sendTimeoutMs <= 0) return;
        // The deadline is a member of the Io, so a shared pointer in its callback would make the
        // Io keep itself alive.
        std::weak_ptr<Io> weak = io;
        io->sendDeadline.start(io->sendTimeoutMs, [weak] {
            auto io = weak.lock();
            if (!io || io->shut || !io->writing) return;
            auto report = io->onError;
            const std::string why =
                "the peer took nothing of what was sent for " + std::to_string(io->sendTimeoutMs) + " ms";
            io->shutDown();
            if (report) report(why);
        });
    }
};

// `_tls` is worked out in the initialiser list, before the body moves `tls` away.
SocketTransport::SocketTransport(std::string host, std::uint16_t port, std::shared_ptr<asio::ssl::context> tls)
    : _host(std::move(host)), _port(port), _client(true), _tls(tls != nullptr), _io(std::make_shared<Io>()) {
    auto& io = runtime::Runtime::get().io();
    _io->tls = std::move(tls);
    if (_io->tls)
        _io->stream = std::make_unique<Io::TlsStream>(io, *_io->tls);
    else
        _io->plain = std::make_unique<asio::ip::tcp::socket>(io);
}

SocketTransport::SocketTransport(asio::ip::tcp::socket socket, std::shared_ptr<asio::ssl::context> tls)
    : _client(false), _tls(tls != nullptr), _io(std::make_shared<Io>()) {
    _io->tls = std::move(tls);
    if (_io->tls)
        _io->stream = std::make_unique<Io::TlsStream>(std::move(socket), *_io->tls);
    else
        _io->plain = std::make_unique<asio::ip::tcp::socket>(std::move(socket));
}

// Clearing `onError` first stops later write failures from reaching a destroyed object. A drain
// under way is left to finish on the Io alone, bounded by its own deadline.
SocketTransport::~SocketTransport() {
    _io->onError = nullptr;
    if (!_io->draining) close();
}

// Returns null, with the reason in `error` when given, if the extra file cannot be loaded. The
// context checks the certificate chain; the host name is checked per connection in open().
std::shared_ptr<asio::ssl::context> SocketTransport::clientContext(const std::string& extraCaFile,
                                                                   std::string* error) {
    auto ctx = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    ctx->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                     asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
    ctx->set_default_verify_paths();
    if (!extraCaFile.empty()) {
        asio::error_code ec;
        ctx->load_verify_file(extraCaFile, ec);
        if (ec) {
            if (error) *error = "cannot read the trusted certificates " + extraCaFile + ": " + ec.message();
            return nullptr;
        }
    }
    ctx->set_verify_mode(asio::ssl::verify_peer);
    return ctx;
}

void SocketTransport::open() {
    const Self self(this);
    auto io = _io;
    io->onError = [this, self](const std::string& why) {
        if (self) broken(why);
    };
    if (!_client) {
        // An accepted plain socket is already connected, so the listener hears of the opening
        // before open() returns.
        if (!io->stream) return connected();
        io->stream->async_handshake(asio::ssl::stream_base::server, [this, self, io](const asio::error_code& ec) {
            if (!self || _closed) return;
            if (ec) return broken("TLS handshake failed: " + ec.message());
            connected();
        });
        return;
    }
    _resolver = std::make_shared<asio::ip::tcp::resolver>(runtime::Runtime::get().io());
    _resolver->async_resolve(
        _host, std::to_string(_port),
        [this, self, io, keep = _resolver](const asio::error_code& ec,
                                           const asio::ip::tcp::resolver::results_type& results) {
            if (!self || _closed) return;
            if (ec) return broken("cannot resolve " + _host + ": " + ec.message());
            asio::async_connect(io->socket(), results, [this, self, io](const asio::error_code& ec2,
                                                                        const asio::ip::tcp::endpoint&) {
                if (!self || _closed) return;
                if (ec2) return broken("cannot connect: " + ec2.message());
                asio::error_code ignored;
                // Sends small messages at once instead of holding them back to fill a segment. A
                // failure here is ignored, as the connection works without it.
                io->socket().set_option(asio::ip::tcp::no_delay(true), ignored);
                if (!io->stream) return connected();
                // Name the server (SNI) and insist on its name in the certificate.
                SSL_set_tlsext_host_name(io->stream->native_handle(), _host.c_str());
                io->stream->set_verify_mode(asio::ssl::verify_peer);
                io->stream->set_verify_callback(asio::ssl::host_name_verification(_host));
                io->stream->async_handshake(asio::ssl::stream_base::client, [this, self, io](const asio::error_code& ec3) {
                    if (!self || _closed) return;
                    if (ec3) return broken("TLS handshake failed: " + ec3.message());
                    connected();
                });
            });
        });
}

void SocketTransport::connected() {
    // Set before the listener is told, so that what it sends from its callback starts going out
    // immediately.
    _io->open = true;
    const Self self(this);
    if (_listener) _listener->onTransportOpen();
    if (!self || _closed) return;
    readMore();
    Io::writeNext(_io);
}

void SocketTransport::readMore() {
    auto io = _io;
    auto handler = [this, self = Self(this), io](const asio::error_code& ec, std::size_t n) {
        if (!self || _closed) return;
        if (ec) return broken(ec == asio::error::eof ? "closed by the peer" : ec.message());
        if (_listener) _listener->onTransportData(io->readBuffer.get(), n);
        if (!self || _closed) return;
        const std::uint64_t turn = runtime::Runtime::get().turn();
        if (io->readTurn != turn) {
            io->readTurn = turn;
            io->readThisTurn = 0;
        }
        // Reads of 20 and then 50 KiB in one turn add up to 70, past the 64 KiB budget: the first
        // is followed by another read at once, the second by the timer.
        io->readThisTurn += n;
        if (io->readThisTurn < kReadBudgetPerTurn) return readMore();
        // Timers run before the next turn's I/O: the read starts then.
        io->nextRead = runtime::Runtime::get().setTimeout(0, [this, self] {
            if (self && !_closed) readMore();
        });
    };
    const auto buffer = asio::buffer(io->readBuffer.get(), kReadSize);
    if (io->stream)
        io->stream->async_read_some(buffer, std::move(handler));
    else
        io->plain->async_read_some(buffer, std::move(handler));
}

void SocketTransport::send(std::vector<std::uint8_t> bytes) {
    if (_closed || bytes.empty()) return;
    // Counted on entry and taken off when the write completes, so bytes handed to the socket but
    // not yet finished still count as queued.
    _io->queued += bytes.size();
    _io->queue.push_back(std::move(bytes));
    Io::writeNext(_io);
}

std::size_t SocketTransport::queuedBytes() const { return _io->queued; }

void SocketTransport::setSendTimeout(std::int64_t ms) { _io->sendTimeoutMs = ms; }

// Closes before telling the listener, so a second failure finds `_closed` set and is not reported
// again. No member is touched after the callback, which may destroy the transport.
void SocketTransport::broken(const std::string& reason) {
    if (_closed) return;
    close();
    if (_listener) _listener->onTransportClosed(reason);
}

void SocketTransport::close() {
    // A close() during a drain gets past this test and cuts the drain short.
    if (_closed && !_io->draining) return;
    _closed = true;
    _io->draining = false;
    if (_resolver) _resolver->cancel();
    _io->shutDown();
}

// With nothing to send, or no connection yet, this is a plain close(). Otherwise `_closed` refuses
// further sends, and the write under way leads through writeNext() to the shutdown once the queue
// is empty. A write failing meanwhile is not reported, as broken() returns on `_closed`.
void SocketTransport::closeAfterWrites() {
    if (_closed) return;
    if (!_io->open || (_io->queue.empty() && !_io->writing)) return close();
    _closed = true;
    _io->draining = true;
    std::weak_ptr<Io> weak = _io;
    _io->drainDeadline = runtime::Runtime::get().setTimeout(kDrainDeadlineMs, [weak] {
        if (auto io = weak.lock()) io->shutDown();
    });
    // Reads stop: what the peer sends now is not wanted.
    asio::error_code ignored;
    _io->socket().shutdown(asio::ip::tcp::socket::shutdown_receive, ignored);
}

}  // namespace platform::rtmp
