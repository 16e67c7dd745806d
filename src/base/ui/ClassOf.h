#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace base::ui {

// A class passed as a value, as skins, screens and windows are: its name, a factory with the
// fixed constructor of its kind (Args), and a test of whether an object is an instance of it or of
// a subclass. An empty value stands for no class.
//
//   using GraphicClass = ClassOf<UISprite>;
//   GraphicClass skin = GraphicClass::of<ButtonUpSkin>();
//   std::unique_ptr<UISprite> s = skin.make();
template <class Base, class... Args>
class ClassOf {
public:
    ClassOf() = default;

    template <class T>
    [[nodiscard]] static ClassOf of() {
        static const Info info{shortName(typeid(T)),
                               [](Args... args) -> std::unique_ptr<Base> { return std::make_unique<T>(args...); },
                               [](const Base& object) {
                                   if constexpr (std::is_same_v<T, Base>)
                                       return true;
                                   else
                                       return dynamic_cast<const T*>(&object) != nullptr;
                               }};
        return ClassOf(&info);
    }

    [[nodiscard]] explicit operator bool() const { return _info != nullptr; }
    // The class's own name, without its namespaces; empty for no class.
    [[nodiscard]] std::string name() const { return _info ? _info->name : std::string(); }
    // A new instance; none for no class.
    [[nodiscard]] std::unique_ptr<Base> make(Args... args) const {
        return _info ? _info->make(args...) : nullptr;
    }
    [[nodiscard]] bool isInstance(const Base* object) const { return _info && object && _info->isInstance(*object); }

    friend bool operator==(const ClassOf& a, const ClassOf& b) { return a._info == b._info; }

private:
    struct Info {
        std::string name;
        std::unique_ptr<Base> (*make)(Args...);
        bool (*isInstance)(const Base&);
    };
    explicit ClassOf(const Info* info) : _info(info) {}

    static std::string shortName(const std::type_info& type) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        std::string name = status == 0 && demangled ? demangled : type.name();
        std::free(demangled);
        const auto colons = name.rfind("::");
        return colons == std::string::npos ? name : name.substr(colons + 2);
    }

    const Info* _info = nullptr;
};

}  // namespace base::ui
