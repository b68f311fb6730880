// Copying the answers off the grid: a run played by keys, copied with Ctrl+C at any moment and
// from the grid's context menu, and the copied line read by the threshold tool's own parser.
#include "tests/support/window_fixture.h"
#include "threshold/answers.h"
#include "threshold/observers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <algorithm>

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

    // A right click on the grid opens its menu, whose one item copies the same; then, with the
    // grid focused, Ctrl+C still copies.
    QGuiApplication::clipboard()->clear();
    const QPoint onGrid = form.grid()->mapTo(&form, QPoint(100, 30));
    QTest::mouseClick(form.windowHandle(), Qt::RightButton, Qt::NoModifier, onGrid);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no menu on a right click on the grid";
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(nn(), experiment::kLevelCount + 1) << "the menu opened, the run stands";
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                      menu->actionGeometry(menu->actions().first()).center());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(copied(), expectedLine + u'\n');
    form.grid()->setFocus();
    copyByKeys();
    EXPECT_EQ(copied(), expectedLine + u'\n');

    // The next run starts empty, and so does its line.
    form.control("BitBtn3")->setFocus();
    press(Qt::Key_Return);
    ASSERT_EQ(nn(), 1);
    copyByKeys();
    EXPECT_EQ(copied(), QStringLiteral("-------------\n"));
}

TEST_F(WindowCopyTest, WithAnObserverCopiesEveryRunOfTheSessionLabelled) {
    form.setObserver(QStringLiteral("アンナ"));
    copyByKeys();
    EXPECT_EQ(copied(), QStringLiteral("アンナ: -------------\n")) << "nothing answered yet";

    // Two whole runs answered Y throughout, then a third begun with one N. The first key opens
    // the first run; the next-run button opens the others on their first presentation.
    type('y');
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(nn(), 1);
        for (std::int32_t presentation = 1; presentation <= experiment::kLevelCount; ++presentation) {
            type('y');
        }
        ASSERT_GT(nn(), experiment::kLevelCount);
        form.control("BitBtn3")->setFocus();
        press(Qt::Key_Return);
    }
    copyByKeys();
    EXPECT_EQ(copied(), QStringLiteral("アンナ: YYYYYYYYYYYYY\nアンナ: YYYYYYYYYYYYY\n"))
        << "the third run has no answer yet";
    type('n');
    copyByKeys();
    const std::string text = copied().toStdString();
    const std::vector<threshold::Source> sources{{"clipboard", text}};
    const threshold::ParsedObservers parsed = threshold::parseObservers(sources, std::nullopt);
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    ASSERT_EQ(parsed.observers.size(), 1U);
    EXPECT_EQ(parsed.observers[0].name, "アンナ");
    ASSERT_EQ(parsed.observers[0].runs.size(), 3U);
    EXPECT_EQ(std::count(parsed.observers[0].runs[2].begin(), parsed.observers[0].runs[2].end(),
                         threshold::Answer::No),
              1);
}

} // namespace
} // namespace tintmeter::app
