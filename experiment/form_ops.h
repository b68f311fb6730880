// What the trial procedure needs of its window, and nothing more. The window implements it;
// tests implement it with a recorder. Controls are named by their part in the procedure, not by
// their names in the window's control table: the window maps each handle to its row once, so a
// handle that names no control cannot be written. Texts are UTF-8.
#pragma once

#include "experiment/levels.h"

#include <cstdint>
#include <string_view>

namespace tintmeter::experiment {

// The single controls the procedure changes.
enum class Control : std::uint8_t {
    StartButton,   // BitBtn2: starts a run, and advances one presentation
    NextRunButton, // BitBtn3: shown over the start button at the end of a run
    StatusLabel,   // Label14: "元の画像", the presentation number, or the end of the run
};

// The label that shows slot `slot` (1 to 13) of the run order: Label1 to Label13.
struct OrderLabel {
    std::int32_t slot;
};

class FormOps {
public:
    virtual ~FormOps() = default;

    // The display ImageV shows the picture of the holder; the holder keeps its own.
    virtual void showPicture(Holder holder) = 0;
    // New caption of a label or button.
    virtual void setCaption(Control control, std::string_view text) = 0;
    virtual void setCaption(OrderLabel label, std::string_view text) = 0;
    virtual void setVisible(Control control, bool visible) = 0;
    // The window's active control; only a visible button is ever named.
    virtual void setActiveControl(Control control) = 0;
    // Text of the results grid's cell (column, row), both counted from 0.
    virtual void setCell(int column, int row, std::string_view text) = 0;
};

} // namespace tintmeter::experiment
