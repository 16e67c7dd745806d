#pragma once

#include <cstddef>
#include <string>

namespace kelsim {

// One request as the simulator saw it, for tests. Bodies are not kept: they carry credentials.
struct JournalEntry {
    std::string method;
    std::string target;  // the request target as sent, query included
    std::string call;    // the web API call, or empty
    std::string contentType;
    std::string amzDate;    // the "x-amz-date" header, or empty
    bool tokenValid = false;  // the request carried a token the simulator accepted
    bool hasToken = false;    // the request carried a "token" header, valid or not
    std::string sID;          // the "sID" header, or empty
    std::string referer;      // the "Referer" header, or empty
    std::size_t bodyLength = 0;
    std::string fault;        // the fault applied, or empty
    int status = 0;           // HTTP status of the answer (0: no answer)
    std::string outcome;      // "SUCCESS", the code of a refusal, or empty
};

}  // namespace kelsim
