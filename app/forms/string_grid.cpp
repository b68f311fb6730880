#include "app/forms/string_grid.h"

#include "app/forms/string_grid_accessible.h"

#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QtGlobal>
#include <algorithm>

namespace tintmeter::forms {

namespace {

// Where the text of a cell starts, from the cell's left edge.
constexpr int kTextInset = 2;

} // namespace

// The texts. Fixed cells carry no flags at all, which is what keeps QTableView's own mouse and
// cursor handling off them: it neither makes a disabled cell current nor steps onto one.
class TStringGrid::Cells : public QAbstractTableModel {
public:
    explicit Cells(TStringGrid* grid)
        : QAbstractTableModel(grid), grid_(*grid),
          texts_(static_cast<std::size_t>(grid->columns() * grid->rows())) {}

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : grid_.rows();
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : grid_.columns();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        return text(index.column(), index.row());
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        if (!index.isValid() || index.column() < grid_.fixedColumns() ||
            index.row() < grid_.fixedRows())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

    const QString& text(int column, int row) const { return texts_[at(column, row)]; }
    // Whether the text is another than before.
    bool setText(int column, int row, const QString& text) {
        QString& held = texts_[at(column, row)];
        const bool changed = text != held;
        held = text.isEmpty() ? QString() : text;
        const QModelIndex index = this->index(row, column);
        emit dataChanged(index, index, {Qt::DisplayRole});
        return changed;
    }

private:
    std::size_t at(int column, int row) const {
        return static_cast<std::size_t>(row * grid_.columns() + column);
    }

    const TStringGrid& grid_;
    std::vector<QString> texts_; // row by row
};

// Draws every cell the way a string grid does; QTableView adds the grid lines. The selection is
// drawn highlighted, except the current cell while the grid has the focus, which keeps its
// colours and shows a dotted focus frame instead, so the participant sees where the keys act.
// Being a bare QAbstractItemDelegate it has no editor to open.
class TStringGrid::CellPainter : public QAbstractItemDelegate {
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // QTableView hands a fixed cell, which it takes for disabled, the disabled colours; a
        // heading is no less readable than an answer, so both take the grid's own.
        const QPalette::ColorGroup group =
            option.widget != nullptr && !option.widget->isEnabled() ? QPalette::Disabled
            : option.state & QStyle::State_Active                   ? QPalette::Active
                                                                    : QPalette::Inactive;
        const bool fixed = !(index.flags() & Qt::ItemIsEnabled);
        const bool focused = option.state & QStyle::State_HasFocus;
        const bool highlighted = !fixed && (option.state & QStyle::State_Selected) && !focused;

        QPalette::ColorRole background = QPalette::Base;
        QPalette::ColorRole foreground = QPalette::Text;
        if (fixed) {
            background = QPalette::Button;
            foreground = QPalette::ButtonText;
        } else if (highlighted) {
            background = QPalette::Highlight;
            foreground = QPalette::HighlightedText;
        }

        painter->save();
        painter->setClipRect(option.rect, Qt::IntersectClip);
        painter->fillRect(option.rect, option.palette.brush(group, background));
        painter->setFont(option.font);
        painter->setPen(option.palette.color(group, foreground));
        painter->drawText(option.rect.adjusted(kTextInset, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        if (focused) {
            painter->setPen(QPen(option.palette.color(group, QPalette::Text), 1, Qt::DotLine));
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return option.rect.size();
    }
};

TStringGrid::TStringGrid(const GridShape& shape, QWidget* parent)
    : QTableView(parent), columnWidths_(shape.columnWidths.begin(), shape.columnWidths.end()),
      rows_(shape.rows), fixedColumns_(shape.fixedColumns), fixedRows_(shape.fixedRows),
      cells_(new Cells(this)) {
    installGridAccessibleInterface();
    // Row 0 and column 0 are ordinary cells drawn as headers, so every line and size is ours.
    // Hidden before the model comes: a header on show would measure its sections in a bold font,
    // which loads a font file of its own for nothing.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setModel(cells_);
    setItemDelegate(new CellPainter(this));
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setMinimumSectionSize(0);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    // QTableView draws each grid line inside its section: a section is its cell plus the line.
    for (int column = 0; column < columns(); ++column)
        setColumnWidth(column, columnWidths_[static_cast<std::size_t>(column)] + shape.lineWidth);
    for (int row = 0; row < rows(); ++row)
        setRowHeight(row, shape.rowHeight + shape.lineWidth);

    setFrameStyle(QFrame::WinPanel | QFrame::Sunken); // the sunken edge, 2 pixels on each side
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false); // Tab belongs to the window's tab order
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
    setAutoScroll(false);
    // No input method either: the grid takes no text, and a composing input method would hide
    // the keys from the window's key preview.
    setAttribute(Qt::WA_InputMethodEnabled, false);

    const QModelIndex first = cells_->index(fixedRows(), fixedColumns());
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
}

void TStringGrid::setCell(int column, int row, const QString& text) {
    requireInTable(column, row);
    if (cells_->setText(column, row, text))
        announceCellText(*this, column, row);
}

QString TStringGrid::cell(int column, int row) const {
    requireInTable(column, row);
    return cells_->text(column, row);
}

// Checked in every build, not only in debug ones: the tests that would meet such a fault run
// optimised.
void TStringGrid::requireInTable(int column, int row) const {
    if (column < 0 || column >= columns() || row < 0 || row >= rows())
        qFatal("TStringGrid %s: cell (%d, %d) lies outside its %d columns and %d rows",
               qUtf8Printable(objectName()), column, row, columns(), rows());
}

bool TStringGrid::isUnfixedCell(const QModelIndex& index) const {
    return index.isValid() && index.column() >= fixedColumns() && index.row() >= fixedRows();
}

// QTableView tells a screen reader of the current cell and the selection itself, counting cells
// its own way (its header views among them) and naming the current cell focused even while
// another control has the focus. The grid's accessible table counts its answers alone, so the
// grid tells it, and only of a focus it has.
void TStringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QAbstractItemView::currentChanged(current, previous);
    announceFocusedCell(*this);
}

void TStringGrid::selectionChanged(const QItemSelection& selected,
                                   const QItemSelection& deselected) {
    QAbstractItemView::selectionChanged(selected, deselected);
    announceSelection(*this, selected, deselected);
}

void TStringGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    // Qt tells of the grid's own focus once this event is over; the cell's must come after it.
    QMetaObject::invokeMethod(
        this, [this] { announceFocusedCell(*this); }, Qt::QueuedConnection);
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QTableView::keyPressEvent(event);
        return;
    default:
        // Everything else, Enter, F2, characters and the copy shortcut included, is none of the
        // grid's business; ignoring it hands it on to the window.
        event->ignore();
        return;
    }
}

