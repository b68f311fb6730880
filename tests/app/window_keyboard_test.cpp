/*
 * Drives the window with synthetic keys and clicks, then checks where the focus is, how far the
 * counter nn() has moved and which answers were filed. Each test starts on a new form with nn() at
 * 0; opening the run makes it 1, and the thirteenth answer makes it 14. `previewed` collects the
 * characters handed to the procedure, which shows whether a key arrived once or was kept back.
 * Most case tables run all their rows on one window, so a row inherits the state left by those
 * before it.
 */
#include "tests/support/window_fixture.h"

#include <QWindow>

namespace tintmeter::app {
namespace {

using WindowKeyboardTest = WindowTest;

// The first character is a full-width digit, not an ASCII 1, and the comparison with the caption
// depends on it.
QString runFinished() {
    return QStringLiteral("１試行終わり");
}

TEST_F(WindowKeyboardTest, AWholeRunByKeysFilesEveryAnswerUnderItsLevel) {
    press(Qt::Key_Return);                  // the start button has the focus
    // Entry k - 1 is the answer to presentation k, so presentation 1 gets 'y' and presentation 2
    // gets 'N'.
    const char answers[] = "yNnYyyNNyNYny"; // both cases of both letters
    for (int k = 1; k <= 13; ++k) {
        EXPECT_EQ(nn(), k);
        EXPECT_EQ(caption("Label14"), QString::number(k));
        type(answers[k - 1]);
    }
    for (int k = 1; k <= 13; ++k) {
        // Answers are filed by level, not by time, so presentation k is looked up through
        // order(k): if order(1) were 7, the first 'y' would be found under level 7. The stored
        // letter is upper case whichever case was typed.
        const QString expected = QChar(answers[k - 1]).toUpper();
        EXPECT_EQ(response(order(k)), expected) << "presentation " << k;
    }
    // Enter is a typed character too; the procedure takes no notice of it.
    EXPECT_EQ(previewed, u"\ryNnYyyNNyNYny") << "each character reaches the procedure once";
    EXPECT_EQ(caption("Label14"), runFinished());
    EXPECT_EQ(caption("BitBtn2"), QStringLiteral("試行スタート"));
    EXPECT_TRUE(control("BitBtn3")->isVisible());
    EXPECT_EQ(focused(), "BitBtn3");

    type('Y'); // the run is over: ignored
    EXPECT_EQ(nn(), 14);
    EXPECT_EQ(filledResponses(), 13);

    press(Qt::Key_Return); // the next-run button has the focus
    EXPECT_EQ(nn(), 1);
    EXPECT_EQ(filledResponses(), 0);
    EXPECT_EQ(caption("Label14"), QStringLiteral("1"));
    EXPECT_FALSE(control("BitBtn3")->isVisible());
    EXPECT_EQ(focused(), "BitBtn2");
}

struct AccessKeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* focus;
};

TEST_F(WindowKeyboardTest, CClosesTheWindowWhateverHasTheFocusAndGoesNoFurther) {
    const AccessKeyCase cases[] = {
        {Qt::Key_C, Qt::NoModifier, "BitBtn2"},
        {Qt::Key_C, Qt::ShiftModifier, "BitBtn2"},
        {Qt::Key_C, Qt::AltModifier, "BitBtn2"},
        {Qt::Key_C, Qt::AltModifier | Qt::ShiftModifier, "BitBtn2"},
        {Qt::Key_C, Qt::NoModifier, "BitBtn1"},
        {Qt::Key_C, Qt::AltModifier, "StringGrid1"},
        {Qt::Key_C, Qt::ShiftModifier, "StringGrid1"},
    };
    // Each case needs a window of its own, since a closed one cannot take the next key.
    for (const AccessKeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + " modifiers " + std::to_string(c.modifiers.toInt()));
        TForm1 window{[] { return kSeed; }};
        std::u16string seen;
        openRecordingKeys(window, seen);
        // A fatal assertion inside a helper returns from the helper only, so the test has to stop
        // itself here before it uses a window that may not have opened.
        if (HasFatalFailure()) {
            return;
        }
        // Opens the run, so nn() is 1 and `seen` holds "y". Both must be unchanged after the close
        // key, which shows that the C never reached the procedure.
        QTest::keyClick(window.windowHandle(), Qt::Key_Y); // mid-run
        window.setActiveControl(window.control(c.focus));

        QTest::keyClick(window.windowHandle(), c.key, c.modifiers);
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(seen, u"y");
        EXPECT_EQ(window.procedure().nn(), 1);
    }
}

