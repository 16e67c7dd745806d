/*
 * Sends the feedback as soon as the view is built and reports how it went. post() encodes the
 * record's variables and starts the transfer, whose answer passes through answered() and
 * succeeded() to setStatus(), which swaps the icon and text and enables the button. A request that
 * can't be started skips this path: the web form is opened and the window closed. What the button
 * does depends on the status stored by then.
 */
#include "ui/views/ViewSuggestionResult.h"

#include <pugixml.hpp>

#include <cmath>

#include "IShell.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/PictureArtwork.h"
#include "base/ui/mobile/LabelStyle.h"
#include "base/ui/mobile/WindowMobile.h"
#include "base/utils/URLHelper.h"
#include "base/xml/TextsXML.h"
#include "platform/host/DesktopOpener.h"
#include "platform/http/HttpClient.h"
#include "ui/buttons/ButtonLabel.h"
#include "ui/views/FormArtwork.h"
#include "ui/views/settings/ViewSuggestionResultSettings.h"
#include "ui/views/AppContext.h"

namespace ui::views {

using base::utils::URLHelper;

namespace {
constexpr base::ui::mobile::LabelStyle kResultLabel{.size = 16, .bold = true};
}  // namespace

ViewSuggestionResult::ViewSuggestionResult(base::ui::views::Views& manager, const std::string& id,
                                           base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)) {
    base::xml::TextsXML& texts = context().texts();
    auto line = base::ui::mobile::makeLabel(kResultLabel);
    line->setText(texts.getText("views.suggestion.result.sending"));
    _resultText = &addChild(std::move(line));
    _icon = &addChild(std::make_unique<base::ui::ActivityIndicator>());
    _button = &addChild(std::make_unique<buttons::ButtonLabel>(texts.getText("views.suggestion.result.okBtn"),
                                                               base::geom::Size(width(), kButtonHeight), true));
    // Disabled until setStatus() knows the outcome, so a click can't come while the status is
    // still sending.
    _button->setEnabled(false);
    _lifetime += _button->subscribe(base::ui::ButtonEvent::CLICK, [this] { press(); });
    layout();
    // Posting comes last because its failure path may close the window, and an answer needs the
    // text, icon and button in place.
    post();
}

ViewSuggestionResult::~ViewSuggestionResult() = default;

base::ui::mobile::WindowMobile* ViewSuggestionResult::window() const {
    // Gives null when there is no parent window or it is of another type, so callers test the
    // result.
    return dynamic_cast<base::ui::mobile::WindowMobile*>(parentWindow());
}

std::string ViewSuggestionResult::comment() const {
    // Returns the first entry named "comments", or an empty string without a record or such an
    // entry.
    if (const auto* s = settingsAs<settings::ViewSuggestionResultSettings>())
        for (const auto& [name, value] : s->data())
            if (name == "comments") return value;
    return {};
}

void ViewSuggestionResult::post() {
    try {
        const auto* s = settingsAs<settings::ViewSuggestionResultSettings>();
        const std::string& site = AppContext::of(context()).shell().feedbackSite();
        // These throws share the catch below with a failing send, so each case that can't be
        // posted ends the same way.
        if (!s) throw std::runtime_error("no variables to send");
        if (site.empty()) throw std::runtime_error("no site to send comments to");
        std::string body;
        std::string entries;
        for (const auto& [name, value] : s->data()) {
            if (!body.empty()) body += '&';
            // Names and values are both escaped, so a "&" or "=" typed in a comment can't split
            // the form. The pairs a, 1 and comments, ok give "a=1&comments=ok".
            body += URLHelper::escapeText(name) + "=" + URLHelper::escapeText(value);
            entries += (entries.empty() ? "" : "\n -") + name + ": " + value;
        }
        _log.info("Envoi des données...");
        _log.info(entries);
        auto request = platform::http::HttpRequest::post(site + kSendPath, std::move(body),
                                                         "application/x-www-form-urlencoded");
        // The limit is set on a copy of the client's defaults, so other requests keep theirs.
        platform::http::HttpSettings limits = platform::http::HttpClient::get().defaults();
        limits.maxResponseBytes = kMaxAnswerBytes;
        request.settings = limits;
        platform::http::HttpHandlers handlers;
        // The transfer is the view's: unloading cancels it, so no answer reaches a dead view.
        handlers.complete = [this](const platform::http::HttpResponse& r) {
            answered(r.ok() && r.status >= 200 && r.status < 300, r.body);
        };
        _transfer = platform::http::HttpClient::get().send(std::move(request), std::move(handlers));
    } catch (const std::exception& e) {
        _log.catchError("ViewSuggestionResult", e);
        // openWebForm() returns at once when the site is empty, in which case only the window
        // closes.
        openWebForm();
        if (base::ui::mobile::WindowMobile* w = window()) w->close();
    }
}