// QTableView draws the grid lines of each rectangle of the dirty region on their own, cut to that
// rectangle and offset half a pixel, and Qt's raster engine draws a line of no length one pixel
// right of and below its place. So a rectangle one pixel high or wide left a tick of grid line in
// the next cell and a gap in the line; the order labels beneath the grid, one pixel apart in
// height, make such bands whenever their texts change. Widened to the whole cells it touches, no
// rectangle is that thin. The painter stays clipped to the region that needs painting.
void TStringGrid::paintEvent(QPaintEvent* event) {
    QPaintEvent widened(wholeCells(event->region().boundingRect()));
    QTableView::paintEvent(&widened);
}

QRect TStringGrid::wholeCells(const QRect& area) const {
    QRect cells = area;
    if (const int column = columnAt(area.left()); column >= 0)
        cells.setLeft(columnViewportPosition(column));
    if (const int column = columnAt(area.right()); column >= 0)
        cells.setRight(columnViewportPosition(column) + columnWidth(column) - 1);
    if (const int row = rowAt(area.top()); row >= 0)
        cells.setTop(rowViewportPosition(row));
    if (const int row = rowAt(area.bottom()); row >= 0)
        cells.setBottom(rowViewportPosition(row) + rowHeight(row) - 1);
    return cells;
}

// A press outside the unfixed cells, or with another button, only takes the focus (done by
// Qt before the press arrives); the rest of that gesture is swallowed, so nothing moves.
bool TStringGrid::swallowPress(QMouseEvent* event) {
    ignoringPress_ =
        event->button() != Qt::LeftButton || !isUnfixedCell(indexAt(event->position().toPoint()));
    if (ignoringPress_)
        event->accept();
    return ignoringPress_;
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
    if (!swallowPress(event))
        QTableView::mousePressEvent(event);
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!swallowPress(event))
        QTableView::mouseDoubleClickEvent(event);
}

// QTableView ignores a drag while the mouse is over a fixed cell or off the table; a string
// grid instead carries the range on to the last unfixed cell in that direction. So the drag
// goes on as if the mouse were on the nearest unfixed cell.
void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    event->accept();
    if (ignoringPress_)
        return;
    const QPointF at = event->position();
    const QPointF clamped(
        std::clamp<qreal>(at.x(), columnViewportPosition(fixedColumns()),
                          columnViewportPosition(columns() - 1) + columnWidth(columns() - 1) - 1),
        std::clamp<qreal>(at.y(), rowViewportPosition(fixedRows()),
                          rowViewportPosition(rows() - 1) + rowHeight(rows() - 1) - 1));
    QMouseEvent onUnfixedCell(event->type(), clamped, event->scenePosition() + (clamped - at),
                              event->globalPosition() + (clamped - at), event->button(),
                              event->buttons(), event->modifiers(), event->pointingDevice());
    QTableView::mouseMoveEvent(&onUnfixedCell);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (ignoringPress_) {
        ignoringPress_ = event->buttons() != Qt::NoButton;
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

} // namespace tintmeter::forms
