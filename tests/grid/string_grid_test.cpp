/*
 * Exercises a string grid widget from outside: its cell texts, geometry, refusal to edit,
 * selection and painted pixels. The cell tests build a bare grid that is not shown; the others
 * start from a fixture that puts the grid into an active window with the focus on a neighbouring
 * button. They drive it with synthetic mouse and key events and read back the model, the selection
 * as a sorted list of cells, or an image. In the form's own shape the response cells are row 1,
 * columns 1 to 13; row 0 and column 0 are headings that must not become current or selected. Many
 * literal coordinates follow from the table taking 568 by 42 pixels inside a 2-pixel frame, so a
 * change of shape means recalculating them.
 */
#include "window/description.h"
#include "app/forms/string_grid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tintmeter::forms {
namespace {

// A table position with the column first, as in setCell and cell. Model indexes take the row
// first, so each conversion between the two swaps the order.
struct Cell {
    int column;
    int row;
    // Lets EXPECT_EQ compare single cells and whole vectors of them.
    friend bool operator==(const Cell&, const Cell&) = default;
    // GoogleTest finds this by argument-dependent lookup, so a failure prints (6, 1) instead of
    // raw bytes.
    friend void PrintTo(const Cell& cell, std::ostream* os) {
        *os << "(" << cell.column << ", " << cell.row << ")";
    }
};

// The grid as the window holds it: a child at its place, between two buttons in the tab order,
// in the window's font.
class GridFixture : public ::testing::Test {
protected:
    void SetUp() override {
        QFont font("Tahoma");
        font.setPixelSize(11);
        window.setFont(font);
        window.resize(1000, 1040);
        // The three children are owned by the window through Qt's parent link and are deleted with
        // it, so the fixture needs no teardown.
        before = new QPushButton("before", &window);
        before->setGeometry(10, 935, 80, 51);
        // The fixture also has a member called window, but a name before :: is looked up among
        // namespaces and types only, so this still reaches the namespace.
        grid = new TStringGrid(window::kGrid, &window);
        grid->setGeometry(328, 935, 597, 51);
        after = new QPushButton("after", &window);
        after->setGeometry(930, 935, 60, 51);
        QWidget::setTabOrder(before, grid);
        QWidget::setTabOrder(grid, after);
        window.show();
        window.activateWindow();
        // A widget gets the keyboard focus only in an active window. If activation fails, the
        // fatal assertion in SetUp makes GoogleTest skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Every fixture test starts with the grid unfocused, so a test that finds the focus there
        // knows that its own action brought it.
        before->setFocus();
    }

