#include "app/forms/string_grid_accessible.h"

#include "app/forms/string_grid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QItemSelection>
#include <QPointer>
#include <algorithm>
#include <mutex>
#include <ranges>
#include <utility>
#include <vector>

namespace tintmeter::forms {

namespace {

// The grid as a table of its answer cells, row 0 being the first row of answers. Its children are
// the answer cells row by row, so that a child's index is also its place in the table (a screen
// reader reads some positions one way and some the other), then the column headers, then the row
// headers. The fixed row and column next to the answers hold their headings.
class GridAccessible;

// The numbers from 0 to count - 1 that pass the test.
template <class Test> QList<int> numbersWhere(int count, Test test) {
    QList<int> numbers;
    for (int number = 0; number < count; ++number) {
        if (test(number)) {
            numbers.append(number);
        }
    }
    return numbers;
}

// One cell of the grid, at its column and row in the grid (fixed ones counted).
class GridCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridCellAccessible(TStringGrid* grid, int column, int row)
        : grid_(grid), fixedColumns_(grid->fixedColumns()), fixedRows_(grid->fixedRows()),
          column_(column), row_(row) {}

    bool isValid() const override { return grid_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return grid_ != nullptr ? grid_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return grid_ != nullptr ? QAccessible::queryAccessibleInterface(grid_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && grid_ != nullptr ? grid_->cell(column_, row_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {} // nobody edits a cell

    QRect rect() const override {
        if (grid_ == nullptr) {
            return {};
        }
        const QRect inViewport = grid_->visualRect(modelIndex());
        return {grid_->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size()};
    }

    QAccessible::Role role() const override {
        if (row_ < fixedRows_) {
            return QAccessible::ColumnHeader;
        }
        if (column_ < fixedColumns_) {
            return QAccessible::RowHeader;
        }
        return QAccessible::Cell;
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        if (grid_ == nullptr || !grid_->isVisible()) {
            state.invisible = true;
            return state;
        }
        if (isAnswer()) {
            state.focusable = true;
            state.selectable = true;
            state.selected = isSelected();
            // The current cell has the focus only while the grid has it: it is where the
            // participant's arrow keys would act, nothing more.
            state.focused = grid_->hasFocus() && grid_->currentIndex() == modelIndex();
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface && isAnswer()) {
            return static_cast<QAccessibleTableCellInterface*>(this);
        }
        return nullptr;
    }

    bool isSelected() const override {
        return grid_ != nullptr && grid_->selectionModel()->isSelected(modelIndex());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        return heading(column_, fixedRows_ - 1);
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override {
        return heading(fixedColumns_ - 1, row_);
    }
    int columnIndex() const override { return column_ - fixedColumns_; }
    int rowIndex() const override { return row_ - fixedRows_; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    int column() const { return column_; }
    int row() const { return row_; }

private:
    bool isAnswer() const { return column_ >= fixedColumns_ && row_ >= fixedRows_; }
    QModelIndex modelIndex() const { return grid_->model()->index(row_, column_); }
    GridAccessible* grid() const;
    QList<QAccessibleInterface*> heading(int column, int row) const;

    QPointer<TStringGrid> grid_;
    int fixedColumns_;
    int fixedRows_;
    int column_;
    int row_;
};

class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridAccessible(TStringGrid* grid)
        : QAccessibleWidget(grid, QAccessible::Table),
          ids_(static_cast<std::size_t>(grid->columns() * grid->rows())) {}

    ~GridAccessible() override {
        for (QAccessible::Id id : ids_) {
            if (id != 0) {
                QAccessible::deleteAccessibleInterface(id);
            }
        }
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) {
            return static_cast<QAccessibleTableInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // The cell at (column, row) of the grid, fixed ones counted; nullptr for the corner, which
    // heads nothing, and outside the grid. Made when first asked for, kept while the grid lives.
    QAccessibleInterface* cell(int column, int row) const {
        if (column < 0 || column >= grid().columns() || row < 0 || row >= grid().rows() ||
            (column < fixedColumns() && row < fixedRows())) {
            return nullptr;
        }
        QAccessible::Id& id = ids_[static_cast<std::size_t>(row * grid().columns() + column)];
        if (id == 0) {
            id = QAccessible::registerAccessibleInterface(
                new GridCellAccessible(static_cast<TStringGrid*>(widget()), column, row));
        }
        return QAccessible::accessibleInterface(id);
    }

    int childCount() const override { return answers() + answerColumns() + answerRows(); }

    QAccessibleInterface* child(int index) const override {
        if (index < 0) {
            return nullptr;
        }
        if (index < answers()) {
            return cellAt(index / answerColumns(), index % answerColumns());
        }
        if ((index -= answers()) < answerColumns()) {
            return cell(fixedColumns() + index, headingRow());
        }
        if ((index -= answerColumns()) < answerRows()) {
            return cell(headingColumn(), fixedRows() + index);
        }
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* cell = dynamic_cast<const GridCellAccessible*>(child);
        if (cell == nullptr || cell->parent() != this) {
            return -1;
        }
        switch (cell->role()) {
        case QAccessible::ColumnHeader:
            return answers() + cell->column() - fixedColumns();
        case QAccessible::RowHeader:
            return answers() + answerColumns() + cell->row() - fixedRows();
        default:
            return cell->rowIndex() * answerColumns() + cell->columnIndex();
        }
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const QModelIndex index = grid().indexAt(grid().viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? cell(index.column(), index.row()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = grid().currentIndex();
        return grid().hasFocus() && current.isValid() ? cell(current.column(), current.row())
                                                      : nullptr;
    }

    // The table interface, in rows and columns of answers.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override {
        return row >= 0 && row < answerRows() && column >= 0 && column < answerColumns()
                   ? cell(fixedColumns() + column, fixedRows() + row)
                   : nullptr;
    }
    int columnCount() const override { return answerColumns(); }
    int rowCount() const override { return answerRows(); }
    QString columnDescription(int column) const override {
        const QAccessibleInterface* heading = cell(fixedColumns() + column, headingRow());
        return heading != nullptr ? heading->text(QAccessible::Name) : QString();
    }
    QString rowDescription(int row) const override {
        const QAccessibleInterface* heading = cell(headingColumn(), fixedRows() + row);
        return heading != nullptr ? heading->text(QAccessible::Name) : QString();
    }

    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : grid().selectionModel()->selectedIndexes()) {
            if (QAccessibleInterface* selected = cell(index.column(), index.row())) {
                cells.append(selected);
            }
        }
        return cells;
    }
    int selectedCellCount() const override { return static_cast<int>(selectedCells().size()); }
    bool isColumnSelected(int column) const override {
        return std::ranges::all_of(std::views::iota(0, answerRows()),
                                   [&](int row) { return isSelected(column, row); });
    }
    bool isRowSelected(int row) const override {
        return std::ranges::all_of(std::views::iota(0, answerColumns()),
                                   [&](int column) { return isSelected(column, row); });
    }
    QList<int> selectedColumns() const override {
        return numbersWhere(answerColumns(),
                            [this](int column) { return isColumnSelected(column); });
    }
    QList<int> selectedRows() const override {
        return numbersWhere(answerRows(), [this](int row) { return isRowSelected(row); });
    }
    int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    // Only the participant's mouse and keys move the selection.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The grid never gains or loses cells, and every cell is looked up by its place.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    const TStringGrid& grid() const { return *static_cast<const TStringGrid*>(object()); }
    int fixedColumns() const { return grid().fixedColumns(); }
    int fixedRows() const { return grid().fixedRows(); }
    int answerColumns() const { return grid().columns() - fixedColumns(); }
    int answerRows() const { return grid().rows() - fixedRows(); }
    int answers() const { return answerColumns() * answerRows(); }
    int headingRow() const { return fixedRows() - 1; }
    int headingColumn() const { return fixedColumns() - 1; }
    bool isSelected(int column, int row) const {
        return grid().selectionModel()->isSelected(
            grid().model()->index(fixedRows() + row, fixedColumns() + column));
    }

    // Registered ids of the cells made so far, by place in the grid; 0 for none yet.
    mutable std::vector<QAccessible::Id> ids_;
};

GridAccessible* GridCellAccessible::grid() const {
    return dynamic_cast<GridAccessible*>(parent());
}

// The heading at (column, row) of the grid, as the list of one that a cell's headers are.
QList<QAccessibleInterface*> GridCellAccessible::heading(int column, int row) const {
    GridAccessible* table = grid();
    QAccessibleInterface* header = table != nullptr ? table->cell(column, row) : nullptr;
    return header != nullptr ? QList<QAccessibleInterface*>{header}
                             : QList<QAccessibleInterface*>{};
}
// Qt asks each factory in turn with the name of every class of the object, most derived first;
// the form's own factory answers for the other controls.
QAccessibleInterface* interfaceFor(const QString& className, QObject* object) {
    if (className != QLatin1StringView(TStringGrid::staticMetaObject.className())) {
        return nullptr;
    }
    return new GridAccessible(static_cast<TStringGrid*>(object));
}

// The grid's own interface while a screen reader listens; nullptr otherwise.
GridAccessible* listeningTable(const TStringGrid& grid) {
    if (!QAccessible::isActive()) {
        return nullptr;
    }
    return dynamic_cast<GridAccessible*>(
        QAccessible::queryAccessibleInterface(const_cast<TStringGrid*>(&grid)));
}

void announce(QAccessibleInterface* cell, QAccessible::Event what) {
    if (cell != nullptr) {
        QAccessibleEvent event(cell, what);
        QAccessible::updateAccessibility(&event);
    }
}
} // namespace

void installGridAccessibleInterface() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(&interfaceFor); });
}

void announceCellText(const TStringGrid& grid, int column, int row) {
    if (GridAccessible* table = listeningTable(grid)) {
        announce(table->cell(column, row), QAccessible::NameChanged);
    }
}

void announceFocusedCell(const TStringGrid& grid) {
    const QModelIndex current = grid.currentIndex();
    if (GridAccessible* table = listeningTable(grid); table != nullptr && grid.hasFocus()) {
        announce(table->cell(current.column(), current.row()), QAccessible::Focus);
    }
}

void announceSelection(const TStringGrid& grid, const QItemSelection& selected,
                       const QItemSelection& deselected) {
    if (GridAccessible* table = listeningTable(grid)) {
        for (const auto& [cells, what] : {std::pair{&selected, QAccessible::SelectionAdd},
                                          std::pair{&deselected, QAccessible::SelectionRemove}}) {
            for (const QModelIndex& index : cells->indexes()) {
                announce(table->cell(index.column(), index.row()), what);
            }
        }
    }
}

} // namespace tintmeter::forms
