#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtmp/Handshake.h"

using namespace platform::rtmp;

namespace {
// Runs both roles against each other in memory, in reads of `step` bytes.
void exchange(Handshake& client, Handshake& server, std::size_t step = 4096) {
    std::vector<std::uint8_t> toServer = client.start(), toClient;
    for (int round = 0; round < 4 && !(client.done() && server.done()); ++round) {
        for (std::size_t i = 0; i < toServer.size(); i += step)
            server.feed(toServer.data() + i, std::min(step, toServer.size() - i), toClient);
        toServer.clear();
        for (std::size_t i = 0; i < toClient.size(); i += step)
            client.feed(toClient.data() + i, std::min(step, toClient.size() - i), toServer);
        toClient.clear();
    }
}
}  // namespace

TEST(Handshake, serverAnswersEachFormInKind) {
    for (auto form : {Handshake::Form::Plain, Handshake::Form::Digest, Handshake::Form::Encrypted}) {
        SCOPED_TRACE(int(form));
        Handshake client(Handshake::Role::Client, form), server(Handshake::Role::Server);
        exchange(client, server, form == Handshake::Form::Digest ? 1 : 4096);
        ASSERT_TRUE(client.done()) << client.error();
        ASSERT_TRUE(server.done()) << server.error();
        EXPECT_EQ(client.form(), form);
        EXPECT_EQ(server.form(), form);
        auto cOut = client.takeEncryptor(), sIn = server.takeDecryptor();
        auto sOut = server.takeEncryptor(), cIn = client.takeDecryptor();
        if (form != Handshake::Form::Encrypted) {
            EXPECT_FALSE(cOut || sIn || sOut || cIn);
            continue;
        }
        ASSERT_TRUE(cOut && sIn && sOut && cIn);
        // What one side encrypts, the other decrypts, in both directions.
        std::uint8_t text[] = "the chunk stream";
        std::uint8_t copy[sizeof text];
        std::memcpy(copy, text, sizeof text);
        cOut->process(copy, sizeof copy);
        EXPECT_NE(std::memcmp(copy, text, sizeof text), 0);
        sIn->process(copy, sizeof copy);
        EXPECT_EQ(std::memcmp(copy, text, sizeof text), 0);
        sOut->process(copy, sizeof copy);
        cIn->process(copy, sizeof copy);
        EXPECT_EQ(std::memcmp(copy, text, sizeof text), 0);
    }
}

// A digest client meeting a server that only echoes falls back to the plain form.
TEST(Handshake, digestClientFallsBackToAPlainServer) {
    Handshake client(Handshake::Role::Client, Handshake::Form::Digest);
    std::vector<std::uint8_t> c0c1 = client.start(), c2;
    std::vector<std::uint8_t> answer(1 + 2 * Handshake::kBlockSize, 0x5A);
    answer[0] = 3;
    std::memset(answer.data() + 1 + 4, 0, 4);
    std::memcpy(answer.data() + 1 + Handshake::kBlockSize, c0c1.data() + 1, Handshake::kBlockSize);
    // Extra bytes after S2 belong to the chunk stream and are left alone.
    answer.push_back(0x02);
    EXPECT_EQ(client.feed(answer.data(), answer.size(), c2), answer.size() - 1);
    ASSERT_TRUE(client.done());
    EXPECT_EQ(client.form(), Handshake::Form::Plain);
    ASSERT_EQ(c2.size(), Handshake::kBlockSize);
    EXPECT_EQ(0, std::memcmp(c2.data(), answer.data() + 1, Handshake::kBlockSize));
}

TEST(Handshake, refusals) {
    {
        SCOPED_TRACE("unknown version");
        Handshake server(Handshake::Role::Server);
        std::vector<std::uint8_t> c0c1(1 + Handshake::kBlockSize, 0), out;
        c0c1[0] = 9;
        server.feed(c0c1.data(), c0c1.size(), out);
        EXPECT_TRUE(server.failed());
        EXPECT_TRUE(out.empty());
    }
    {
        SCOPED_TRACE("encrypted without digest");
        Handshake server(Handshake::Role::Server);
        std::vector<std::uint8_t> c0c1(1 + Handshake::kBlockSize, 7), out;
        c0c1[0] = 6;
        server.feed(c0c1.data(), c0c1.size(), out);
        EXPECT_TRUE(server.failed());
    }
    {
        SCOPED_TRACE("encrypted client, plain server");
        Handshake client(Handshake::Role::Client, Handshake::Form::Encrypted);
        (void)client.start();
        std::vector<std::uint8_t> answer(1 + 2 * Handshake::kBlockSize, 1), out;
        answer[0] = 3;
        client.feed(answer.data(), answer.size(), out);
        EXPECT_TRUE(client.failed());
    }
}
