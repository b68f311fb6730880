// A stand-in for the window that keeps what the procedure told it, as the real window would
// show it, so tests read the visible state instead of replaying calls.
#pragma once

#include "experiment/form_ops.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tintmeter::experiment {

class FakeForm : public FormOps {
public:
    void showPicture(std::string_view holder) override {
        picture = holder;
        ++pictureChanges;
    }
    void setCaption(std::string_view control, std::string_view text) override {
        captions[std::string(control)] = text;
    }
    void setVisible(std::string_view control, bool visible) override {
        hidden[std::string(control)] = !visible;
    }
    void setActiveControl(std::string_view control) override { active = control; }
    void setCell(int column, int row, std::string_view text) override {
        cells[{column, row}] = text;
        cellWrites.emplace_back(column, row);
    }

    std::string caption(const std::string& control) const {
        auto it = captions.find(control);
        return it == captions.end() ? std::string() : it->second;
    }
    bool isVisible(const std::string& control) const {
        auto it = hidden.find(control);
        return it == hidden.end() || !it->second;
    }
    std::string cell(int column, int row) const {
        auto it = cells.find({column, row});
        return it == cells.end() ? std::string() : it->second;
    }

    std::string picture;
    int pictureChanges = 0;
    std::map<std::string, std::string> captions;
    std::map<std::string, bool> hidden;
    std::string active;
    std::map<std::pair<int, int>, std::string> cells;
    std::vector<std::pair<int, int>> cellWrites;
};

} // namespace tintmeter::experiment
