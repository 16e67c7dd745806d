/*
 * Fills a download window with three fixed columns and turns a press on one into a request for
 * that file's address. The constructor picks one file per column and creates the children, and
 * layout() then writes their texts, places them and wires the buttons; it runs again at each
 * resize. A click goes through download() to answered(), which checks the address and hands it to
 * the desktop's opener, while failures end in the notification of fail(). The flag _waiting spans
 * the request: download() raises it and answered() lowers it.
 */
#include "ui/views/activities/activity/ViewActivityDownload.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/date/DateHelper.h"
#include "base/devices/HostDevice.h"
#include "base/log/Guard.h"
#include "base/ui/ButtonEvent.h"
#include "base/ui/Notification.h"
#include "base/ui/mobile/TextFormatMobile.h"
#include "base/ui/views/ViewEvent.h"
#include "base/ui/windows/Window.h"
#include "core/Kel.h"
#include "platform/display/HtmlText.h"
#include "platform/host/DesktopOpener.h"
#include "ui/views/activities/ActivitiesTexts.h"
#include "ui/views/activities/activity/ActivityArtwork.h"
#include "ui/views/activities/activity/ParticipantRowShadow.h"
#include "ui/views/AppContext.h"

namespace ui::views::activities::activity {

using base::ui::mobile::TextFormatMobile;
using platform::display::HtmlText;

bool ViewActivityDownload::downloadable(std::string_view url) {
    std::string_view rest;
    for (std::string_view scheme : {"http://", "https://"}) {
        if (url.size() >= scheme.size() &&
            std::equal(scheme.begin(), scheme.end(), url.begin(),
                       [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); })) {
            rest = url.substr(scheme.size());
            break;
        }
    }
    if (rest.empty()) return false;
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    return platform::host::DesktopOpener::openable(url);
}

// Without a precision, to_chars writes the shortest text that reads back as the same number, with
// a point in every locale: 12.5 gives "12.5" and 3.0 gives "3". It adds no terminating zero, hence
// the explicit end.
std::string ViewActivityDownload::sizeText(double megabytes) {
    if (megabytes < 1) return "< 1";
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, megabytes);
    return std::string(buffer, end.ptr);
}

ViewActivityDownload::ViewActivityDownload(base::ui::views::Views& manager, const std::string& id,
                                           base::ui::views::ViewSettingsPtr settings)
    : View(manager, id, std::move(settings)), _compact(!context().tablet()) {
    try {
        std::vector<DownloadFile> files;
        // With settings of another type the file list stays empty, and layout() then disables all
        // three buttons.
        if (const auto* record = settingsAs<ViewDownloadSettings>()) {
            files = record->files;
            _recordId = record->recordId;
            _call = record->call;
        }
        auto textField = [this](double size, bool bold) {
            auto f = activitiesLabel(TextFormatMobile(TextFormatMobile::FONTS_GENERAL, size, 0xFFFFFF, bold));
            f->setAutoSize(platform::display::TextFieldAutoSize::Left);
            f->setFilters({participantRowShadow()});
            return f;
        };
        // addChild takes over the unique_ptr and returns a reference, so _prompt and the column
        // pointers do not own what they point to.
        _prompt = &addChild(textField(_compact ? kStyle.phonePromptSize : kStyle.tabletPromptSize, false));
        _prompt->setHeight(kStyle.promptHeight * context().nativeScale());
        // A prompt wider than the window (the French one on tablets) goes on a second line.
        _prompt->setMultiline(true);
        _prompt->setWordWrap(true);

        // Three buttons and two gaps share the width: 640 with gaps of 20 gives (640 - 40) / 3 =
        // 200. The lower bound keeps a very narrow view from asking for a negative width.
        _buttonWidth = std::max(0.0, (width() - 2 * kStyle.columnGap) / 3);
        _columns[0].type = 1;
        _columns[0].labelKey = "views.viewActivityDownload.fullVideoLabel";
        _columns[0].buttonKey = "views.viewActivityDownload.fullVideoBtn";
        _columns[1].type = 2;
        _columns[1].labelKey = "views.viewActivityDownload.mobileVideoLabel";
        _columns[1].buttonKey = "views.viewActivityDownload.mobileVideoBtn";
        _columns[2].type = 3;
        _columns[2].labelKey = "views.viewActivityDownload.audioLabel";
        _columns[2].buttonKey = "views.viewActivityDownload.audioBtn";
        for (std::size_t i = 0; i < _columns.size(); ++i) {
            Column& c = _columns[i];
            std::unique_ptr<base::ui::UISprite> icon;
            if (i == 0)
                icon = std::make_unique<IconIPad>();
            else if (i == 1)
                icon = std::make_unique<IconIPhone>();
            else
                icon = std::make_unique<IconAudio>();
            icon->setMouseEnabled(false);
            c.icon = &addChild(std::move(icon));
            auto label = textField(_compact ? kStyle.phoneLabelSize : kStyle.tabletLabelSize, false);
            label->setMultiline(true);
            c.label = &addChild(std::move(label));
            auto button = std::make_unique<ui::buttons::ButtonLabel>(
                activitiesText(c.buttonKey), base::geom::Size(_buttonWidth, kStyle.buttonHeight), true,
                TextFormatMobile(TextFormatMobile::FONTS_GENERAL, _compact ? kStyle.phoneButtonSize : kStyle.tabletButtonSize,
                                 0xFFFFFF, true, std::nullopt, platform::display::TextAlign::Center));
            button->validate();
            c.button = &addChild(std::move(button));
            // The first file of the column's type is the one described and downloaded.
            for (const DownloadFile& f : files)
                if (f.type == c.type) {
                    // A copy, because the files vector ends with the constructor while clicks read
                    // the column's file later.
                    c.file = f;
                    break;
                }
        }
        _lifetime += subscribe(base::ui::views::ViewEvent::RESIZED, [this](base::ui::views::ViewEvent&) {
            base::log::guard(_log, "resized", [&] {
                layout();
            });
        });
        // Must come before the window is sized: contentHeight() reads the position that layout()
        // gives the audio button.
        layout();
        if (base::ui::windows::Window* window = parentWindow())
            window->setContentSize(base::geom::Size(width(), contentHeight()));
    } catch (const std::exception& e) {
        _log.catchError("constructor", e);
    }
}

