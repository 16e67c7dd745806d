#pragma once

#include <unicode/timezone.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/app/App.h"
#include "base/ui/Language.h"
#include "base/xml/TextsXML.h"
#include "base/xml/XMLLoader.h"
#include "support/SourceFiles.h"
#include "ui/windows/WindowTexts.h"

namespace kel::test {

// The application in one of its languages, with the language file of the sources as the window
// texts, for as long as it lives; the language before comes back at the end.
class InLanguage {
public:
    explicit InLanguage(const std::string& code) : _was(base::app::App::language().localizedLanguage()) {
        const auto path = std::filesystem::path(sourceDir()) / base::xml::TextsXML::languageFilePath(code);
        _texts = std::make_unique<base::xml::TextsXML>(nullptr, base::xml::XMLLoader::parse(readFile(path.string())));
        base::app::App::language().setLocalizedLanguage(code);
        ui::windows::WindowTexts::setTexts(_texts.get());
    }
    ~InLanguage() {
        ui::windows::WindowTexts::setTexts(nullptr);
        base::app::App::language().setLocalizedLanguage(_was);
    }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
    [[nodiscard]] base::xml::TextsXML& texts() { return *_texts; }

private:
    std::string _was;
    std::unique_ptr<base::xml::TextsXML> _texts;
};

// The device in a time zone while it lives.
class InZone {
public:
    explicit InZone(const char* id) : _was(icu::TimeZone::createDefault()) {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(id));
    }
    ~InZone() { icu::TimeZone::adoptDefault(_was); }
    InZone(const InZone&) = delete;
    InZone& operator=(const InZone&) = delete;

private:
    icu::TimeZone* _was;
};

}  // namespace kel::test
