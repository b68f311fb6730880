// Copying the answers off the grid: a run played by keys, copied with Ctrl+C at any moment and
// from the grid's context menu, and the copied line read by the threshold tool's own parser.
#include "tests/support/window_fixture.h"
#include "threshold/answers.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>

namespace tintmeter::app {
namespace {

class WindowCopyTest : public WindowTest {
protected:
    QString copied() const { return QGuiApplication::clipboard()->text(); }
    void copyByKeys() {
        QGuiApplication::clipboard()->clear();
        const std::u16string before = previewed;
        const std::int32_t shown = nn();
        press(Qt::Key_C, Qt::ControlModifier);
        // The shortcut is no answer, no step of the run, and not the close key.
        EXPECT_EQ(previewed, before);
        EXPECT_EQ(nn(), shown);
        EXPECT_TRUE(form.isVisible());
    }
};

TEST_F(WindowCopyTest, CopiesTheRunInGridOrderForTheThresholdTool) {
    copyByKeys();
    EXPECT_EQ(copied(), QStringLiteral("-------------\n")) << "before a run nothing is answered";

    // A run by keys: Y for an odd level index, N for an even one, except presentations 4 and 9,
    // passed over with Space on the start button.
    using threshold::Answer;
    threshold::Run expected;
    expected.fill(Answer::PassedOver);
    QString expectedLine(experiment::kLevelCount, u'-');
    type('y'); // opens the run on presentation 1
    for (std::int32_t presentation = 1; presentation <= experiment::kLevelCount; ++presentation) {
        const std::int32_t level = order(presentation);
        if (presentation == 4 || presentation == 9) {
            press(Qt::Key_Space);
        } else {
            const bool yes = level % 2 == 1;
            type(yes ? 'y' : 'n');
            expected[static_cast<std::size_t>(level - 1)] = yes ? Answer::Yes : Answer::No;
            expectedLine[level - 1] = yes ? u'Y' : u'N';
        }
        if (presentation == 6) {
            // Mid-run: what is answered so far, the rest not yet shown.
            copyByKeys();
            EXPECT_EQ(copied().count(u'-'), experiment::kLevelCount - 5) << copied().toStdString();
        }
    }
    ASSERT_GT(nn(), experiment::kLevelCount);
    ASSERT_EQ(filledResponses(), experiment::kLevelCount - 2);

    copyByKeys();
    EXPECT_EQ(copied(), expectedLine + u'\n');
    const threshold::ParsedRuns parsed = threshold::parseRuns(copied().toStdString());
    ASSERT_FALSE(parsed.error.has_value()) << parsed.error->message();
    ASSERT_EQ(parsed.runs.size(), 1U);
    EXPECT_EQ(parsed.runs[0], expected);

    // The grid's context menu offers the same, and with the grid focused Ctrl+C still copies.
    form.grid()->setFocus();
    QGuiApplication::clipboard()->clear();
    ASSERT_EQ(form.grid()->contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_EQ(form.grid()->actions().size(), 1);
    form.grid()->actions().first()->trigger();
    EXPECT_EQ(copied(), expectedLine + u'\n');
    copyByKeys();
    EXPECT_EQ(copied(), expectedLine + u'\n');

    // The next run starts empty, and so does its line.
    form.control("BitBtn3")->setFocus();
    press(Qt::Key_Return);
    ASSERT_EQ(nn(), 1);
    copyByKeys();
    EXPECT_EQ(copied(), QStringLiteral("-------------\n"));
}

} // namespace
} // namespace tintmeter::app
