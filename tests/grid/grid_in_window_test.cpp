// The results grid inside the experiment window: labelled at start-up, filled by a run,
// emptied for the next, and out of the participant's reach whatever is typed or clicked.
#include "tests/support/window_fixture.h"

#include <QScrollBar>

namespace tintmeter::app {
namespace {

class GridInWindowTest : public WindowTest {
protected:
    TStringGrid& grid() const { return *form.grid(); }

    std::vector<QString> headings() const {
        std::vector<QString> texts;
        for (int column = 0; column < grid().columns(); ++column)
            texts.push_back(grid().cell(column, 0));
        return texts;
    }
    std::vector<QString> responses() const {
        std::vector<QString> texts;
        for (int column = 1; column < grid().columns(); ++column)
            texts.push_back(response(column));
        return texts;
    }
    void expectLabelled() const {
        EXPECT_EQ(headings(), (std::vector<QString>{"", "00", "05", "10", "15", "20", "25", "30",
                                                    "35", "40", "45", "50", "55", "60"}));
        EXPECT_EQ(grid().cell(0, 1), QStringLiteral("反応"));
    }
    // A click as the participant makes it: through the window, at a point of the grid.
    void clickGrid(QPoint inViewport) {
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          grid().viewport()->mapTo(&form, inViewport));
    }
    QPoint centreOf(int column, int row) const {
        return grid().visualRect(grid().model()->index(row, column)).center();
    }
    std::pair<int, int> current() const {
        return {grid().currentIndex().column(), grid().currentIndex().row()};
    }
    static std::vector<QString> empty() { return std::vector<QString>(13); }
};

TEST_F(GridInWindowTest, StartUpLabelsTheHeadingsAndLeavesTheAnswersEmpty) {
    expectLabelled();
    EXPECT_EQ(responses(), empty());
    EXPECT_EQ(current(), std::pair(1, 1));
}

TEST_F(GridInWindowTest, TheGridFitsItsPlaceInTheWindowFont) {
    EXPECT_EQ(grid().geometry(), QRect(328, 935, 597, 51));
    EXPECT_EQ(grid().font(), form.font());
    EXPECT_EQ(grid().columnWidth(5), 35) << "34 pixels and the grid line";
    finishRun();
    EXPECT_FALSE(grid().horizontalScrollBar()->isVisible());
    EXPECT_FALSE(grid().verticalScrollBar()->isVisible());
}

// Answers land by level, not by presentation; a presentation passed over leaves its level
// empty; the next run empties the answers and touches nothing else.
TEST_F(GridInWindowTest, EachAnswerSitsUnderItsLevelUntilTheNextRun) {
    // Presentation k answered with answers[k - 1]; '-' passes it over with the start button.
    const std::string answers = "yN-nY-yyNNy-n";
    type('y'); // opens the run
    for (char answer : answers) {
        if (answer == '-')
            form.procedure().BitBtn2Click();
        else
            type(answer);
    }
    ASSERT_EQ(nn(), 14);

    std::vector<QString> expected = empty();
    for (int k = 1; k <= 13; ++k) {
        const char answer = answers[k - 1];
        if (answer != '-')
            expected[order(k) - 1] = QChar(answer).toUpper();
    }
    EXPECT_EQ(responses(), expected);
    expectLabelled();

    ASSERT_EQ(focused(), "BitBtn3");
    press(Qt::Key_Return);
    EXPECT_EQ(nn(), 1);
    EXPECT_EQ(responses(), empty());
    expectLabelled();
}

TEST_F(GridInWindowTest, TypingIntoTheFocusedGridOnlyAnswers) {
    type('y'); // opens the run
    clickGrid(centreOf(6, 1));
    ASSERT_EQ(focused(), "StringGrid1");
    ASSERT_EQ(current(), std::pair(6, 1));

    struct Stroke {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* answer; // what it files for the presentation on show, if anything
    };
    const Stroke strokes[] = {
        {Qt::Key_A, {}, nullptr},
        {Qt::Key_Y, {}, "Y"},
        {Qt::Key_0, {}, nullptr},
        {Qt::Key_F2, {}, nullptr},
        {Qt::Key_N, Qt::ShiftModifier, "N"},
        {Qt::Key_Return, {}, nullptr},
        {Qt::Key_Space, {}, nullptr},
        {Qt::Key_Backspace, {}, nullptr},
        {Qt::Key_Delete, {}, nullptr},
        {Qt::Key_V, Qt::ControlModifier, nullptr},
        {Qt::Key_Z, {}, nullptr},
        {Qt::Key_N, {}, "N"},
        {Qt::Key_Escape, {}, nullptr},
        {Qt::Key_Y, Qt::ShiftModifier, "Y"},
    };
    std::vector<QString> expected = empty();
    for (const Stroke& stroke : strokes) {
        const std::int32_t showing = nn();
        press(stroke.key, stroke.modifiers);
        if (stroke.answer != nullptr) {
            expected[order(showing) - 1] = stroke.answer;
            EXPECT_EQ(nn(), showing + 1) << stroke.key;
        } else {
            EXPECT_EQ(nn(), showing) << stroke.key;
        }
        EXPECT_EQ(responses(), expected) << "after key " << stroke.key;
        EXPECT_EQ(focused(), "StringGrid1") << "an editor took the focus after " << stroke.key;
        EXPECT_EQ(current(), std::pair(6, 1)) << stroke.key;
    }
    expectLabelled();
    // Each character as the test's keyboard makes it (Shift is left out of the letter), once;
    // Delete and F2 make none, and a chord with Control is the platform's, no text.
    EXPECT_EQ(previewed, u"yay0n\r \bzn\x1by") << "each character reaches the window once";
}

TEST_F(GridInWindowTest, ClicksMoveTheCurrentCellOnlyWithinTheAnswers) {
    clickGrid(centreOf(4, 0)); // a heading
    EXPECT_EQ(focused(), "StringGrid1");
    EXPECT_EQ(current(), std::pair(1, 1));
    clickGrid(centreOf(0, 1)); // the row label
    EXPECT_EQ(current(), std::pair(1, 1));
    clickGrid(centreOf(9, 1));
    EXPECT_EQ(current(), std::pair(9, 1));
    press(Qt::Key_Left);
    EXPECT_EQ(current(), std::pair(8, 1));
    expectLabelled();
    EXPECT_EQ(responses(), empty());

    // At the end of the run the focus leaves the grid for the next-run button.
    type('y');
    finishRun();
    EXPECT_EQ(focused(), "BitBtn3");
    EXPECT_EQ(current(), std::pair(8, 1));
}

} // namespace
} // namespace tintmeter::app
