#pragma once

#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

namespace base::utils {

// Helpers on lists.
class VectorHelper {
public:
    // A new plain list of the same elements in the same order.
    template <class List>
    [[nodiscard]] static auto toArray(const List& list) {
        using T = std::decay_t<decltype(*std::begin(list))>;
        return std::vector<T>(std::begin(list), std::end(list));
    }

    // Empties the list in place, from the last element to the first.
    template <class List>
    static void empty(List& list) {
        while (!list.empty()) list.pop_back();
    }

    // Same, calling `unload` on each element first (a member function pointer or a callable taking
    // the element). Null elements are skipped; an element's failure is logged and the emptying
    // goes on.
    template <class List, class Unload>
    static void empty(List& list, Unload unload) {
        while (!list.empty()) {
            auto& element = list.back();
            try {
                callOn(element, unload);
            } catch (...) {
                elementFailed(std::current_exception());
            }
            list.pop_back();
        }
    }

private:
    template <class E, class Unload>
    static void callOn(E& element, Unload& unload) {
        if constexpr (std::is_pointer_v<E> || requires { element.get(); }) {
            if (element) std::invoke(unload, *element);
        } else {
            std::invoke(unload, element);
        }
    }
    static void elementFailed(const std::exception_ptr& error);
};

}  // namespace base::utils
