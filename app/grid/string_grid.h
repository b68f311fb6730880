// The results grid: 14 columns by 2 rows of short texts. Column 0 and row 0 are fixed and
// drawn as headers; the participant may move the current cell and select a range of the
// response row, but no cell is ever edited from the keyboard or the mouse.
#pragma once

#include <QTableView>
#include <array>

namespace tintmeter::app {

class TStringGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int kColumns = 14;
    static constexpr int kRows = 2;
    static constexpr int kFixedColumns = 1;
    static constexpr int kFixedRows = 1;

    explicit TStringGrid(QWidget* parent = nullptr);

    // Both counted from 0, column first. A cell outside the table is ignored: the program never
    // writes one. Writing the empty text makes the cell as if never written.
    void setCell(int column, int row, const QString& text);
    QString cell(int column, int row) const;

private:
    class Cells;
    Cells* cells_;
};

} // namespace tintmeter::app