TEST_F(WindowKeyboardTest, CloseButtonAndCloseBoxCloseWithoutAsking) {
    form.setActiveControl(control("BitBtn1"));
    press(Qt::Key_Space);
    EXPECT_FALSE(form.isVisible());

    TForm1 other{[] { return kSeed; }};
    other.DoCreate();
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // close() returns false if the window refuses to close, so this also fails if a question were
    // to hold it open.
    EXPECT_TRUE(other.windowHandle()->close()); // as the window system's close box does
    EXPECT_FALSE(other.isVisible());
}

TEST_F(WindowKeyboardTest, AControlMadeActiveWhileTheWindowIsInactiveGetsTheFocusOnActivation) {
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    // Activation is granted by the window system some time after it is asked for, so both switches
    // must be waited for before the focus is checked.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));

    // With another window active the focus cannot move yet; the choice has to be remembered until
    // the form is activated again.
    form.setActiveControl(control("BitBtn1"));
    EXPECT_NE(focused(), "BitBtn1");
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(focused(), "BitBtn1");
}

struct FocusCase {
    bool finished; // at the end of a run, with the next-run button shown
    const char* from;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* to;
};

TEST_F(WindowKeyboardTest, TabAndArrowsMoveTheFocusInTabOrderSkippingHiddenControls) {
    // The full ring is BitBtn1, BitBtn2, StringGrid1, BitBtn3 and back to BitBtn1, with BitBtn3
    // skipped while hidden. Right and Down go forward, Left and Up go back. Nothing returns the
    // window to an unfinished run, so a row marked false that follows a true one must also hold
    // with BitBtn3 shown, as the arrow rows from BitBtn2 do.
    const FocusCase cases[] = {
        {false, "BitBtn1", Qt::Key_Tab, Qt::NoModifier, "BitBtn2"},
        {false, "BitBtn2", Qt::Key_Tab, Qt::NoModifier, "StringGrid1"}, // never Button1
        {false, "StringGrid1", Qt::Key_Tab, Qt::NoModifier, "BitBtn1"}, // wraps
        {false, "BitBtn1", Qt::Key_Backtab, Qt::ShiftModifier, "StringGrid1"},
        {false, "BitBtn2", Qt::Key_Backtab, Qt::ShiftModifier, "BitBtn1"},
        {true, "StringGrid1", Qt::Key_Tab, Qt::NoModifier, "BitBtn3"},
        {true, "BitBtn3", Qt::Key_Tab, Qt::NoModifier, "BitBtn1"},
        {true, "BitBtn1", Qt::Key_Backtab, Qt::ShiftModifier, "BitBtn3"},
        {true, "BitBtn3", Qt::Key_Backtab, Qt::ShiftModifier, "StringGrid1"},
        {false, "BitBtn2", Qt::Key_Right, Qt::NoModifier, "StringGrid1"},
        {false, "BitBtn2", Qt::Key_Down, Qt::NoModifier, "StringGrid1"},
        {false, "BitBtn2", Qt::Key_Left, Qt::NoModifier, "BitBtn1"},
        {false, "BitBtn2", Qt::Key_Up, Qt::NoModifier, "BitBtn1"},
        {true, "BitBtn3", Qt::Key_Right, Qt::NoModifier, "BitBtn1"},
        {true, "BitBtn1", Qt::Key_Up, Qt::NoModifier, "BitBtn3"},
    };
    for (const FocusCase& c : cases) {
        if (c.finished) {
            finishRun();
        }
        form.setActiveControl(control(c.from));
        // Makes sure the row really starts where it says, so that the result can be put down to
        // the key.
        ASSERT_EQ(focused(), c.from);
        press(c.key, c.modifiers);
        EXPECT_EQ(focused(), c.to) << c.from << " key " << c.key;
    }
}

struct ClickKeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* focus;
    bool clicks;
};

