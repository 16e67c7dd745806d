#pragma once

#include <cmath>

namespace core::sync::module::users {

// A user's connection statistics as the server measures them, in the server's units. Every path
// keeps reals: a negative or not-a-number round trip stays what it is, so that the status
// derived from it can ignore it instead of reading a wrapped figure.
struct UsersStats {
    explicit UsersStats(double bw_in = 0, double bw_out = 0, double ping_rtt = 0)
        : bw_in(bw_in), bw_out(bw_out), ping_rtt(ping_rtt) {}

    void set(double in, double out, double ping) {
        bw_in = in;
        bw_out = out;
        ping_rtt = ping;
    }

    // Not-a-number equals itself, so that a report repeating it changes nothing.
    [[nodiscard]] static bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
    bool operator==(const UsersStats& o) const {
        return same(bw_in, o.bw_in) && same(bw_out, o.bw_out) && same(ping_rtt, o.ping_rtt);
    }

    double bw_in;     // shown as the upload figure
    double bw_out;    // shown as the download figure
    double ping_rtt;  // round trip
};

}  // namespace core::sync::module::users