// The three buttons share one top and one height, so the bottom of the last stands for the whole
// content. It is 0 as long as that button has not been created.
double ViewActivityDownload::contentHeight() const {
    const auto* audio = _columns[2].button;
    return audio ? audio->y() + audio->height() : 0;
}

// The order matters: the prompt's width and text decide its height, which places the icons; the
// icons' widths place the labels; and the filled labels decide how low the buttons go.
void ViewActivityDownload::layout() {
    _prompt->setWidth(width());
    _prompt->move(0, 0);
    _prompt->setText(activitiesText("views.viewActivityDownload.prompt"));
    const double iconY = _prompt->y() + _prompt->textHeight() + kStyle.iconDrop;
    double x = 0;
    for (Column& c : _columns) {
        // With buttons of 200 and gaps of 20 the columns start at 0, 220 and 440. The y of 0 is
        // provisional and is replaced once the labels have their text.
        c.button->move(x, 0);
        x += _buttonWidth + kStyle.columnGap;
        c.icon->move(c.button->x() + kStyle.iconInset, iconY);
        c.label->move(c.icon->x() + c.icon->width() + kStyle.labelGap, iconY);
    }
    const bool tablet = !_compact;
    bool videoEnabled[2] = {false, false};
    for (std::size_t i = 0; i < _columns.size(); ++i) {
        Column& c = _columns[i];
        // Labels take HTML, so texts are escaped before they are joined to the tags; the "<" of "<
        // 1" from sizeText() would otherwise be read as the start of a tag.
        const std::string label =
            std::string("<FONT COLOR='") + kStyle.labelColor + "'>" + HtmlText::escape(activitiesText(c.labelKey)) + "</FONT>";
        if (!c.file) {
            c.icon->setAlpha(kStyle.dimmed);
            c.label->setAlpha(kStyle.dimmed);
            c.label->setHtmlText(label);
            c.button->setEnabled(false);
            c.button->setEmphasized(false);
            c.click.reset();
            continue;
        }
        const DownloadFile& f = *c.file;
        c.button->setEnabled(true);
        if (i < 2) videoEnabled[i] = true;
        c.icon->setAlpha(1);
        c.label->setAlpha(1);
        const std::string resolution =
            c.type == 3 ? activitiesText("views.viewActivityDownload.audioResolution") : f.resolution;
        c.label->setHtmlText(label + "<BR>" + HtmlText::escape(resolution) + "<BR>" + HtmlText::escape(sizeText(f.size)) + " " +
                             HtmlText::escape(activitiesText("views.viewActivityDownload.sizeUnit")) + "<BR>" +
                             base::date::DateHelper::formatTime(f.duration));
        // One subscription per button is enough however often layout() runs. The handler keeps the
        // column's index and looks up the file when the click comes.
        if (!c.click) {
            const std::size_t column = i;
            c.click = c.button->subscribe(base::ui::ButtonEvent::CLICK, [this, column](platform::events::Event&) {
                base::log::guard(_log, "download", [&] {
                    if (_columns[column].file) download(*_columns[column].file);
                });
            });
        }
    }
    // The buttons go below the tallest icon or description, whose four lines outgrow the icons.
    double bottom = 0;
    // For example, with an icon ending at 120 and a label ending at 150, all buttons go to 150 +
    // 15 = 165, so they stay in one line.
    for (const Column& c : _columns)
        bottom = std::max({bottom, c.icon->y() + c.icon->height(), c.label->y() + c.label->height()});
    for (Column& c : _columns) c.button->setY(bottom + kStyle.buttonDrop);
    // At most one highlighted: tablets prefer the full video, phones the mobile one, audio only
    // without any video.
    _columns[0].button->setEmphasized(_columns[0].file.has_value() && tablet);
    // A tablet that has only the mobile video highlights this button, since videoEnabled[0] is
    // false. A phone that has only the full video highlights none.
    _columns[1].button->setEmphasized(_columns[1].file.has_value() && !(tablet && videoEnabled[0]));
    _columns[2].button->setEmphasized(_columns[2].file.has_value() && !videoEnabled[0] && !videoEnabled[1]);
}

