// The results grid: 14 columns by 2 rows of short texts. Column 0 and row 0 are fixed and
// drawn as headers; the participant may move the current cell and select a range of the
// response row, but no cell is ever edited from the keyboard or the mouse, and no key typed
// into the grid is taken as text: it travels on to the window like any other.
#pragma once

#include <QTableView>
#include <array>

namespace tintmeter::forms {

class TStringGrid : public QTableView {
    Q_OBJECT
public:
    static constexpr int kColumns = 14;
    static constexpr int kRows = 2;
    static constexpr int kFixedColumns = 1;
    static constexpr int kFixedRows = 1;
    // Cell sizes in pixels, grid lines not included; the column under level "20" is narrower.
    static constexpr std::array<int, kColumns> kColumnWidths = {40, 40, 40, 40, 40, 34, 40,
                                                                40, 40, 40, 40, 40, 40, 40};
    static constexpr int kRowHeight = 20;
    static constexpr int kGridLineWidth = 1;
    static constexpr int kBorderWidth = 2;

    explicit TStringGrid(QWidget* parent = nullptr);

    // Both counted from 0, column first. A cell outside the table is ignored: the program never
    // writes one. Writing the empty text makes the cell as if never written.
    void setCell(int column, int row, const QString& text);
    QString cell(int column, int row) const;

    // Typing never jumps to a cell: letters belong to the window's key handler.
    void keyboardSearch(const QString&) override {}

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    class Cells;
    class CellPainter;

    bool isResponseCell(const QModelIndex& index) const;
    // The cells a rectangle of the viewport touches, with their grid lines; a side that lies
    // beyond the table stays where it is.
    QRect wholeCells(const QRect& area) const;
    // Whether the press starts a gesture the grid ignores; if so it is taken here.
    bool swallowPress(QMouseEvent* event);

    Cells* cells_;
    bool ignoringPress_ = false;
};

} // namespace tintmeter::forms