TEST_F(WindowKeyboardTest, EnterAndSpaceClickTheFocusedButtonAndEscapeDoesNothing) {
    const ClickKeyCase cases[] = {
        {Qt::Key_Return, Qt::NoModifier, "BitBtn2", true},
        {Qt::Key_Enter, Qt::KeypadModifier, "BitBtn2", true},
        {Qt::Key_Space, Qt::NoModifier, "BitBtn2", true},
        {Qt::Key_Return, Qt::ShiftModifier, "BitBtn2", false},
        {Qt::Key_Return, Qt::ControlModifier, "BitBtn2", false},
        {Qt::Key_Escape, Qt::NoModifier, "BitBtn2", false},
        {Qt::Key_Return, Qt::NoModifier, "StringGrid1", false},
        {Qt::Key_Space, Qt::NoModifier, "StringGrid1", false},
        {Qt::Key_Escape, Qt::NoModifier, "StringGrid1", false},
    };
    for (const ClickKeyCase& c : cases) {
        form.setActiveControl(control(c.focus));
        // Rows share one run, so each is measured against the count just before it. A click on the
        // start button adds 1, first opening the run and then passing a presentation over: after
        // the three clicking rows nn() is 3 with no answer filed.
        const std::int32_t before = nn();
        press(c.key, c.modifiers);
        EXPECT_EQ(nn(), before + (c.clicks ? 1 : 0)) << c.focus << " key " << c.key;
        EXPECT_EQ(focused(), c.focus);
        EXPECT_TRUE(form.isVisible());
    }
    EXPECT_EQ(filledResponses(), 0) << "neither key is an answer";

    // Nor does Escape cancel a click that a held Space has begun.
    form.setActiveControl(control("BitBtn2"));
    const std::int32_t before = nn();
    // Press and release are sent separately because the button clicks on release; this puts the
    // Escape in between, while Space is still down.
    QTest::keyPress(form.windowHandle(), Qt::Key_Space);
    press(Qt::Key_Escape);
    QTest::keyRelease(form.windowHandle(), Qt::Key_Space);
    EXPECT_EQ(nn(), before + 1);
}

TEST_F(WindowKeyboardTest, AnswersReachTheProcedureOnceWhicheverControlHasTheFocus) {
    for (const char* focus : {"BitBtn1", "BitBtn2", "StringGrid1"}) {
        form.setActiveControl(control(focus));
        // The count rises by one for each control in turn, 0 to 1, 1 to 2 and 2 to 3. A key
        // handled by both the focused control and the window would add two.
        const std::int32_t before = nn();
        type('Y');
        EXPECT_EQ(nn(), before + 1) << focus;
        EXPECT_EQ(focused(), focus) << "an answer moves no focus";
        EXPECT_TRUE(form.isVisible());
    }
    // The first Y opened the run; the next two answered presentations 1 and 2.
    EXPECT_EQ(response(order(1)), QStringLiteral("Y"));
    EXPECT_EQ(response(order(2)), QStringLiteral("Y"));
    EXPECT_EQ(filledResponses(), 2);
    EXPECT_EQ(previewed, u"YYY");
}

TEST_F(WindowKeyboardTest, AltWithALetterOtherThanTheAccessKeyIsNoAnswer) {
    press(Qt::Key_Y, Qt::AltModifier);
    press(Qt::Key_N, Qt::AltModifier);
    // A plain Y would have opened the run and made this 1.
    EXPECT_EQ(nn(), 0);
    EXPECT_TRUE(previewed.empty());
    EXPECT_TRUE(form.isVisible());
}

TEST_F(WindowKeyboardTest, AtTheEndOfARunTheCoveredStartButtonOnlyRestoresTheEnd) {
    finishRun();
    // The end of a run leaves the focus on BitBtn3, so two steps back pass StringGrid1 and reach
    // BitBtn2, which lies covered but can still take the focus.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), "BitBtn2");
    press(Qt::Key_Return);
    // The counter still moves, from 14 to 15, but no new run begins: that would have set it to 1
    // and emptied the thirteen answers.
    EXPECT_EQ(nn(), 15);
    EXPECT_EQ(caption("Label14"), runFinished());
    EXPECT_TRUE(control("BitBtn3")->isVisible());
    EXPECT_EQ(focused(), "BitBtn3");
    EXPECT_EQ(filledResponses(), 13);
}

TEST_F(WindowKeyboardTest, AClickOnTheStartButtonsPlaceHitsWhicheverButtonLiesOnTop) {
    // Points are given in the client area's coordinates, while the click goes to the form's own
    // window, so they are mapped first.
    auto clickAt = [this](QPoint inClient) {
        QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          form.client()->mapTo(&form, inClient));
    };
    const QPoint startButton = control("BitBtn2")->geometry().center();
    clickAt(startButton);
    EXPECT_EQ(nn(), 1);
    // A double click is two clicks: two presentations further.
    QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                       form.client()->mapTo(&form, startButton));
    EXPECT_EQ(nn(), 3);
    finishRun();
    ASSERT_EQ(nn(), 14);
    clickAt(startButton); // now the next-run button, lying over it
    // The count tells which button was hit: the next-run button starts again at 1, while the
    // covered start button would have given 15.
    EXPECT_EQ(nn(), 1);
    EXPECT_EQ(filledResponses(), 0);

    // The display, a label and the background take no clicks.
    for (QPoint inert :
         {QPoint(600, 400), control("Label15")->geometry().center(), QPoint(60, 400)}) {
        // The run is open at presentation 1, so a click that got through to the start button would
        // show up as 2.
        clickAt(inert);
        EXPECT_EQ(nn(), 1);
    }
}

} // namespace
} // namespace tintmeter::app