    // The point is in viewport coordinates, which is why mouse events built from it go to the
    // viewport and not to the grid, whose origin lies outside the frame.
    QPoint centreOf(Cell cell) const {
        return grid->visualRect(grid->model()->index(cell.row, cell.column)).center();
    }
    void press(Cell cell, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, centreOf(cell));
    }
    // Press, move and release are separate events, so the selection has to follow the move. The
    // range a drag leaves runs from the pressed cell, in either direction.
    void drag(Cell from, Cell to) {
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, centreOf(from));
        QTest::mouseMove(grid->viewport(), centreOf(to));
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centreOf(to));
    }
    Cell current() const {
        const QModelIndex index = grid->currentIndex();
        return {index.column(), index.row()};
    }
    // The selection model promises no useful order, so the cells are sorted by row and then
    // column. Comparisons with responseRange depend on that.
    std::vector<Cell> selected() const {
        std::vector<Cell> cells;
        for (const QModelIndex& index : grid->selectionModel()->selectedIndexes())
            cells.push_back({index.column(), index.row()});
        std::sort(cells.begin(), cells.end(), [](Cell a, Cell b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        return cells;
    }
    // Builds the expected selection in row 1, both ends included: (3, 6) gives columns 3, 4, 5 and
    // 6, and equal ends give one cell.
    static std::vector<Cell> responseRange(int first, int last) {
        std::vector<Cell> cells;
        for (int column = first; column <= last; ++column)
            cells.push_back({column, 1});
        return cells;
    }
    // Column 0 of row 1 gets the row label. The headings rise in steps of 5 and are padded to two
    // digits: column 1 gives "00", column 2 "05" and column 13 "60".
    void labelAsTheWindowDoes() {
        grid->setCell(0, 1, "反応");
        for (int column = 1; column < grid->columns(); ++column)
            grid->setCell(column, 0, QString("%1").arg((column - 1) * 5, 2, 10, QChar('0')));
    }
    // An editor is a child of the viewport and takes the focus from the grid.
    bool editorOpen() const {
        // The search is recursive, so an editor nested inside another child widget is found too.
        for (QWidget* child : grid->viewport()->findChildren<QWidget*>())
            if (child->isVisible())
                return true;
        // Focus anywhere but on the grid counts as an open editor, so callers must give the grid
        // the focus first; otherwise this reports an editor that is not there.
        return QApplication::focusWidget() != grid;
    }
    // A snapshot in row-major order. Comparing two of them shows a change in any cell, not just in
    // the one a test touched.
    std::vector<QString> allTexts() const {
        std::vector<QString> texts;
        for (int row = 0; row < grid->rows(); ++row)
            for (int column = 0; column < grid->columns(); ++column)
                texts.push_back(grid->cell(column, row));
        return texts;
    }

    QWidget window;
    QPushButton* before = nullptr;
    TStringGrid* grid = nullptr;
    QPushButton* after = nullptr;
};

// ---- cells ----------------------------------------------------------------------------------

TEST(StringGridCells, StartEmptyAndKeepWhatIsWritten) {
    TStringGrid grid(window::kGrid);
    ASSERT_EQ(grid.columns(), 14);
    ASSERT_EQ(grid.rows(), 2);
    for (int row = 0; row < grid.rows(); ++row)
        for (int column = 0; column < grid.columns(); ++column)
            EXPECT_EQ(grid.cell(column, row), "") << column << ", " << row;

    grid.setCell(0, 1, "反応");
    grid.setCell(13, 0, "60");
    grid.setCell(7, 1, "Y");
    EXPECT_EQ(grid.cell(0, 1), "反応");
    EXPECT_EQ(grid.cell(13, 0), "60");
    EXPECT_EQ(grid.cell(7, 1), "Y");
    EXPECT_EQ(grid.cell(7, 0), "") << "column and row must not be swapped";
}

// A null and an empty QString compare equal, so the first check alone could not tell them apart;
// the isNull and model data checks pin down the rest. Cell (4, 1) is the one never written.
TEST(StringGridCells, EmptyTextIsTheSameAsNeverWritten) {
    TStringGrid grid(window::kGrid);
    grid.setCell(3, 1, "N");
    grid.setCell(3, 1, "");
    EXPECT_EQ(grid.cell(3, 1), grid.cell(4, 1));
    EXPECT_EQ(grid.cell(3, 1).isNull(), grid.cell(4, 1).isNull());
    EXPECT_EQ(grid.model()->data(grid.model()->index(1, 3)),
              grid.model()->data(grid.model()->index(1, 4)));
}

// A cell the table lacks is the caller's fault (a level with no column of its own), and stops
// the program in every build instead of losing the text unseen.
TEST(StringGridCells, ACellOutsideTheTableStopsTheProgram) {
    // The threadsafe style runs the test program afresh for each death check instead of only
    // forking, so the child does not inherit a process in which other threads may hold locks.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TStringGrid grid(window::kGrid);
    // The expected message opens with the object name, so the grid needs one before the first bad
    // access.
    grid.setObjectName("StringGrid1");
    // One position before and one past each end: columns run 0 to 13 and rows 0 to 1. The first
    // element spells out std::pair so that the type of the list can be deduced.
    for (auto [column, row] : {std::pair{-1, 0}, {14, 1}, {0, 2}, {5, -1}}) {
        EXPECT_DEATH(grid.setCell(column, row, "x"),
                     "StringGrid1: cell \\(" + std::to_string(column) + ", " + std::to_string(row) +
                         "\\) lies outside its 14 columns and 2 rows")
            << column << ", " << row;
        EXPECT_DEATH((void)grid.cell(column, row), "lies outside") << column << ", " << row;
    }
}

// The toolkit's grid is the form's to shape: here three columns and two fixed rows of four,
// with a wider grid line.
TEST(StringGridCells, TakeTheirTableFromTheShapeTheFormGives) {
    constexpr std::array widths{12, 30, 7};
    // Each section is the cell size plus the grid line, so widths 12, 30 and 7 with a line of 2
    // give 14, 32 and 9, and the row height of 9 gives 11.
    TStringGrid grid({.columnWidths = widths,
                      .rows = 4,
                      .rowHeight = 9,
                      .fixedColumns = 1,
                      .fixedRows = 2,
                      .lineWidth = 2});
    ASSERT_EQ(grid.model()->columnCount(), 3);
    ASSERT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ((std::vector{grid.columnWidth(0), grid.columnWidth(1), grid.columnWidth(2)}),
              (std::vector{14, 32, 9}));
    EXPECT_EQ(grid.rowHeight(3), 11);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(grid.model()->flags(grid.model()->index(row, column)) != Qt::NoItemFlags,
                      column >= 1 && row >= 2)
                << "only cells past the fixed ones take part: " << column << ", " << row;
    // The current cell starts at the first one past the fixed part: row 2, column 1.
    EXPECT_EQ(grid.currentIndex(), grid.model()->index(2, 1));
    grid.setCell(2, 3, "Y");
    // Fixed cells cannot be selected, yet their text can still be written from code.
    grid.setCell(0, 1, "heading");
    EXPECT_EQ(grid.cell(2, 3), "Y");
    EXPECT_EQ(grid.cell(0, 1), "heading");
}

// The window relies on a write reaching the screen without anything else prompting a repaint.
TEST(StringGridCells, AWriteMarksExactlyThatCellChanged) {
    TStringGrid grid(window::kGrid);
    // The spy must be attached before the write, since it records only signals emitted after its
    // construction.
    QSignalSpy changed(grid.model(), &QAbstractItemModel::dataChanged);
    grid.setCell(9, 1, "N");
    ASSERT_EQ(changed.count(), 1);
    const QModelIndex topLeft = changed[0][0].toModelIndex();
    const QModelIndex bottomRight = changed[0][1].toModelIndex();
    // Equal corners mean a range of one cell. A wider range would still repaint the text but would
    // fail here.
    EXPECT_EQ(topLeft, bottomRight);
    EXPECT_EQ(topLeft.column(), 9);
    EXPECT_EQ(topLeft.row(), 1);
}

// ---- geometry -------------------------------------------------------------------------------

TEST_F(GridFixture, SectionsAreCellPlusOneGridLine) {
    // Cells are 40 pixels wide, column 5 is 34, and the grid line adds 1. The size assertion below
    // also keeps the indexing of this list in range.
    const std::vector<int> expected = {41, 41, 41, 41, 41, 35, 41, 41, 41, 41, 41, 41, 41, 41};
    ASSERT_EQ(grid->columns(), static_cast<int>(expected.size()));
    for (int column = 0; column < grid->columns(); ++column)
        EXPECT_EQ(grid->columnWidth(column), expected[column]) << "column " << column;
    EXPECT_EQ(grid->rowHeight(0), 21);
    EXPECT_EQ(grid->rowHeight(1), 21);
    EXPECT_EQ(grid->frameWidth(), 2);
    // The 597 by 51 widget loses 2 pixels of frame on each side, which leaves 593 by 47.
    EXPECT_EQ(grid->viewport()->geometry(), QRect(2, 2, 593, 47));
}

TEST_F(GridFixture, TheWholeTableFitsWithoutScrollBarsWhateverItHolds) {
    const QString longText = QString("反応WWWWWWWWWWWWWWWWWWWWWWWWWWW").repeated(4);
    for (const QString& text : {QString(), QString("Y"), longText}) {
        for (int row = 0; row < grid->rows(); ++row)
            for (int column = 0; column < grid->columns(); ++column)
                grid->setCell(column, row, text);
        // Lets pending layout work finish, so that a scroll bar the new text had called for would
        // be showing by now.
        QApplication::processEvents();
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible()) << text.size();
        EXPECT_FALSE(grid->verticalScrollBar()->isVisible()) << text.size();
        // A bar that is merely hidden could still have a range to scroll through; a maximum of 0
        // rules that out too.
        EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(grid->verticalScrollBar()->maximum(), 0);
        // Thirteen sections of 41 and one of 35 make 568, within the 593 pixels of the viewport;
        // two rows of 21 make 42, within 47.
        EXPECT_EQ(grid->columnViewportPosition(13) + grid->columnWidth(13), 568);
        EXPECT_EQ(grid->rowViewportPosition(1) + grid->rowHeight(1), 42);
    }
}

