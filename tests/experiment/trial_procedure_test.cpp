/*
 * Drives the trial procedure through its button and key handlers and checks what a participant
 * would see after each step. Handlers change the counter nn and write to a fake form, and the
 * three state checks (ready, presenting, finished) compare counter, picture, captions, button
 * visibility and focus together. A fixed seed makes the first order known, so answers can be
 * followed to their grid columns. In a run, nn goes from 0 through presentations 1 to 13 and
 * reaches 14 at the end.
 */
#include "experiment/trial_procedure.h"

#include "fake_form.h"

#include <gtest/gtest.h>

#include <string>

namespace tintmeter::experiment {
namespace {

constexpr std::uint32_t kSeed = 0; // draws 1, 12, 3, 4, 9, 5, 6, 2, 7, 11, 10, 13, 8

class TrialProcedureTest : public ::testing::Test {
protected:
    TrialProcedureTest() {
        // As the window description leaves them before the creation handler runs.
        form.hidden[Control::NextRunButton] = true;
        form.captions[Control::StartButton] = std::string(text::kStart);
        form.captions[Control::StatusLabel] = "0";
        // Runs for each test, so a test body begins in the ready state with the first order
        // already drawn and 14 cell writes logged.
        procedure.FormCreate();
    }

    // Turns the level index in a slot into its holder. The dereference needs an index from 1 to
    // 13, so an order must have been drawn first.
    Holder heldHolder(std::int32_t slot) const { return *imageHolder(procedure.order()[slot]); }

    // The participant-visible state of each row of the procedure's state table.
    void expectReady() const {
        EXPECT_EQ(procedure.nn(), 0);
        EXPECT_EQ(form.picture, kReferenceHolder);
        EXPECT_EQ(form.caption(Control::StatusLabel), text::kReference);
        EXPECT_EQ(form.caption(Control::StartButton), text::kStart);
        EXPECT_FALSE(form.isVisible(Control::NextRunButton));
        EXPECT_EQ(form.active, Control::StartButton);
    }
    void expectPresenting(std::int32_t k) const {
        EXPECT_EQ(procedure.nn(), k);
        EXPECT_EQ(form.picture, heldHolder(k));
        EXPECT_EQ(form.caption(Control::StatusLabel), std::to_string(k));
        EXPECT_EQ(form.caption(Control::StartButton), text::kRunning);
        EXPECT_FALSE(form.isVisible(Control::NextRunButton));
        EXPECT_EQ(form.active, Control::StartButton);
    }
    void expectFinished() const {
        // A lower bound, because start button presses after the end keep counting: 15, 16 and on.
        EXPECT_GE(procedure.nn(), 14);
        EXPECT_EQ(form.picture, kReferenceHolder);
        EXPECT_EQ(form.caption(Control::StatusLabel), text::kRunFinished);
        EXPECT_EQ(form.caption(Control::StartButton), text::kStart);
        EXPECT_TRUE(form.isVisible(Control::NextRunButton));
        EXPECT_EQ(form.active, Control::NextRunButton);
    }
    void expectHeadingsIntact() const {
        EXPECT_EQ(form.cell(0, 0), "");
        EXPECT_EQ(form.cell(0, 1), "反応");
        for (const Level& level : kLevels) {
            EXPECT_EQ(form.cell(level.index, 0), level.label);
        }
    }
    int filledResponses() const {
        int filled = 0;
        for (int column = 1; column <= kLevelCount; ++column) {
            // A cell overwritten with empty text counts as unfilled, which is how a cleared row is
            // recognised.
            filled += form.cell(column, kResponseRow).empty() ? 0 : 1;
        }
        return filled;
    }

