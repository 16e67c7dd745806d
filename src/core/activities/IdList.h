#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace core::activities {

// An owned list of objects in order of arrival, with unique ids found through a hash map. The
// objects of the activities model (activities, participants, recordings, files) live in these:
// T has `const std::string& id()`, a constructor from its answer record, `bool updateData(record)`
// and `unload()`.
template <class T>
class IdList {
public:
    // What merge() did. Removed objects have been unloaded but stay alive here, so that the
    // owner's event can still hand them to its listeners.
    struct Merge {
        std::vector<T*> added;
        std::vector<T*> updated;
        std::vector<std::unique_ptr<T>> removed;  // in list order
        bool changed = false;  // something added, or an object whose own merge reported a change
        bool stopped = false;  // the owner went away during an object's merge: nothing more was done
    };

    [[nodiscard]] T* get(std::string_view id) const {
        auto it = _index.find(id);
        return it == _index.end() ? nullptr : _items[it->second].get();
    }
    // get() for ids that mostly come in list order: the object at `cursor` is tried before the
    // index, and `cursor` moves past the object found.
    [[nodiscard]] T* get(std::string_view id, std::size_t& cursor) const {
        const std::size_t i = position(id, cursor);
        if (i == kAbsent) return nullptr;
        cursor = i + 1;
        return _items[i].get();
    }
    // The position of the object, -1 when absent.
    [[nodiscard]] int indexOf(std::string_view id) const {
        auto it = _index.find(id);
        return it == _index.end() ? -1 : static_cast<int>(it->second);
    }
    [[nodiscard]] std::size_t size() const { return _items.size(); }
    [[nodiscard]] bool empty() const { return _items.empty(); }
    [[nodiscard]] T* at(std::size_t i) const { return _items[i].get(); }
    [[nodiscard]] const std::vector<std::unique_ptr<T>>& items() const { return _items; }

    // Appends an object whose id the list does not hold yet.
    T* append(std::unique_ptr<T> item) {
        T* p = item.get();
        _index.emplace(p->id(), _items.size());
        _items.push_back(std::move(item));
        return p;
    }

    // Takes every object out, in list order.
    std::vector<std::unique_ptr<T>> release() {
        _index.clear();
        return std::exchange(_items, {});
    }

    // Keeps the list in step with the records of an answer, matched by id, in answer order: a new
    // id is built and appended, a known one merged (a record listed twice is merged again). The
    // objects that the answer no longer lists are taken out and unloaded, from the last to the
    // first. `alive` is asked after every merge of an object, whose events may reach a listener
    // that unloads the owner.
    template <class Record>
    Merge merge(const std::vector<Record>& records, const std::function<bool()>& alive) {
        Merge m;
        const std::size_t held = _items.size();
        std::vector<char> listed(held, 0);
        std::size_t cursor = 0;
        for (const Record& record : records) {
            const std::string_view id = record.ID ? std::string_view(*record.ID) : std::string_view();
            const std::size_t i = position(id, cursor);
            if (i == kAbsent) {
                m.added.push_back(append(std::make_unique<T>(record)));
                m.changed = true;
                continue;
            }
            cursor = i + 1;
            T* item = _items[i].get();
            if (i < held) listed[i] = 1;
            const bool changed = item->updateData(record);
            if (!alive()) {
                m.stopped = true;
                return m;
            }
            if (changed) {
                m.updated.push_back(item);
                m.changed = true;
            }
        }
        takeOut(listed, m.removed);
        return m;
    }

private:
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);

    // The position of the object, tried first at `hint`; kAbsent when absent.
    [[nodiscard]] std::size_t position(std::string_view id, std::size_t hint) const {
        if (hint < _items.size() && _items[hint]->id() == id) return hint;
        auto it = _index.find(id);
        return it == _index.end() ? kAbsent : it->second;
    }

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    // Moves the objects among the first listed.size() that are not marked into `removed`.
    void takeOut(const std::vector<char>& listed, std::vector<std::unique_ptr<T>>& removed) {
        bool any = false;
        for (char l : listed) any = any || !l;
        if (!any) return;
        std::vector<std::unique_ptr<T>> kept;
        kept.reserve(_items.size());
        for (std::size_t i = 0; i < _items.size(); ++i) {
            if (i < listed.size() && !listed[i]) removed.push_back(std::move(_items[i]));
            else kept.push_back(std::move(_items[i]));
        }
        _items = std::move(kept);
        _index.clear();
        for (std::size_t i = 0; i < _items.size(); ++i) _index.emplace(_items[i]->id(), i);
        for (auto it = removed.rbegin(); it != removed.rend(); ++it) (*it)->unload();
    }

    std::vector<std::unique_ptr<T>> _items;
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> _index;
};

}  // namespace core::activities
