/*
 * Checks how typed text becomes runs, and how runs become counts of answers at each level. The
 * parser hands back its runs in input order or, when a line is wrong, an error that gives the
 * place, what was expected and what stood there; the first tests take good input, the next ones
 * bad input. The last test starts from runs already built and checks what is tallied at each
 * level. A run holds thirteen answers, and its entry k belongs to level 5k.
 */
#include "threshold/answers.h"

#include <gtest/gtest.h>

#include <string>

namespace tintmeter::threshold {
namespace {

constexpr Answer Y = Answer::Yes;
constexpr Answer N = Answer::No;
constexpr Answer P = Answer::PassedOver;

// The same run, N at 00 to 25, a pass at 30, Y from 35, however it is typed.
constexpr Run kRun{N, N, N, N, N, N, P, Y, Y, Y, Y, Y, Y};

TEST(ParseRuns, ReadsARunWithAnyOfTheSeparators) {
    // Separators may be mixed or missing within one line: after the pass, "Y,Y , Y YY Y" still
    // gives six answers. The full-width lines use three different characters for the pass, and
    // each must read as the plain hyphen does.
    const char* lines[] = {
        "NNNNNN-YYYYYY",
        "N N N N N N - Y Y Y Y Y Y",
        "N,N,N,N,N,N,-,Y,Y,Y,Y,Y,Y",
        "N, N, N, N, N, N, -, Y, Y, Y, Y, Y, Y",
        "N\tN\tN\tN\tN\tN\t-\tY\tY\tY\tY\tY\tY",
        "  nnnnnn - yyy,yyy  \t",
        "N N N N N N -\tY,Y , Y YY Y",
        "NNNNNN-YYYYYY\r",
        // As a Japanese input method types them: full-width letters, signs, spaces and commas.
        "ＮＮＮＮＮＮ－ＹＹＹＹＹＹ",
        "ｎｎｎｎｎｎーｙｙｙｙｙｙ",
        "Ｎ　Ｎ　Ｎ　Ｎ　Ｎ　Ｎ　－　Ｙ　Ｙ　Ｙ　Ｙ　Ｙ　Ｙ",
        "Ｎ，Ｎ，Ｎ，Ｎ，Ｎ，Ｎ，−，Ｙ，Ｙ，Ｙ，Ｙ，Ｙ，Ｙ",
        "NNNNNN-YYYYYY\t\t", // empty cells after the last answer are the row's end
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const ParsedRuns parsed = parseRuns(line);
        // A failure must end the test here, since runs[0] below needs a run to exist. The message
        // is only evaluated when the check fails, which is when there is an error to read it from.
        ASSERT_FALSE(parsed.error) << parsed.error->message();
        ASSERT_EQ(parsed.runs.size(), 1u);
        EXPECT_EQ(parsed.runs[0], kRun);
    }
}

TEST(ParseRuns, SkipsBlankAndCommentLinesAndKeepsTheRunsInOrder) {
    // The text opens with the three bytes of a UTF-8 byte order mark, which must not hide the #
    // behind them. Line ends are mixed, CR LF and LF alone.
    const ParsedRuns parsed = parseRuns("\xEF\xBB\xBF# participant 7\r\n"
                                        "\r\n"
                                        "NNNNNN-YYYYYY\r\n"
                                        "   # a comment may be indented\n"
                                        " \t \n"
                                        "YYYYYYYYYYYYY"); // no newline at the end
    ASSERT_FALSE(parsed.error) << parsed.error->message();
    ASSERT_EQ(parsed.runs.size(), 2u);
    EXPECT_EQ(parsed.runs[0], kRun);
    // Unqualified, Run would name the member function of testing::Test inside a test body. The
    // outer parentheses keep the commas between the braces from splitting the macro's arguments.
    EXPECT_EQ(parsed.runs[1], (threshold::Run{Y, Y, Y, Y, Y, Y, Y, Y, Y, Y, Y, Y, Y}));
}

TEST(ParseRuns, NamesTheLineColumnAndWhatWasExpected) {
    struct Case {
        const char* text;
        // Line and column both count from 1, and comment and blank lines count too.
        int line;
        int column;
        const char* expected;
        const char* found;
    };
    // The level named is five times the answers already read: six before the x, so level 30. A
    // missing answer is reported one past the last character, as column 13 after twelve.
    const Case cases[] = {
        {"NNNNNNxYYYYYY", 1, 7, "an answer for level 30 (Y, N or -)", "\"x\""},
        {"NNNNNN-YYYYY", 1, 13, "an answer for level 60 (Y, N or -)", "the end of the line"},
        {"NNNNNN-YYYYYYY", 1, 14, "the end of the line after the answer for level 60", "\"Y\""},
        {"NNNNNN-YYYYYY,", 1, 14, "the end of the line after the answer for level 60", "\",\""},
        {"N,,NNNNN-YYYYYY", 1, 3, "an answer for level 05 (Y, N or -)", "\",\""},
        {",NNNNNN-YYYYYY", 1, 1, "an answer for level 00 (Y, N or -)", "\",\""},
        {"N;NNNNN-YYYYYY", 1, 2, "an answer for level 05 (Y, N or -)", "\";\""},
        {"NNNNNN-YYYYY, ", 1, 15, "an answer for level 60 (Y, N or -)", "the end of the line"},
        {"0 5 10 15 20 25 30 35 40 45 50 55 60", 1, 1, "an answer for level 00 (Y, N or -)",
         "\"0\""},
        {"NNNNNN-YYYYYY # note", 1, 15, "the end of the line after the answer for level 60",
         "\"#\""},
        // Columns count characters: the two-byte and three-byte letters take one column each.
        {"ÑNNNNN-YYYYYY", 1, 1, "an answer for level 00 (Y, N or -)", "\"Ñ\""},
        {"NNNNNN？YYYYYY", 1, 7, "an answer for level 30 (Y, N or -)", "\"？\""},
        // A spreadsheet's empty cell is a missing answer where it stands, not at the end.
        {"NNNN\t\tNNYYYYYY", 1, 6, "an answer for level 20 (Y, N or -)", "an empty cell"},
        {"N\tN\tN\t \tN\tN\tN\t-\tY\tY\tY\tY\tY\tY", 1, 8,
         "an answer for level 15 (Y, N or -)", "an empty cell"},
        {"é NNNNNN-YYYYYY", 1, 1, "an answer for level 00 (Y, N or -)", "\"é\""},
        {"NN\xFFNNNN-YYYYYY", 1, 3, "an answer for level 10 (Y, N or -)",
         "the byte 0xFF (not UTF-8 text)"},
        {"NN\x01NNNN-YYYYYY", 1, 3, "an answer for level 10 (Y, N or -)",
         "the control character U+0001"},
        {"# runs\nNNNNNN-YYYYYY\n\nNNNNNN-YYYY?Y", 4, 12, "an answer for level 55 (Y, N or -)",
         "\"?\""},
        {"", 1, 1, "a run: thirteen answers, for levels 00 to 60", "the end of the input"},
        {"# nothing but a comment\n\n", 3, 1, "a run: thirteen answers, for levels 00 to 60",
         "the end of the input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ParsedRuns parsed = parseRuns(c.text);
        // Fatal, because the checks below read through the error.
        ASSERT_TRUE(parsed.error);
        EXPECT_EQ(parsed.error->line, c.line);
        EXPECT_EQ(parsed.error->column, c.column);
        EXPECT_EQ(parsed.error->expected, c.expected);
        EXPECT_EQ(parsed.error->found, c.found);
        EXPECT_TRUE(parsed.runs.empty()); // nothing of a broken input is fitted
    }
}

TEST(ParseRuns, MessageReadsAsOneSentence) {
    // The good first line shows that the error carries its own line number, and that one bad line
    // is enough to fail the whole input.
    const ParsedRuns parsed = parseRuns("NNNNNN-YYYYYY\nNNNNNNxYYYYYY\n");
    ASSERT_TRUE(parsed.error);
    EXPECT_EQ(parsed.error->message(),
              "line 2, column 7: expected an answer for level 30 (Y, N or -), found \"x\"");
}

TEST(CountAnswers, CountsYAndNPerLevelAndLeavesPassesOut) {
    // The second run departs from kRun at levels 0, 30, 35 and 60 only, the four checked one by
    // one below.
    const Counts counts = countAnswers({kRun, {Y, N, N, N, N, N, Y, N, Y, Y, Y, Y, P}});
    for (std::size_t k = 0; k < kLevelCount; ++k) {
        SCOPED_TRACE(k);
        // Exact comparison holds because small multiples of 5 have no rounding in a double.
        EXPECT_EQ(counts[k].level, 5.0 * static_cast<double>(k));
    }
    EXPECT_EQ(counts[0].answered, 2);
    EXPECT_EQ(counts[0].yes, 1);
    // A pass lowers the number answered as well as leaving yes alone, so two runs give one answer
    // here.
    EXPECT_EQ(counts[6].answered, 1); // level 30: one pass, one Y
    EXPECT_EQ(counts[6].yes, 1);
    EXPECT_EQ(counts[7].answered, 2); // level 35: Y and N
    EXPECT_EQ(counts[7].yes, 1);
    EXPECT_EQ(counts[12].answered, 1); // level 60: one Y, one pass
    EXPECT_EQ(counts[12].yes, 1);
}

} // namespace
} // namespace tintmeter::threshold
