// What a session leaves to copy: the answers of the run in the grid, and with an observer's name
// every run of the session, labelled. Kept in memory only, gone with the window.
#pragma once

#include "experiment/form_ops.h"
#include "window/description.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintmeter::window {

// The face's window operations, passed on unchanged, with the grid's texts kept on the way: the
// face's own grid need not be read back (a browser's may not even show the answers).
class RecordedForm final : public experiment::FormOps {
public:
    explicit RecordedForm(experiment::FormOps& face) : face_(face) {}

    void showPicture(experiment::Holder holder) override { face_.showPicture(holder); }
    void setCaption(experiment::Control control, std::string_view text) override {
        face_.setCaption(control, text);
    }
    void setCaption(experiment::OrderLabel label, std::string_view text) override {
        face_.setCaption(label, text);
    }
    void setVisible(experiment::Control control, bool visible) override {
        face_.setVisible(control, visible);
    }
    void setActiveControl(experiment::Control control) override {
        face_.setActiveControl(control);
    }
    // A cell outside the grid is passed on for the face to refuse, and not kept.
    void setCell(int column, int row, std::string_view text) override;

    std::string_view cell(int column, int row) const;
    // The answers of the run in the grid as tintmeter-threshold reads a run: thirteen letters in
    // the grid's order, Y, N, or - for a level not answered (passed over, or not shown yet).
    std::string answersLine() const;

private:
    experiment::FormOps& face_;
    std::array<std::array<std::string, kGridColumns>, kGridRows> cells_{};
};

// The observer's name as given, trimmed of white space at both ends, where it can label the copied
// lines "NAME: answers": the threshold tool ends the name at the first colon (full-width too),
// a line break would split the line, and a line starting with # is a comment. Nothing otherwise.
std::optional<std::string> observerName(std::string_view given);

class SessionRecord {
public:
    // Empty: no observer, the copy is the run in the grid. A name is one observerName gave.
    void setObserver(std::string name) { observer_ = std::move(name); }
    const std::string& observer() const { return observer_; }

    // The next run is about to empty the grid: with an observer, its run joins the session's.
    void nextRun(std::string answersLine);
    // What a copy puts on the clipboard, given the run in the grid: that line, or with an
    // observer every run so far, one line each labelled "NAME: ", each ended by a line break.
    std::string copiedText(std::string_view answersLine) const;

private:
    std::string observer_;
    std::vector<std::string> runs_;
};

} // namespace tintmeter::window