bool ViewSuggestionResult::succeeded(std::string_view answer) {
    // Size and declarations are checked on the raw text, before the parser sees any of it.
    if (answer.size() > kMaxAnswerBytes || answer.find("<!DOCTYPE") != std::string_view::npos ||
        answer.find("<!ENTITY") != std::string_view::npos)
        return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(answer.data(), answer.size(), pugi::parse_default & ~pugi::parse_doctype)) return false;
    // A missing root or child gives an empty node rather than an error.
    // "<r><result>success</result></r>" succeeds, but "<result>success</result>" fails because the
    // element must be below the root.
    const pugi::xml_node result = doc.document_element().child("result");
    return result && std::string_view(result.child_value()) == "success";
}

void ViewSuggestionResult::answered(bool ok, std::string_view body) {
    // Both conditions must hold: a 404 answer whose body says success is still a failure.
    setStatus(ok && succeeded(body) ? STATUS_SUCCESS : STATUS_FAILED);
}

void ViewSuggestionResult::setStatus(std::string_view status) {
    // Only a view of the string is kept, so callers must pass text that outlives this object, as
    // the STATUS_ constants do.
    _status = status;
    base::xml::TextsXML& texts = context().texts();
    // The old icon is taken off the display before _icon is pointed at its replacement.
    if (_icon) removeChild(*_icon);
    if (status == STATUS_SUCCESS) {
        _icon = &addChild(std::make_unique<IconHappy>());
        _resultText->setText(texts.getText("views.suggestion.result.success"));
        if (base::ui::mobile::WindowMobile* w = window()) w->hideCloseButton();
    } else {
        _icon = &addChild(std::make_unique<IconDizzy>());
        _resultText->setText(texts.getText("views.suggestion.result.error"));
        // The label changes because press() will open the web form after a failure.
        _button->setLabel(texts.getText("views.suggestion.result.alternateBtn"));
    }
    _button->setEnabled(true);
    // The new icon and text have other sizes, so the line has to be centred again.
    layout();
}

void ViewSuggestionResult::layout() {
    const double w = width();
    const double h = height();
    const double bh = _button->height();
    // Icon, gap and text are centred as one group. With a width of 300, an icon of 30 and a text
    // of 150, the icon starts at (300 - 30 - 150 - 10) / 2 = 55 and the text at 95.
    _icon->setX(std::round((w - _icon->width() - _resultText->width() - kIconGap) / 2));
    // The button's height is taken off first, which centres the line in the space above the
    // button.
    _icon->setY(std::round((h - _icon->height() - bh) / 2));
    _resultText->setX(_icon->x() + _icon->width() + kIconGap);
    _resultText->setY(std::round((h - _resultText->height() - bh) / 2));
    _button->setX(0);
    _button->setY(std::round(h - bh));
}

std::string ViewSuggestionResult::webFormURL(const std::string& site, const std::string& firstName,
                                             const std::string& lastName, const std::string& comment) {
    // The fixed product parameter comes first, so each optional one can simply start with "&".
    // Without a first name, "Al" and "ok" give "?product=mobile&lastName=Al&note=ok".
    std::string url = site + kFormPath + "?product=mobile";
    if (!firstName.empty()) url += "&firstName=" + URLHelper::escapeText(firstName);
    if (!lastName.empty()) url += "&lastName=" + URLHelper::escapeText(lastName);
    if (!comment.empty()) url += "&note=" + URLHelper::escapeText(comment);
    return url;
}

void ViewSuggestionResult::openWebForm() {
    IShell* shell = &AppContext::of(context()).shell();
    const std::string& site = shell->feedbackSite();
    if (site.empty()) return;
    const AppUsageData& usage = shell->appUsageData();
    (void)platform::host::DesktopOpener::openWeb(webFormURL(site, usage.userFirstName, usage.userLastName, comment()));
}

void ViewSuggestionResult::press() {
    // The form is opened before the window closes, while the record holding the comment is still
    // at hand.
    if (_status == STATUS_FAILED) openWebForm();
    if (base::ui::mobile::WindowMobile* w = window()) w->close();
}

void ViewSuggestionResult::unload() {
    if (unloaded()) return;
    // Cancelled before the base class unloads, since the completion handler holds a bare pointer
    // to this view.
    _transfer.cancel();
    View::unload();
}

}  // namespace ui::views
