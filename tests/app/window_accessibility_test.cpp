// What the window tells assistive technology, read from the accessible interfaces Qt hands a
// screen reader's bridge. (What reaches a real screen reader over AT-SPI, events included, is
// the end-to-end test's.)
#include "tests/support/window_fixture.h"

#include <QAccessible>
#include <QRect>
#include <set>

namespace tintmeter::app {
namespace {

using Role = QAccessible::Role;

// Qt owns the interface returned, so callers must not delete it. Tests compare these pointers
// directly to check that two routes lead to the same element.
QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// Every interface a screen reader reaches by walking down from `root`, in the tree's order.
void walk(QAccessibleInterface* root, std::vector<QAccessibleInterface*>& found) {
    // A parent is stored before its children. A null child ends only this call, not the loops of
    // its callers: the test is already marked as failed, and the walk goes on with the parent's
    // next child.
    found.push_back(root);
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        ASSERT_NE(child, nullptr) << "child " << i << " of "
                                  << root->text(QAccessible::Name).toStdString();
        // The tree must agree in both directions: child i has to report i as its own place.
        EXPECT_EQ(root->indexOfChild(child), i);
        walk(child, found);
    }
}

class WindowAccessibilityTest : public WindowTest {
protected:
    // Walks afresh on each call, so the result shows the window as it is now; take a new one after
    // a key press instead of keeping an old list.
    std::vector<QAccessibleInterface*> tree() {
        std::vector<QAccessibleInterface*> found;
        walk(accessible(&form), found);
        return found;
    }
    // Leaves out elements marked invisible, so a control that is in the tree but hidden does not
    // count as something the participant is told of.
    std::vector<QString> names(Role role) {
        std::vector<QString> found;
        for (QAccessibleInterface* iface : tree()) {
            if (iface->role() == role && !iface->state().invisible) {
                found.push_back(iface->text(QAccessible::Name));
            }
        }
        return found;
    }
    QAccessibleTableInterface* table() { return accessible(form.grid())->tableInterface(); }
    // Levels count from 1 and columns from 0, so level 1 is column 0 and level 13 is column 12.
    QAccessibleInterface* answerCell(int level) { return table()->cellAt(0, level - 1); }
};

TEST_F(WindowAccessibilityTest, TheWindowReadsAsAWindowWithWhatASightedParticipantSees) {
    QAccessibleInterface* window = accessible(&form);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), form.windowTitle());

    EXPECT_EQ(names(QAccessible::Graphic), std::vector<QString>{"刺激画像"});
    const std::vector<QString> labels = names(QAccessible::StaticText);
    // Compared as sets, since the order of the labels in the tree is not what is tested; a label
    // that appeared twice would not be noticed here.
    EXPECT_EQ(std::set<QString>(labels.begin(), labels.end()),
              (std::set<QString>{
                  "元の画像", "イチゴが緑色に見える場合は、 Y　のキーを押して下さい。",
                  "イチゴが緑色に見えない場合は、 N　のキーを押して下さい。", "自動保存機能なし"}));
    EXPECT_EQ(names(QAccessible::Table), std::vector<QString>{"結果"});
    // The next-run button stays hidden until a run has ended, so only two buttons are expected.
    const std::vector<QString> buttons = names(QAccessible::Button);
    EXPECT_EQ(std::set<QString>(buttons.begin(), buttons.end()),
              (std::set<QString>{"閉じる(C)", "試行スタート"}));
}

