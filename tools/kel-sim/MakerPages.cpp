/*
 * Answers the maker's two pages from memory: a posted comment is stored and gets whichever canned
 * reply was last chosen, and the suggestion form is filled from the request's parameters. handle()
 * picks the page by path and method. The stored comments and the chosen answer are shared between
 * threads under _mutex, while the form depends on nothing but its request.
 */
#include "kel-sim/MakerPages.h"

namespace kelsim {

namespace {

// Reads the input one character at a time, so the ampersand of an entity it has just written is
// not escaped again. Both quote characters are covered because the form puts values inside
// attributes.
std::string escapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += ch;
        }
    }
    return out;
}

Backend::Reply notFound() {
    Backend::Reply r;
    r.status = 404;
    r.contentType = "text/plain";
    r.body = "not found\n";
    return r;
}

std::string param(const Backend::Request& request, const char* name) {
    auto it = request.params.find(name);
    return it == request.params.end() ? std::string() : it->second;
}

}  // namespace

// Searching backwards from position 0 can match only at the start of the path. "/maker" without
// the final slash is not handled.
bool MakerPages::handles(const std::string& path) { return path.rfind(kPrefix, 0) == 0; }

std::optional<MakerPages::Answer> MakerPages::answerFromName(const std::string& name) {
    static const std::map<std::string, Answer> names{{"success", Answer::Success},
                                                     {"resultAsRoot", Answer::ResultAsRoot},
                                                     {"capitalSuccess", Answer::CapitalSuccess},
                                                     {"noResult", Answer::NoResult},
                                                     {"failure", Answer::Failure},
                                                     {"notXml", Answer::NotXml}};
    // The match is exact, case included: "Success" gives nullopt.
    auto it = names.find(name);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

void MakerPages::setAnswer(Answer answer) {
    std::lock_guard lock(_mutex);
    _answer = answer;
}

std::vector<MakerPages::Variables> MakerPages::comments() const {
    std::lock_guard lock(_mutex);
    return {_comments.begin(), _comments.end()};
}

Backend::Reply MakerPages::handle(const Backend::Request& request) {
    // A known path with the wrong method, such as a GET of SendComment.aspx, falls through to the
    // 404.
    if (request.path == kSendComment && request.method == "POST") return sendComment(request);
    if (request.path == kFormSuggestion && request.method == "GET") return formSuggestion(request);
    return notFound();
}

Backend::Reply MakerPages::sendComment(const Backend::Request& request) {
    Answer answer;
    {
        std::lock_guard lock(_mutex);
        // Stored whatever the answer will be, so comments() also shows those whose sender was told
        // of a failure. The 101st pushes out the oldest.
        _comments.push_back(request.params);
        while (_comments.size() > kMaxComments) _comments.pop_front();
        // Copied under the lock, so the reply below is built from one consistent choice without
        // holding it.
        answer = _answer;
    }
    Backend::Reply r;
    // Only the exact success form counts as an outcome; ResultAsRoot and CapitalSuccess leave it
    // empty although their bodies speak of success.
    r.outcome = answer == Answer::Success ? "SUCCESS" : "";
    switch (answer) {
    case Answer::Success: r.body = "<root><result>success</result></root>"; break;
    case Answer::ResultAsRoot: r.body = "<result>success</result>"; break;
    case Answer::CapitalSuccess: r.body = "<root><result>Success</result></root>"; break;
    case Answer::NoResult: r.body = "<root><status>success</status></root>"; break;
    case Answer::Failure: r.body = "<root><result>failure</result></root>"; break;
    case Answer::NotXml:
        r.contentType = "text/html; charset=utf-8";
        // The html element is left unclosed, so an XML parser cannot accept the page.
        r.body = "<html><body><p>Service indisponible</body>";
        break;
    }
    return r;
}

Backend::Reply MakerPages::formSuggestion(const Backend::Request& request) {
    Backend::Reply r;
    r.contentType = "text/html; charset=utf-8";
    // The form's action is relative and so leads to SendComment.aspx in the same folder. A
    // parameter that is absent leaves its field empty.
    r.body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Suggestions</title></head><body>\n"
             "<form method=\"post\" action=\"SendComment.aspx\">\n"
             "<input type=\"hidden\" name=\"product\" value=\"" + escapeHtml(param(request, "product")) + "\">\n"
             "<input name=\"userFirstName\" value=\"" + escapeHtml(param(request, "firstName")) + "\">\n"
             "<input name=\"userLastName\" value=\"" + escapeHtml(param(request, "lastName")) + "\">\n"
             "<textarea name=\"comments\">" + escapeHtml(param(request, "note")) + "</textarea>\n"
             "<button type=\"submit\">OK</button>\n</form>\n</body></html>\n";
    return r;
}

}  // namespace kelsim