void ViewActivityDownload::download(const DownloadFile& file) {
    // One request at a time: taps while it runs are ignored.
    if (_waiting) return;
    const AppContext* app = AppContext::find(context());
    core::Kel* kel = app ? &app->kel() : nullptr;
    const core::api::API* client = kel ? kel->apiClient() : nullptr;
    ViewDownloadSettings::Answer request(client ? client->token() : std::nullopt);
    request.RecordID = _recordId;
    request.FileID = file.id;
    // Raised before the call, so that an answer delivered within the call itself lowers it
    // afterwards and not too early.
    _waiting = true;
    // The guard is tested before anything else because the answer may come after the view has
    // gone, when its members can no longer be used.
    auto handler = [guard = platform::events::Guard(this), this](ViewDownloadSettings::Answer& answer) {
        if (!guard) return;
        base::log::guard(_log, "answer", [&] {
            answered(answer);
        });
    };
    // A call supplied with the settings takes precedence and needs no Kel.
    if (_call) {
        _call(std::move(request), handler);
        return;
    }
    if (!kel) {
        // No request leaves here, so no answer would lower the flag, and later taps would all be
        // ignored.
        _waiting = false;
        fail();
        return;
    }
    kel->call<ViewDownloadSettings::Answer>("GetUrlRecordDownload", std::move(request), handler, {}, this);
}

void ViewActivityDownload::answered(ViewDownloadSettings::Answer& answer) {
    // Lowered first, so that each way out below lets the user try again.
    _waiting = false;
    const std::string url = answer.DownloadUrl.value_or("");
    if (!answer.Result.getState() || url.empty() || !downloadable(url)) {
        // Only an address that came with a successful state and was refused is logged; a failed
        // state or an empty address just shows the notification.
        if (answer.Result.getState() && !url.empty()) _log.warn("adresse de téléchargement refusée");
        fail();
        return;
    }
    if (!platform::host::DesktopOpener::openWeb(url)) fail();
}

void ViewActivityDownload::fail() {
    base::ui::Notification::show(HtmlText::escape(activitiesText("views.viewActivityRecords.downloadError")),
                                 base::ui::GraphicClass::of<IconWarning>());
}

void ViewActivityDownload::unload() {
    // A second call does nothing. The subscriptions go before the base class unloads, so that no
    // resize or click reaches layout() or download() during it.
    if (unloaded()) return;
    _lifetime.release();
    for (Column& c : _columns) c.click.reset();
    View::unload();
}

}  // namespace ui::views::activities::activity