TEST_F(WindowAccessibilityTest, TheCoveredOrderLabelsAreNotToldOfAndSayNothingWhenAsked) {
    for (int k = 1; k <= experiment::kLevelCount; ++k) {
        SCOPED_TRACE(k);
        auto* label = qobject_cast<QLabel*>(control("Label" + std::to_string(k)));
        ASSERT_EQ(label->text(), QString::number(order(k))); // the run order is there ...
        QAccessibleInterface* iface = accessible(label);
        // The label still has a parent, but the parent does not list it: -1 means it is not a
        // child, so walking down never reaches it.
        EXPECT_EQ(iface->parent()->indexOfChild(iface), -1); // ... but not in the tree
        for (QAccessible::Text t :
             {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help}) {
            EXPECT_TRUE(iface->text(t).isEmpty()) << t;
        }
        EXPECT_TRUE(iface->state().invisible);
    }
    // Nothing else carries the order either: no text anywhere in the tree but a level heading
    // reads as a level index.
    for (QAccessibleInterface* iface : tree()) {
        for (QAccessible::Text t :
             {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
            bool isNumber = false;
            // Takes the whole text as a number, leading zeros included. The headings "05" and "10"
            // thus read as 5 and 10, inside 1 to 13, which is why column headers are exempt below.
            const int number = iface->text(t).toInt(&isNumber);
            EXPECT_FALSE(isNumber && number >= 1 && number <= experiment::kLevelCount &&
                         iface->role() != QAccessible::ColumnHeader)
                << iface->text(t).toStdString();
        }
    }
}

TEST_F(WindowAccessibilityTest, TheImageNamesNoLevelWhicheverIsOnShow) {
    QAccessibleInterface* image = accessible(control("ImageV"));
    // Fifteen passes: pass 0 looks at the window before the run, 1 to 13 at each presentation, and
    // 14 at the window after the end. The key comes after the checks, so the first one opens the
    // run and the last one is ignored.
    for (int presentation = 0; presentation <= experiment::kLevelCount + 1; ++presentation) {
        SCOPED_TRACE(presentation);
        EXPECT_EQ(image->role(), QAccessible::Graphic);
        EXPECT_EQ(image->text(QAccessible::Name), "刺激画像");
        EXPECT_TRUE(image->text(QAccessible::Description).isEmpty());
        EXPECT_TRUE(image->text(QAccessible::Value).isEmpty());
        type('y');
    }
}

TEST_F(WindowAccessibilityTest, TheGridIsATableOfAnswersHeadedByTheLevelsAndTheRowLabel) {
    QAccessibleTableInterface* grid = table();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->rowCount(), 1);
    ASSERT_EQ(grid->columnCount(), experiment::kLevelCount);
    EXPECT_EQ(grid->rowDescription(0), "反応");
    // The first answer cell starts selected, drawn highlighted, and the table says so.
    EXPECT_EQ(grid->selectedCells(), QList<QAccessibleInterface*>{answerCell(1)});
    // With a single row, one selected cell fills its whole column, so column 0 counts as selected.
    // The row does not, because its other twelve cells are unselected.
    EXPECT_EQ(grid->selectedColumns(), QList<int>{0});
    EXPECT_TRUE(grid->selectedRows().isEmpty());
    finishRun();
    for (int level = 1; level <= experiment::kLevelCount; ++level) {
        SCOPED_TRACE(level);
        // Level 1 gives "00", level 2 gives "05" and level 13 gives "60".
        const QString heading = QString::asprintf("%02d", 5 * (level - 1));
        EXPECT_EQ(grid->columnDescription(level - 1), heading);
        QAccessibleInterface* cell = answerCell(level);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->text(QAccessible::Name), response(level));
        // The check above ties the name to the stored answer but would also pass if both were
        // empty; this one proves that there is an answer.
        EXPECT_EQ(cell->text(QAccessible::Name), "Y");
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->columnIndex(), level - 1);
        EXPECT_EQ(place->rowIndex(), 0);
        ASSERT_EQ(place->columnHeaderCells().size(), 1);
        EXPECT_EQ(place->columnHeaderCells()[0]->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(place->columnHeaderCells()[0]->text(QAccessible::Name), heading);
        ASSERT_EQ(place->rowHeaderCells().size(), 1);
        EXPECT_EQ(place->rowHeaderCells()[0]->role(), QAccessible::RowHeader);
        EXPECT_EQ(place->rowHeaderCells()[0]->text(QAccessible::Name), "反応");
        // A child's index is its place in the table, and the cell lies where it is drawn.
        EXPECT_EQ(accessible(form.grid())->indexOfChild(cell), level - 1);
        // Both rect() and childAt() work in screen coordinates, so the centre needs no mapping.
        const QPoint centre = cell->rect().center();
        EXPECT_EQ(accessible(form.grid())->childAt(centre.x(), centre.y()), cell);
    }
    press(Qt::Key_Return); // the next-run button: the next run empties the answers
    for (int level = 1; level <= experiment::kLevelCount; ++level) {
        EXPECT_TRUE(answerCell(level)->text(QAccessible::Name).isEmpty()) << level;
    }
}

TEST_F(WindowAccessibilityTest, FocusIsReportedOnTheControlThatHasItAndNowhereElse) {
    // Gathers every focused element instead of stopping at the first, so a second one reporting
    // focus by mistake shows up as an extra name.
    const auto focusedInTree = [this] {
        std::vector<QString> found;
        for (QAccessibleInterface* iface : tree()) {
            if (iface->state().focused) {
                found.push_back(iface->text(QAccessible::Name));
            }
        }
        return found;
    };
    EXPECT_EQ(focusedInTree(), std::vector<QString>{"試行スタート"});
    // Selected is not focused: the start button has the focus here, and the list above holds
    // nothing else.
    EXPECT_TRUE(answerCell(1)->state().selected); // the current cell, drawn highlighted
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "StringGrid1");
    // The grid and its current cell both report focus, the grid first because parents come first
    // in the walk. The cell's name is empty because nothing is answered yet.
    EXPECT_EQ(focusedInTree(), (std::vector<QString>{"結果", ""}));
    EXPECT_EQ(accessible(form.grid())->focusChild(), answerCell(1));
    // Inside the grid an arrow moves the current cell, whereas on a button it moves the focus to
    // another control.
    press(Qt::Key_Right);
    EXPECT_TRUE(answerCell(2)->state().focused);
    EXPECT_FALSE(answerCell(1)->state().focused);
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focusedInTree(), std::vector<QString>{"試行スタート"});
    // Once the focus has left the grid, no cell may go on claiming it.
    EXPECT_EQ(accessible(form.grid())->focusChild(), nullptr);
}

} // namespace
} // namespace tintmeter::app
