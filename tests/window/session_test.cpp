// What a session leaves to copy: the run in the grid as the threshold tool reads it, every run of
// an observer's session labelled, and which observer names can label a line.
#include "window/session.h"

#include "experiment/trial_procedure.h"
#include "tests/experiment/fake_form.h"

#include <gtest/gtest.h>

namespace tintmeter::window {
namespace {

using experiment::FakeForm;
using experiment::TrialProcedure;

TEST(RecordedForm, PassesEveryOperationOnAndReadsTheAnswersOffTheGrid) {
    FakeForm face;
    RecordedForm form(face);
    TrialProcedure procedure(form, [] { return 0u; });
    procedure.FormCreate();
    EXPECT_EQ(form.answersLine(), "-------------");
    procedure.FormKeyPress(u'y'); // opens the run: no answer
    procedure.FormKeyPress(u'y');
    procedure.BitBtn2Click(); // passed over
    procedure.FormKeyPress(u'n');
    // The face saw what the procedure did, as without the record.
    EXPECT_EQ(face.caption(experiment::Control::StatusLabel), "4");
    std::string expected(13, '-');
    expected[static_cast<std::size_t>(procedure.order()[1] - 1)] = 'Y';
    expected[static_cast<std::size_t>(procedure.order()[3] - 1)] = 'N';
    EXPECT_EQ(form.answersLine(), expected);
    EXPECT_EQ(form.cell(0, 1), "反応");
    EXPECT_EQ(form.cell(1, 0), "00");
    // The next run empties the line.
    while (procedure.nn() <= experiment::kLevelCount) {
        procedure.FormKeyPress(u'N');
    }
    procedure.BitBtn3Click();
    EXPECT_EQ(form.answersLine(), "-------------");
}

TEST(RecordedForm, ACellOutsideTheGridReachesTheFaceButIsNotKept) {
    FakeForm face;
    RecordedForm form(face);
    form.setCell(14, 1, "Y");
    form.setCell(1, 2, "Y");
    form.setCell(-1, 0, "Y");
    EXPECT_EQ(face.cellWrites.size(), 3u);
    EXPECT_EQ(form.answersLine(), "-------------");
}

TEST(SessionRecord, CopiesTheRunInTheGridOrEveryRunOfTheObserversSession) {
    SessionRecord plain;
    plain.nextRun("YYYYYYYYYYYYY"); // without an observer nothing is kept
    EXPECT_EQ(plain.copiedText("NNNN-NNYYYYYY"), "NNNN-NNYYYYYY\n");

    SessionRecord session;
    session.setObserver("アンナ");
    // Before any answer, the empty run says so.
    EXPECT_EQ(session.copiedText("-------------"), "アンナ: -------------\n");
    session.nextRun("NNNNNNYNYYYYY");
    // A new run with no answer yet adds no line; with one it does.
    EXPECT_EQ(session.copiedText("-------------"), "アンナ: NNNNNNYNYYYYY\n");
    EXPECT_EQ(session.copiedText("------Y------"),
              "アンナ: NNNNNNYNYYYYY\nアンナ: ------Y------\n");
    session.nextRun("-------------"); // a run passed over entirely still counts once finished
    EXPECT_EQ(session.copiedText("-------------"),
              "アンナ: NNNNNNYNYYYYY\nアンナ: -------------\n");
}

TEST(ObserverName, IsTrimmedAndMustBeAbleToLabelALine) {
    const std::pair<std::string_view, std::optional<std::string>> cases[] = {
        {"Ann", "Ann"},
        {"  Ann Lee\t", "Ann Lee"},
        {"\u3000アンナ\u3000", "アンナ"}, // ideographic spaces, as a Japanese keyboard types them
        {"\u00a0Ann\u2003", "Ann"},
        {"Ann\u3000Lee", "Ann\u3000Lee"},
        {"", std::nullopt},
        {" \u3000 ", std::nullopt},
        {"A:nn", std::nullopt},
        {"Ann：2", std::nullopt}, // a full-width colon ends the name too
        {"Ann\nLee", std::nullopt},
        {"Ann\r", "Ann"}, // a trailing line break is white space, trimmed
        {"A\rB", std::nullopt},
        {"#7", std::nullopt},
        {" #7", std::nullopt},
        {"7#", "7#"},
        {"Zoë", "Zoë"},
        {":", std::nullopt},
    };
    for (const auto& [given, name] : cases) {
        EXPECT_EQ(observerName(given), name) << given;
    }
}

} // namespace
} // namespace tintmeter::window