TEST_F(GridFixture, UsesTheWindowFont) {
    EXPECT_EQ(grid->font(), window.font());
}

// ---- not editable ---------------------------------------------------------------------------

TEST_F(GridFixture, NoKeyOrDoubleClickOpensAnEditorOrChangesACell) {
    labelAsTheWindowDoes();
    grid->setCell(1, 1, "Y");
    grid->setCell(2, 1, "N");
    const std::vector<QString> texts = allTexts();
    // The press gives the grid the focus, without which editorOpen would report true for every
    // key.
    press({2, 1});
    ASSERT_TRUE(grid->hasFocus());

    struct Stroke {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (Stroke stroke : std::vector<Stroke>{{Qt::Key_A, {}},
                                             {Qt::Key_Y, {}},
                                             {Qt::Key_N, Qt::ShiftModifier},
                                             {Qt::Key_5, {}},
                                             {Qt::Key_Space, {}},
                                             {Qt::Key_Return, {}},
                                             {Qt::Key_Enter, {}},
                                             {Qt::Key_F2, {}},
                                             {Qt::Key_Delete, {}},
                                             {Qt::Key_Backspace, {}},
                                             {Qt::Key_V, Qt::ControlModifier},
                                             {Qt::Key_X, Qt::ControlModifier}}) {
        QTest::keyClick(grid, stroke.key, stroke.modifiers);
        EXPECT_FALSE(editorOpen()) << stroke.key;
        EXPECT_EQ(allTexts(), texts) << stroke.key;
    }
    // A response cell, the row label and a level heading, so that neither kind of cell opens an
    // editor.
    for (Cell cell : {Cell{2, 1}, Cell{0, 1}, Cell{5, 0}}) {
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centreOf(cell));
        EXPECT_FALSE(editorOpen()) << cell.column << ", " << cell.row;
        EXPECT_EQ(allTexts(), texts);
    }
}

