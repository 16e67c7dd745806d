#pragma once

#include <optional>
#include <string>

#include "base/geom/Size.h"
#include "base/ui/UISprite.h"
#include "base/ui/mobile/lists/IScrollListItem.h"
#include "platform/value/Value.h"

namespace base::ui::mobile::lists {

// The base of list rows: an identity, a position written by the list, a data record, a selected
// flag, an optional fixed size and the list that holds it. Derived rows draw themselves from the
// data and the flag in redraw(), and fire the item events on themselves.
class ScrollListItemBaseRenderer : public UISprite, public IScrollListItem {
public:
    // Without an id the row takes the next number of a counter, so that two rows never share one.
    explicit ScrollListItemBaseRenderer(std::optional<std::string> id = std::nullopt,
                                        std::optional<geom::Size> size = std::nullopt);

    [[nodiscard]] platform::display::DisplayObject& display() override { return *this; }
    [[nodiscard]] const platform::display::DisplayObject& display() const override { return *this; }
    [[nodiscard]] ScrollList* list() const override { return _list; }
    void setList(ScrollList* list) override { _list = list; }

    [[nodiscard]] const platform::Value& data() const { return _data; }
    // Stores the record and repaints, even when it is the same.
    virtual void setData(platform::Value data);
    [[nodiscard]] int index() const override { return _index; }
    void setIndex(int index) override { _index = index; }
    [[nodiscard]] const std::string& id() const override { return _id; }
    void setId(std::string id);
    [[nodiscard]] bool selected() const { return _selected; }
    // The size given at construction, else the displayed one.
    [[nodiscard]] geom::Size size() const override;

    virtual void redraw() {}
    virtual void selectItem() { _selected = true; }
    void unselectItem() override { _selected = false; }
    void unload() override { UISprite::unload(); }

protected:
    int _index = 0;
    std::string _id;
    bool _selected = false;
    std::optional<geom::Size> _size;
    platform::Value _data = platform::Value::object();

private:
    ScrollList* _list = nullptr;
};

}  // namespace base::ui::mobile::lists
