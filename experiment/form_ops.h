// What the trial procedure needs of its window, and nothing more. The window implements it;
// tests implement it with a recorder. Controls are addressed by their names in the window's
// control table ("BitBtn2", "Label14", "Image100", ...). Texts are UTF-8.
#pragma once

#include <string_view>

namespace tintmeter::experiment {

class FormOps {
public:
    virtual ~FormOps() = default;

    // The display ImageV shows the picture of the named image holder; the holder keeps its own.
    virtual void showPicture(std::string_view holder) = 0;
    // New caption of a label or button.
    virtual void setCaption(std::string_view control, std::string_view text) = 0;
    virtual void setVisible(std::string_view control, bool visible) = 0;
    // The window's active control; only a visible button is ever named.
    virtual void setActiveControl(std::string_view control) = 0;
    // Text of the results grid's cell (column, row), both counted from 0.
    virtual void setCell(int column, int row, std::string_view text) = 0;
};

} // namespace tintmeter::experiment