// Characters must travel on to the window untouched; navigation keys are the grid's own.
TEST_F(GridFixture, CharactersAreLeftToTheWindowAndDoNotMoveTheCurrentCell) {
    labelAsTheWindowDoes();
    grid->setCell(4, 1, "Y");
    grid->setCell(6, 1, "N");
    grid->setFocus();
    for (Qt::Key key : {Qt::Key_Y, Qt::Key_N, Qt::Key_0, Qt::Key_Return, Qt::Key_F2}) {
        const QString text = key == Qt::Key_Y ? "y" : key == Qt::Key_N ? "n" : "";
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        // Qt offers an unaccepted key press to the parent widgets in turn, so an event still
        // unaccepted afterwards was taken neither by the grid nor by the plain window. The event
        // is sent directly because keyClick would not hand the accepted flag back.
        QApplication::sendEvent(grid, &event);
        EXPECT_FALSE(event.isAccepted()) << key;
        EXPECT_EQ(current(), (Cell{1, 1})) << key;
        EXPECT_EQ(selected(), responseRange(1, 1)) << key;
    }
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(grid, &right);
    EXPECT_TRUE(right.isAccepted());
}

TEST_F(GridFixture, CopyShortcutPutsNothingOnTheClipboard) {
    grid->setCell(1, 1, "Y");
    // The current cell holds "Y", so a copy would replace this text and be noticed.
    QApplication::clipboard()->setText("untouched");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "untouched");
}

// ---- focus and selection --------------------------------------------------------------------

TEST_F(GridFixture, CurrentCellAndSelectionStartUnderTheFirstLevel) {
    EXPECT_EQ(current(), (Cell{1, 1}));
    EXPECT_EQ(selected(), responseRange(1, 1));
}

TEST_F(GridFixture, PressOnAResponseCellFocusesTheGridAndMakesItCurrent) {
    press({6, 1});
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(current(), (Cell{6, 1}));
    EXPECT_EQ(selected(), responseRange(6, 6));
}

