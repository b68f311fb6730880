/*
 * Shows a small table of texts through Qt's model/view split: the widget writes into a model it
 * owns, the model announces the changed cell, and the view asks for that text again when it
 * repaints. The widget's methods take the column first, while storage and QModelIndex take the row
 * first. Bounds are checked in the widget's methods alone, so the model's own accessors rely on a
 * valid position.
 */
#include "app/grid/string_grid.h"

#include <QAbstractTableModel>
#include <QHeaderView>

namespace tintmeter::app {

namespace {

// Cell widths in pixels; the one under level "20" is narrower.
constexpr std::array<int, TStringGrid::kColumns> kColumnWidths = {40, 40, 40, 40, 40, 34, 40,
                                                                  40, 40, 40, 40, 40, 40, 40};
constexpr int kRowHeight = 20;
// QTableView draws each grid line inside its section, so a section is the cell plus its line.
constexpr int kGridLine = 1;

} // namespace

class TStringGrid::Cells : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : kRows; }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : kColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // For other roles an invalid QVariant leaves font, colours and alignment to the view's
        // defaults.
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        return text(index.column(), index.row());
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // Without flags a cell can be neither selected nor made current, which leaves row 1,
        // columns 1 to 13.
        if (!index.isValid() || index.column() < kFixedColumns || index.row() < kFixedRows)
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    const QString& text(int column, int row) const { return texts_[row][column]; }
    void setText(int column, int row, const QString& text) {
        texts_[row][column] = text;
        // Without this signal the view would go on showing the old text.
        const QModelIndex changed = index(row, column);
        emit dataChanged(changed, changed, {Qt::DisplayRole});
    }

private:
    std::array<std::array<QString, kColumns>, kRows> texts_;
};

TStringGrid::TStringGrid(QWidget* parent) : QTableView(parent), cells_(new Cells(this)) {
    // Comes first: the headers have no sections to size, and the view no selection model, until a
    // model is set.
    setModel(cells_);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setMinimumSectionSize(0);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    // Column 5 becomes 34 + 1 = 35 pixels, the others 41, 568 in total.
    for (int column = 0; column < kColumns; ++column)
        setColumnWidth(column, kColumnWidths[column] + kGridLine);
    for (int row = 0; row < kRows; ++row)
        setRowHeight(row, kRowHeight + kGridLine);

    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab then moves the focus on to the next widget instead of from cell to cell.
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setWordWrap(false);
    const QModelIndex first = cells_->index(kFixedRows, kFixedColumns);
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
}

void TStringGrid::setCell(int column, int row, const QString& text) {
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows)
        return;
    cells_->setText(column, row, text);
}

QString TStringGrid::cell(int column, int row) const {
    if (column < 0 || column >= kColumns || row < 0 || row >= kRows)
        return {};
    return cells_->text(column, row);
}

} // namespace tintmeter::app
