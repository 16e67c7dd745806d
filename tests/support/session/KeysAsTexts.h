#pragma once

#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include "base/xml/TextsXML.h"
#include "platform/host/Host.h"
#include "support/TempDir.h"

namespace kel::test::session {

// The language files with every text replaced by its own dotted path ("views.viewLogin.title"),
// so that a test reads which text is shown. A text written per language ("en", "fr" children)
// reads as its parent's path; attributes stay as they are.
class KeysAsTexts {
public:
    // The package's file of one language, rewritten.
    [[nodiscard]] static std::unique_ptr<pugi::xml_document> document(
        const std::string& code = "fr-CA", const std::string& packageDir = platform::host::Host::get().packageDir()) {
        auto doc = std::make_unique<pugi::xml_document>();
        const std::string file = packageDir + "/" +
                                 base::xml::TextsXML::languageFilePath(code);
        if (!doc->load_file(file.c_str())) return doc;
        for (pugi::xml_node child : doc->document_element().children()) rewrite(child, child.name());
        return doc;
    }

    // A copy of the package (its folders linked) whose three language files are rewritten; give
    // `packageDir()` to HostSettings::packageDir.
    explicit KeysAsTexts(const std::string& packageDir = platform::host::Host::get().packageDir()) {
        namespace fs = std::filesystem;
        const fs::path from(packageDir);
        for (const auto& entry : fs::directory_iterator(from)) {
            if (entry.path().filename() == "assets") continue;
            fs::create_symlink(entry.path(), fs::path(_dir.path()) / entry.path().filename());
        }
        fs::create_directories(fs::path(_dir.path()) / "assets");
        for (const auto& entry : fs::directory_iterator(from / "assets")) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("mobile_", 0) == 0 && entry.path().extension() == ".xml") continue;
            fs::create_symlink(entry.path(), fs::path(_dir.path()) / "assets" / name);
        }
        for (const char* code : base::xml::TextsXML::kLanguageCodes) {
            auto doc = document(code, packageDir);
            doc->save_file((fs::path(_dir.path()) / base::xml::TextsXML::languageFilePath(code)).string().c_str());
        }
    }

    [[nodiscard]] std::string packageDir() const { return _dir.path(); }

private:
    static bool isLanguage(const pugi::xml_node& n) {
        const std::string name = n.name();
        return name == "en" || name == "fr";
    }
    static void rewrite(pugi::xml_node node, const std::string& path) {
        bool hasElements = false;
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            hasElements = true;
            rewrite(child, isLanguage(child) ? path : path + "." + child.name());
        }
        if (hasElements) return;
        while (node.first_child()) node.remove_child(node.first_child());
        node.append_child(pugi::node_pcdata).set_value(path.c_str());
    }

    TempDir _dir;
};

}  // namespace kel::test::session