TEST_F(GridFixture, PressOutsideTheResponseCellsChangesNoSelection) {
    labelAsTheWindowDoes();
    press({4, 1});
    before->setFocus();
    const std::vector<QString> texts = allTexts();

    struct Case {
        const char* what;
        QPoint at;
        Qt::MouseButton button;
    };
    // Points are in viewport coordinates. The table ends at 568 across and 42 down, so (580, 30)
    // lies right of it and (100, 45) below it, both still inside the 593 by 47 viewport.
    const std::vector<Case> cases = {
        {"corner", centreOf({0, 0}), Qt::LeftButton},
        {"level heading", centreOf({9, 0}), Qt::LeftButton},
        {"row label", centreOf({0, 1}), Qt::LeftButton},
        {"background right of the table", QPoint(580, 30), Qt::LeftButton},
        {"background below the table", QPoint(100, 45), Qt::LeftButton},
        {"right button on a response cell", centreOf({8, 1}), Qt::RightButton},
    };
    for (const Case& c : cases) {
        // The focus is taken away before each click, so each case has to bring it back by itself,
        // even though the selection must stay put.
        before->setFocus();
        QTest::mouseClick(grid->viewport(), c.button, {}, c.at);
        EXPECT_TRUE(grid->hasFocus()) << c.what;
        EXPECT_EQ(current(), (Cell{4, 1})) << c.what;
        EXPECT_EQ(selected(), responseRange(4, 4)) << c.what;
        EXPECT_EQ(allTexts(), texts) << c.what;
    }
}

TEST_F(GridFixture, ShiftPressAndDragSelectARangeOfResponseCells) {
    press({6, 1});
    press({9, 1}, Qt::ShiftModifier);
    EXPECT_EQ(selected(), responseRange(6, 9));
    EXPECT_EQ(current(), (Cell{9, 1}));

    // The range started at column 6. Extending it to 3 drops columns 7 to 9 and gives 3 to 6, not
    // 3 to 9.
    press({3, 1}, Qt::ShiftModifier);
    EXPECT_EQ(selected(), responseRange(3, 6)) << "the anchor stays where the range began";

    drag({10, 1}, {12, 1});
    EXPECT_EQ(selected(), responseRange(10, 12));
    drag({5, 1}, {2, 1});
    EXPECT_EQ(selected(), responseRange(2, 5));
}

TEST_F(GridFixture, DragPastTheResponseCellsStopsAtTheirEdge) {
    // The pointer ends in row 0 above column 6. The column still counts while the row is held at
    // 1, so the range is 3 to 6.
    drag({3, 1}, {6, 0});
    EXPECT_EQ(selected(), responseRange(3, 6)) << "into the level headings";
    drag({3, 1}, {0, 1});
    EXPECT_EQ(selected(), responseRange(1, 3)) << "into the row label";

    // The steps are written out because drag takes a cell as its target, and x 585 lies past the
    // last column, which ends at 568.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, centreOf({11, 1}));
    QTest::mouseMove(grid->viewport(), QPoint(585, 30));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, QPoint(585, 30));
    EXPECT_EQ(selected(), responseRange(11, 13)) << "into the background";
}

TEST_F(GridFixture, DragStartedOnAHeadingSelectsNothing) {
    press({4, 1});
    // The release is over response cell (8, 1), so this shows that the place of the press decides,
    // not where the pointer ends up.
    drag({2, 0}, {8, 1});
    EXPECT_EQ(current(), (Cell{4, 1}));
    EXPECT_EQ(selected(), responseRange(4, 4));
}

TEST_F(GridFixture, NavigationKeysMoveWithinTheResponseCells) {
    struct Case {
        Cell from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Cell to;
        std::vector<Cell> selection;
    };
    // Home stops at column 1, because column 0 is the row label. Up and PageUp stay in row 1,
    // because row 0 holds the headings. With Shift the range runs from the starting cell, so Home
    // from column 4 gives 1 to 4.
    const std::vector<Case> cases = {
        {{1, 1}, Qt::Key_Right, {}, {2, 1}, responseRange(2, 2)},
        {{5, 1}, Qt::Key_Left, {}, {4, 1}, responseRange(4, 4)},
        {{1, 1}, Qt::Key_Left, {}, {1, 1}, responseRange(1, 1)},
        {{13, 1}, Qt::Key_Right, {}, {13, 1}, responseRange(13, 13)},
        {{7, 1}, Qt::Key_Up, {}, {7, 1}, responseRange(7, 7)},
        {{7, 1}, Qt::Key_Down, {}, {7, 1}, responseRange(7, 7)},
        {{7, 1}, Qt::Key_PageUp, {}, {7, 1}, responseRange(7, 7)},
        {{7, 1}, Qt::Key_PageDown, {}, {7, 1}, responseRange(7, 7)},
        {{4, 1}, Qt::Key_Home, {}, {1, 1}, responseRange(1, 1)},
        {{4, 1}, Qt::Key_End, {}, {13, 1}, responseRange(13, 13)},
        {{4, 1}, Qt::Key_Right, Qt::ShiftModifier, {5, 1}, responseRange(4, 5)},
        {{4, 1}, Qt::Key_Home, Qt::ShiftModifier, {1, 1}, responseRange(1, 4)},
    };
    for (const Case& c : cases) {
        // A plain press sets the current cell, the selection and the anchor anew, so no case
        // depends on the one before it.
        press(c.from);
        QTest::keyClick(grid, c.key, c.modifiers);
        EXPECT_EQ(current(), c.to) << "key " << c.key << " from column " << c.from.column;
        EXPECT_EQ(selected(), c.selection) << "key " << c.key << " from column " << c.from.column;
    }
}

