// A grid of short texts. The first columns and rows are fixed and drawn as headers; the user
// may move the current cell and select a range of the other cells, but no cell is ever edited
// from the keyboard or the mouse, and no key typed into the grid is taken as text: it travels
// on to the window like any other.
#pragma once

#include "window/grid_shape.h"

#include <QTableView>
#include <vector>

namespace tintmeter::forms {

using window::GridShape;

class TStringGrid : public QTableView {
    Q_OBJECT
public:
    // Starts with every cell empty and the first unfixed cell current.
    explicit TStringGrid(const GridShape& shape, QWidget* parent = nullptr);

    int columns() const { return static_cast<int>(columnWidths_.size()); }
    int rows() const { return rows_; }
    int fixedColumns() const { return fixedColumns_; }
    int fixedRows() const { return fixedRows_; }

    // Both counted from 0, column first. A cell outside the table is a fault of the caller's and
    // stops the program: quietly dropped, an answer with no column would be lost unseen. Writing
    // the empty text makes the cell as if never written.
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

    bool isUnfixedCell(const QModelIndex& index) const;
    void requireInTable(int column, int row) const;
    // The cells a rectangle of the viewport touches, with their grid lines; a side that lies
    // beyond the table stays where it is.
    QRect wholeCells(const QRect& area) const;
    // Whether the press starts a gesture the grid ignores; if so it is taken here.
    bool swallowPress(QMouseEvent* event);

    std::vector<int> columnWidths_;
    int rows_;
    int fixedColumns_;
    int fixedRows_;
    Cells* cells_;
    bool ignoringPress_ = false;
};

} // namespace tintmeter::forms