    // Declared before the procedure, so it is built first and destroyed last; the procedure is
    // constructed with it and writes to it.
    FakeForm form;
    TrialProcedure procedure{form, [] { return kSeed; }};
};

TEST_F(TrialProcedureTest, CreationDrawsTheFirstOrderLabelsTheGridAndFocusesTheStartButton) {
    expectReady();
    expectHeadingsIntact();
    EXPECT_EQ(filledResponses(), 0);

    const std::int32_t expected[] = {1, 12, 3, 4, 9, 5, 6, 2, 7, 11, 10, 13, 8};
    for (std::int32_t slot = 1; slot <= kLevelCount; ++slot) {
        EXPECT_EQ(procedure.order()[slot], expected[slot - 1]);
        // The order labels show level indices, not level labels.
        EXPECT_EQ(form.caption(OrderLabel{slot}), std::to_string(expected[slot - 1]));
    }

    // The row label first, then the headings in ascending column order.
    ASSERT_EQ(form.cellWrites.size(), 14u);
    EXPECT_EQ(form.cellWrites[0], std::make_pair(0, 1));
    for (int column = 1; column <= kLevelCount; ++column) {
        EXPECT_EQ(form.cellWrites[static_cast<std::size_t>(column)], std::make_pair(column, 0));
    }
}

TEST_F(TrialProcedureTest, AnswersAreFiledUnderTheLevelShownNotThePresentationNumber) {
    procedure.BitBtn2Click();
    for (std::int32_t k = 1; k <= kLevelCount; ++k) {
        SCOPED_TRACE(k);
        expectPresenting(k);
        // Read before the key press, which moves the counter on. At k = 2 the order holds 12, so
        // the "N" must land in column 12, not column 2.
        const std::int32_t level = procedure.order()[k];
        const bool yes = k % 2 == 1;
        // An upper-case Y and a lower-case n, so the check below also covers the change to
        // capitals.
        procedure.FormKeyPress(yes ? u'Y' : u'n');
        EXPECT_EQ(form.cell(level, kResponseRow), yes ? "Y" : "N");
    }
    expectFinished();
    EXPECT_EQ(procedure.nn(), 14);
    EXPECT_EQ(filledResponses(), kLevelCount);
    expectHeadingsIntact();
}

TEST_F(TrialProcedureTest, EachAnswerKeyBeforeTheFirstStartOpensTheRunWithoutRecording) {
    for (char16_t key : {u'y', u'Y', u'n', u'N'}) {
        SCOPED_TRACE(static_cast<int>(key));
        FakeForm fresh;
        TrialProcedure run(fresh, [] { return kSeed; });
        run.FormCreate();
        // Taken after creation, so the label and headings are not mistaken for a recorded answer.
        const auto writes = fresh.cellWrites.size();
        run.FormKeyPress(key);
        EXPECT_EQ(run.nn(), 1);
        EXPECT_EQ(fresh.caption(Control::StatusLabel), "1");
        EXPECT_EQ(fresh.picture, *imageHolder(run.order()[1]));
        EXPECT_EQ(fresh.cellWrites.size(), writes);
    }
}

TEST_F(TrialProcedureTest, NoOtherCodeUnitDoesAnything) {
    procedure.BitBtn2Click();
    // Presentation 1 is on show here, so a key wrongly taken as an answer would change the counter
    // and the log. The last value in the list, 89 + 0x100, has the code of Y in its low byte and
    // catches a narrowing to 8 bits.
    const FakeForm before = form;
    // Full-width Y and N, lower and upper neighbours, control characters, Enter, Space, a
    // lone surrogate of each kind, the close key and NUL.
    for (char16_t key : {u'Ｙ', u'Ｎ', u'ｙ', u'ｎ', u'x', u'z', u'm', u'o', u'X', u'Z', u'M', u'O',
                         u'\r', u'\n', u' ', u'\t', u'\x1b', char16_t{0xD83D}, char16_t{0xDE00},
                         u'c', u'C', char16_t{0}, char16_t{0xFFFF}, char16_t{89 + 0x100}}) {
        procedure.FormKeyPress(key);
    }
    EXPECT_EQ(procedure.nn(), 1);
    EXPECT_EQ(form.captions, before.captions);
    EXPECT_EQ(form.cellWrites.size(), before.cellWrites.size());
    EXPECT_EQ(form.pictureChanges, before.pictureChanges);
}

TEST_F(TrialProcedureTest, TheStartButtonPassesOverAPresentationLeavingItsCellEmpty) {
    // Four presses: one opens presentation 1 and three answer presentations 1 to 3, which leaves 4
    // on show. The N that follows is the fourth recorded answer.
    for (int i = 0; i < 4; ++i) {
        procedure.FormKeyPress(u'y'); // the first one only opens the run
    }
    expectPresenting(4);
    procedure.FormKeyPress(u'N');
    expectPresenting(5);
    const std::int32_t passedOver = procedure.order()[5];

    procedure.BitBtn2Click(); // Enter, Space or a click on the focused start button
    expectPresenting(6);
    EXPECT_EQ(form.cell(passedOver, kResponseRow), "");
    EXPECT_EQ(filledResponses(), 4);
}

TEST_F(TrialProcedureTest, AfterTheLastAnswerFurtherAnswersChangeNothing) {
    procedure.BitBtn2Click();
    for (int k = 1; k <= kLevelCount; ++k) {
        procedure.FormKeyPress(u'y');
    }
    expectFinished();
    const FakeForm before = form;
    for (char16_t key : {u'y', u'Y', u'n', u'N'}) {
        procedure.FormKeyPress(key);
    }
    EXPECT_EQ(procedure.nn(), 14);
    EXPECT_EQ(form.captions, before.captions);
    EXPECT_EQ(form.cells, before.cells);
    EXPECT_EQ(form.pictureChanges, before.pictureChanges);
}

TEST_F(TrialProcedureTest, TheCoveredStartButtonInTheFinishedStateRestoresTheFinishedDisplay) {
    // Fourteen presses: the first opens the run and the other 13 pass over the presentations, so
    // nn ends at 14 with no answer filed.
    for (int k = 0; k <= kLevelCount; ++k) {
        procedure.BitBtn2Click();
    }
    expectFinished();
    const auto cells = form.cells;

    // Set directly on the form, since the procedure is not told of a Tab; the finished check then
    // proves that the focus is put back on the next-run button.
    form.active = Control::StartButton; // Tab moved the focus onto the covered button
    procedure.BitBtn2Click();
    EXPECT_EQ(procedure.nn(), 15);
    expectFinished();
    procedure.BitBtn2Click();
    EXPECT_EQ(procedure.nn(), 16);
    expectFinished();
    EXPECT_EQ(form.cells, cells);
}

TEST_F(TrialProcedureTest, TheNextRunEmptiesTheAnswersDrawsANewOrderAndOpensItsFirstPresentation) {
    procedure.BitBtn2Click();
    for (int k = 1; k <= kLevelCount; ++k) {
        procedure.FormKeyPress(u'N');
    }
    expectFinished();

    // A copy, taken before the click: drawing from it leaves the procedure's own generator where
    // it was, so both make the same draws.
    Lcg replay = procedure.random(); // the next order continues the generator's sequence
    RunOrder expectedOrder;
    drawOrder(expectedOrder, replay);

    procedure.BitBtn3Click();
    expectPresenting(1);
    EXPECT_EQ(procedure.order(), expectedOrder);
    EXPECT_EQ(filledResponses(), 0);
    expectHeadingsIntact();
    for (std::int32_t slot = 1; slot <= kLevelCount; ++slot) {
        EXPECT_EQ(form.caption(OrderLabel{slot}), std::to_string(expectedOrder[slot]));
    }

    // And the second run files its answers as the first did.
    procedure.FormKeyPress(u'y');
    EXPECT_EQ(form.cell(procedure.order()[1], kResponseRow), "Y");
    expectPresenting(2);
}

// The counter as the window can leave it: before a run, amid one, at its end, and far past it
// (the start button, under the next-run button, stays in the tab order and counts on).
TEST_F(TrialProcedureTest, ANewOrderResetsTheCounterWhateverItWas) {
    for (std::int32_t nn : {0, 7, 14, 99}) {
        // Brings the counter back to 0 from the previous pass, so that the presses below add up to
        // exactly nn, also for 14 and 99.
        procedure.Button1Click();
        for (std::int32_t press = 0; press < nn; ++press) {
            procedure.BitBtn2Click();
        }
        ASSERT_EQ(procedure.nn(), nn);
        procedure.Button1Click();
        EXPECT_EQ(procedure.nn(), 0);
        EXPECT_TRUE(procedure.order().isPermutation());
        EXPECT_EQ(form.picture, kReferenceHolder);
        EXPECT_EQ(form.caption(Control::StatusLabel), text::kReference);
    }
}

} // namespace
} // namespace tintmeter::experiment
