#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kel-sim/Backend.h"

namespace kelsim {

// The maker's web site beside the back end: "/maker/SendComment.aspx" takes a comment posted as
// a form and answers whether it was taken, "/maker/FormSuggestion.aspx" is the web form that a
// browser is sent to. The comments posted are kept for tests (the latest kMaxComments; they carry
// no credential). Thread-safe.
class MakerPages {
public:
    static constexpr const char* kPrefix = "/maker/";
    static constexpr const char* kSendComment = "/maker/SendComment.aspx";
    static constexpr const char* kFormSuggestion = "/maker/FormSuggestion.aspx";
    static constexpr std::size_t kMaxComments = 100;

    // What SendComment.aspx answers: its success, or one of the answers a client must take for a
    // failure.
    enum class Answer {
        Success,         // <root><result>success</result></root>
        ResultAsRoot,    // <result>success</result>
        CapitalSuccess,  // <root><result>Success</result></root>
        NoResult,        // <root><status>success</status></root>
        Failure,         // <root><result>failure</result></root>
        NotXml,          // a page that is no XML
    };
    using Variables = std::multimap<std::string, std::string>;

    [[nodiscard]] static bool handles(const std::string& path);
    // From the control path's "answer" parameter: success, resultAsRoot, capitalSuccess,
    // noResult, failure, notXml.
    [[nodiscard]] static std::optional<Answer> answerFromName(const std::string& name);

    [[nodiscard]] Backend::Reply handle(const Backend::Request& request);
    void setAnswer(Answer answer);
    // The form variables of each comment taken, oldest first.
    [[nodiscard]] std::vector<Variables> comments() const;

private:
    [[nodiscard]] Backend::Reply sendComment(const Backend::Request& request);
    [[nodiscard]] static Backend::Reply formSuggestion(const Backend::Request& request);

    mutable std::mutex _mutex;
    Answer _answer = Answer::Success;
    std::deque<Variables> _comments;
};

}  // namespace kelsim
