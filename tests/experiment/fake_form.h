// A stand-in for the window that keeps what the procedure told it, as the real window would
// show it, so tests read the visible state instead of replaying calls.
#pragma once

#include "experiment/form_ops.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tintmeter::experiment {

// Lookups go through the two caption functions, isVisible and cell, which turn a missing entry
// into the default a test expects, so reading adds nothing to the maps and copies of them can be
// compared whole.
class FakeForm : public FormOps {
public:
    void showPicture(Holder holder) override {
        picture = holder;
        ++pictureChanges;
    }
    void setCaption(Control control, std::string_view text) override { captions[control] = text; }
    void setCaption(OrderLabel label, std::string_view text) override {
        orderCaptions[label.slot] = text;
    }
    // Stored inverted, so a control with no entry counts as visible.
    void setVisible(Control control, bool visible) override { hidden[control] = !visible; }
    void setActiveControl(Control control) override { active = control; }
    void setCell(int column, int row, std::string_view text) override {
        cells[{column, row}] = text;
        // The log keeps repeated and empty writes too, in call order, while the map above holds
        // just the latest text.
        cellWrites.emplace_back(column, row);
    }

    // A caption that was not set and one set to empty text both read as empty.
    std::string caption(Control control) const {
        auto it = captions.find(control);
        return it == captions.end() ? std::string() : it->second;
    }
    std::string caption(OrderLabel label) const {
        auto it = orderCaptions.find(label.slot);
        return it == orderCaptions.end() ? std::string() : it->second;
    }
    bool isVisible(Control control) const {
        auto it = hidden.find(control);
        return it == hidden.end() || !it->second;
    }
    std::string cell(int column, int row) const {
        auto it = cells.find({column, row});
        return it == cells.end() ? std::string() : it->second;
    }

    // Starts at -1, which is none of the level holders 0 to 60.
    Holder picture{-1};
    // Counts calls, so showing the same holder again still shows up.
    int pictureChanges = 0;
    std::map<Control, std::string> captions;
    std::map<std::int32_t, std::string> orderCaptions;
    std::map<Control, bool> hidden;
    std::optional<Control> active;
    std::map<std::pair<int, int>, std::string> cells;
    std::vector<std::pair<int, int>> cellWrites;
};

} // namespace tintmeter::experiment
