#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace kel::test::rtmp {

// A self-signed certificate for "localhost" only, made once per test program with the openssl
// command line tool, in a scratch folder.
struct TlsCert {
    std::string dir, cert, key;
    static const TlsCert& get() {
        static TlsCert c = make();
        return c;
    }

private:
    static TlsCert make() {
        TlsCert c;
        c.dir = (std::filesystem::temp_directory_path() / ("kel-rtmp-tls-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(c.dir);
        c.cert = c.dir + "/cert.pem";
        c.key = c.dir + "/key.pem";
        const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost "
                                "-addext subjectAltName=DNS:localhost -keyout " +
                                c.key + " -out " + c.cert + " >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) c.cert.clear();
        return c;
    }
};

}  // namespace kel::test::rtmp