TEST_F(GridFixture, TabLeavesTheGridForTheNextControl) {
    press({5, 1});
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    // The first Tab moved the focus away, so the grid is pressed again before trying the other
    // direction. Shift+Tab reaches widgets as Key_Backtab.
    press({5, 1});
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
    EXPECT_EQ(current(), (Cell{5, 1}));
}

// ---- rendering ------------------------------------------------------------------------------

class GridPicture : public GridFixture {
protected:
    // The picture includes the frame, so its coordinates are those of the widget and not of the
    // viewport. RGB32 makes every pixel opaque, which lets it be compared directly with
    // QColor::rgb().
    QImage picture() {
        QApplication::processEvents();
        return grid->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Widget coordinates of a point inside a cell, clear of its text.
    QPoint insideCell(Cell cell, int dx = 36, int dy = 17) const {
        int x = grid->frameWidth();
        // Sums the sections to the left of the cell, so column 2 starts at 2 + 41 + 41 = 84.
        for (int column = 0; column < cell.column; ++column)
            x += window::kGrid.columnWidths[column] + window::kGrid.lineWidth;
        const int y = grid->frameWidth() + cell.row * (window::kGrid.rowHeight + window::kGrid.lineWidth);
        // The offset is held 3 pixels short of the cell's width: the default 36 stays 36 in a
        // 40-pixel column but becomes 31 in the 34-pixel one, where 36 would land in the next
        // cell.
        return {x + std::min(dx, window::kGrid.columnWidths[cell.column] - 3), y + dy};
    }
    // Text is dark; cells, grid lines and the highlight are not.
    static int inkIn(const QImage& image, const QRect& area) {
        int ink = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            for (int y = area.top(); y <= area.bottom(); ++y)
                ink += qGray(image.pixel(x, y)) < 128;
        return ink;
    }
    QRgb colour(QPalette::ColorRole role) const {
        return grid->palette().color(QPalette::Inactive, role).rgb();
    }
};

TEST_F(GridPicture, HeadersInButtonColourAndResponseCellsInBaseColour) {
    labelAsTheWindowDoes();
    press({3, 1});
    // Without the focus the current cell is drawn in the highlight colour, which the expected
    // colour for column 3 relies on.
    before->setFocus();
    const QImage image = picture();
    // If the palette gave both roles one colour, the checks below could not tell a heading from a
    // response cell.
    ASSERT_NE(colour(QPalette::Button), colour(QPalette::Base));
    for (int column = 0; column < grid->columns(); ++column) {
        EXPECT_EQ(image.pixel(insideCell({column, 0})), colour(QPalette::Button)) << column;
        const QRgb expected = column == 0   ? colour(QPalette::Button)
                              : column == 3 ? colour(QPalette::Highlight)
                                            : colour(QPalette::Base);
        EXPECT_EQ(image.pixel(insideCell({column, 1})), expected) << column;
    }
    for (Cell cell : {Cell{1, 0}, Cell{13, 0}, Cell{0, 1}})
        EXPECT_GT(inkIn(image, QRect(insideCell(cell, 0, 0), QSize(30, 20))), 0)
            << "heading (" << cell.column << ", " << cell.row << ") drawn as clearly as an answer";
    // The table ends at x 570 and y 44 in widget coordinates, so x 580 and y 46 fall on bare
    // background.
    EXPECT_EQ(image.pixel(2 + 568 + 10, 20), colour(QPalette::Base)) << "right of the table";
    EXPECT_EQ(image.pixel(300, 2 + 42 + 2), colour(QPalette::Base)) << "below the table";
}

TEST_F(GridPicture, GridLinesLieAtTheRightAndBottomOfEveryCell) {
    const QImage image = picture();
    // Column 0 covers x 2 to 41, so its line lies at 42. This sample serves as the line colour,
    // and it must differ from both fills for the scans below to mean anything.
    const QRgb line = image.pixel(2 + 40, 10);
    ASSERT_NE(line, colour(QPalette::Base));
    ASSERT_NE(line, colour(QPalette::Button));

    std::vector<int> expected;
    int x = grid->frameWidth();
    // Each line follows its cell: 42 after column 0, then 43 + 40 = 83 after column 1.
    for (int width : window::kGrid.columnWidths) {
        x += width;
        expected.push_back(x);
        x += window::kGrid.lineWidth;
    }
    // One scan inside each row, clear of the horizontal lines at y 22 and 43. No texts are set, so
    // no glyph can be taken for a line.
    for (int y : {10, 30}) {
        std::vector<int> found;
        for (int x = 2; x < 595; ++x)
            if (image.pixel(x, y) == line)
                found.push_back(x);
        EXPECT_EQ(found, expected) << "row of pixels at y " << y;
    }
    // These positions fall inside columns 0, 4 and 13, away from the vertical lines. The scan
    // stops at the end of the viewport, so the frame is left out.
    for (int x : {20, 200, 560}) {
        std::vector<int> found;
        for (int y = 2; y < 49; ++y)
            if (image.pixel(x, y) == line)
                found.push_back(y);
        EXPECT_EQ(found, (std::vector<int>{2 + 20, 2 + 20 + 1 + 20}))
            << "column of pixels at x " << x;
    }
}

// Drawn like a sunken 3-D edge: dark above and left, light below and right, and the cells
// start right inside it.
TEST_F(GridPicture, SunkenBorderTwoPixelsWide) {
    const QImage image = picture();
    const int cellGrey = qGray(colour(QPalette::Button));
    for (int depth : {0, 1}) {
        EXPECT_LT(qGray(image.pixel(300, depth)), cellGrey) << "top edge, depth " << depth;
        EXPECT_LT(qGray(image.pixel(depth, 25)), cellGrey) << "left edge, depth " << depth;
        // In a picture of 597 by 51 the last pixels are x 596 and y 50, so subtracting the depth
        // walks inwards from the outer edge.
        EXPECT_GT(qGray(image.pixel(300, 50 - depth)), qGray(image.pixel(300, depth)))
            << "bottom edge, depth " << depth;
        EXPECT_GT(qGray(image.pixel(596 - depth, 25)), qGray(image.pixel(depth, 25)))
            << "right edge, depth " << depth;
    }
    EXPECT_NE(image.pixel(300, 49), colour(QPalette::Base)) << "inner bottom edge";
    EXPECT_NE(image.pixel(595, 25), colour(QPalette::Base)) << "inner right edge";
    // The last row and column of the viewport, y 48 and x 594, must already show background, or
    // the border would be more than two pixels wide.
    EXPECT_EQ(image.pixel(300, 48), colour(QPalette::Base));
    EXPECT_EQ(image.pixel(594, 25), colour(QPalette::Base));
    EXPECT_EQ(image.pixel(2, 2), colour(QPalette::Button));
}

TEST_F(GridPicture, TextIsLeftAlignedOnOneLineAndClippedToItsCell) {
    // The last column, because there nothing painted later covers what spills over.
    grid->setCell(13, 1, "WWWWWWWWWWWWWWWWWWWW");
    grid->setCell(4, 1, "W\nW");
    grid->setCell(6, 1, "N");
    const QImage image = picture();
    const QRect shortText(insideCell({6, 1}, 0, 0), QSize(40, 20));
    EXPECT_GT(inkIn(image, shortText.adjusted(0, 0, -28, 0)), 0) << "a short text sits at the left";
    // The first 12 pixels must hold ink and everything from the 14th on must not, which centred or
    // right-aligned text would fail.
    EXPECT_EQ(inkIn(image, shortText.adjusted(14, 0, 0, 0)), 0) << "a short text sits at the left";
    const QRect last(insideCell({13, 1}, 0, 0), QSize(40, 20));
    // right() is the last pixel of the cell and the next one is the grid line, so the search for
    // spilled ink starts one pixel after that.
    EXPECT_EQ(inkIn(image, QRect(last.right() + 2, last.top(), 20, 20)), 0)
        << "text spills right of its cell";

    // On one line the second W stands right of the first; on two it would stand below it.
    const QFontMetrics metrics(grid->font());
    const QRect cell(insideCell({4, 1}, 0, 0), QSize(40, 20));
    // Measured from the font instead of fixed, so that the strip falls on the second letter once
    // the line break is drawn as a space.
    const int secondW = metrics.horizontalAdvance("W ") + 2;
    EXPECT_GT(inkIn(image, QRect(cell.x() + secondW, cell.y(), 8, 20)), 0);
}

TEST_F(GridPicture, CurrentCellIsHighlightedWhileTheGridIsNotFocused) {
    // Taken before any press, so the starting current cell must be highlighted even though the
    // grid has not yet had the focus.
    EXPECT_EQ(picture().pixel(insideCell({1, 1})), colour(QPalette::Highlight));

    press({7, 1});
    after->setFocus();
    const QImage image = picture();
    EXPECT_EQ(image.pixel(insideCell({7, 1})), colour(QPalette::Highlight));
    EXPECT_EQ(image.pixel(insideCell({1, 1})), colour(QPalette::Base));
}

// While the grid has the focus the current cell keeps its colours and shows a focus frame, so
// that it stands apart from the rest of a selected range.
TEST_F(GridPicture, FocusedCurrentCellShowsAFrameInsteadOfTheHighlight) {
    press({7, 1});
    // This selects columns 7 to 9 with 9 as the current cell, so the picture holds one framed cell
    // beside two highlighted ones.
    press({9, 1}, Qt::ShiftModifier);
    const QImage image = picture();
    // The middle of the 40 by 20 cell, away from a frame along its edges. The cell has no text, so
    // the ink found next can only come from the frame.
    EXPECT_EQ(image.pixel(insideCell({9, 1}, 20, 10)), colour(QPalette::Base));
    EXPECT_GT(inkIn(image, QRect(insideCell({9, 1}, 0, 0), QSize(40, 20))), 0) << "focus frame";
    EXPECT_EQ(image.pixel(insideCell({7, 1})), colour(QPalette::Highlight));
    EXPECT_EQ(image.pixel(insideCell({8, 1})), colour(QPalette::Highlight));
}

// What a repaint of part of the grid leaves on the screen is what a paint of the whole shows,
// however thin the part. Bands one pixel high come from the window's order labels beneath the
// grid, whose tops lie one pixel apart; they once left ticks of grid line in the next cells.
TEST_F(GridPicture, RepaintingPartOfTheGridLeavesWhatAPaintOfTheWholeShows) {
    labelAsTheWindowDoes();
    grid->setCell(7, 1, "Y");
    // The window's backing store, which keeps what each repaint drew, not a fresh paint.
    const auto onScreen = [this] {
        return window.screen()
            ->grabWindow(window.winId(), grid->x(), grid->y(), grid->width(), grid->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    QWidget* viewport = grid->viewport();
    // repaint draws at once, where update would only queue the work, so the reference capture that
    // follows already holds the full paint.
    viewport->repaint();
    const QImage whole = onScreen();

    // Regions are in viewport coordinates. The two labels cover y 14 to 26 and 13 to 25, so their
    // union has bands one pixel high at y 13 and 26, and they cross the grid lines at x 40 and 81.
    // Pixel (123, 21) is the top left corner of cell (3, 1).
    const struct {
        const char* what;
        QRegion region;
    } cases[] = {
        {"two labels' rectangles, one pixel apart in height",
         QRegion(38, 14, 7, 13) + QRegion(75, 13, 14, 13)},
        {"a band one pixel high across the table", QRegion(0, 13, 593, 1)},
        {"a band one pixel wide down the table", QRegion(100, 0, 1, 47)},
        {"one answer's cell", QRegion(grid->visualRect(grid->model()->index(1, 7)))},
        {"a pixel in the corner of a cell", QRegion(123, 21, 1, 1)},
    };
    for (const auto& c : cases) {
        viewport->repaint(c.region);
        // This local hides the fixture's button of the same name inside the loop.
        const QImage after = onScreen();
        // The loops run over the size of the reference picture, so a smaller capture would be read
        // out of range.
        ASSERT_EQ(after.size(), whole.size());
        int differing = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                differing += after.pixel(x, y) != whole.pixel(x, y);
        EXPECT_EQ(differing, 0) << "pixels changed by repainting " << c.what;
    }
}

} // namespace
} // namespace tintmeter::forms
