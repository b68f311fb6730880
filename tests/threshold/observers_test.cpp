// The forms many observers' answers arrive in, each case with what it reads as or the message
// it gives.
#include "threshold/observers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tintmeter::threshold {
namespace {

struct File {
    const char* name;
    const char* text;
};

struct Case {
    const char* what;
    std::vector<File> files;
    std::optional<std::string> by;
    // "name:runs" for each observer in order, or the message.
    std::vector<std::string> observers;
    const char* message = nullptr;
    bool plainLines = false;
};

// jsPsych's csv(): every field quoted, arrays as JSON inside, the plugin's rows beside others.
constexpr const char* kJsPsychCsv =
    "\"rt\",\"stimulus\",\"response\",\"trial_type\",\"trial_index\",\"subject\",\"answers\","
    "\"order\",\"responses\"\r\n"
    "\"1520\",\"<p>Welcome</p>\",\"\"\" \"\"\",\"html-keyboard-response\",\"0\",\"s01\",\"\",\"\","
    "\"\"\r\n"
    "\"\",\"\",\"\",\"tintmeter\",\"1\",\"s01\",\"NNNNNN-YYYYYY\",\"[7,1,13,2,12,3,11,4,10,5,9,6,"
    "8]\",\"[\"\"Y\"\",\"\"N\"\"]\"\r\n"
    "\"\",\"\",\"\",\"tintmeter\",\"2\",\"s01\",\"NNNNNNYNYYYYY\",\"[1,2,3,4,5,6,7,8,9,10,11,12,"
    "13]\",\"[]\"\r\n"
    "\"\",\"\",\"\",\"tintmeter\",\"3\",\"s02\",\"NNNYNNYYYYYYY\",\"[]\",\"[\"\"multi\n"
    "line\"\"]\"\r\n";

TEST(ParseObservers, ReadsEachFormAndSaysWhereOneGoesWrong) {
    const Case cases[] = {
        {"today's lines: one observer, named after the file",
         {{"runs/anna.txt", "NNNNNN-YYYYYY\nNNNNNNYNYYYYY\n"}},
         {},
         {"anna:2"},
         nullptr,
         true},
        {"several files, each an observer",
         {{"a/p1.txt", "NNNNNN-YYYYYY\n"}, {"b/p2.runs", "NNNNNNNYYYYYY\r\nNNNNNNNNYYYYY"}},
         {},
         {"p1:1", "p2:2"},
         nullptr,
         true},
        {"labelled lines, mixed line endings, a comment, full-width colon and answers",
         {{"class.txt", "# class 3b\r\nanna: NNNNNN-YYYYYY\nbert:NNNNNNNYYYYYY\r\n"
                        "anna : NNNNNNYNYYYYY\n\nキョウコ：ＮＮＮＮＮＮ－ＹＹＹＹＹＹ\n"}},
         {},
         {"anna:2", "bert:1", "キョウコ:1"}},
        {"labelled lines from two machines merge by name",
         {{"pc1.txt", "anna: NNNNNN-YYYYYY\n"}, {"pc2.txt", "anna: NNNNNNNYYYYYY\n"}},
         {},
         {"anna:2"}},
        {"jsPsych CSV by a column the host added",
         {{"data.csv", kJsPsychCsv}},
         "subject",
         {"s01:2", "s02:1"}},
        {"jsPsych CSV without --by: the file is the observer",
         {{"web/p9.csv", kJsPsychCsv}},
         {},
         {"p9:3"}},
        {"an observer with one run",
         {{"one.txt", "solo: NNNNNNYYYYYYY\n"}},
         {},
         {"solo:1"}},
        {"an empty file",
         {{"empty.txt", ""}},
         {},
         {},
         "empty.txt: line 1, column 1: expected a run: thirteen answers, for levels 00 to 60, "
         "found the end of the input; nothing fitted"},
        {"a labelled file with a line that is not",
         {{"class.txt", "anna: NNNNNN-YYYYYY\nNNNNNN-YYYYYY\n"}},
         {},
         {},
         "class.txt: line 2, column 1: expected a name and a colon before the answers (NAME: "
         "NNNNNNYNYYYYY), as the file's first run has, found a run without a name; nothing "
         "fitted"},
        {"a wrong answer after a label: its column in the line",
         {{"class.txt", "anna: NNNNNN-YYYYYY\nbert: NNNNNNxYYYYYY\n"}},
         {},
         {},
         "class.txt: line 2, column 13: expected an answer for level 30 (Y, N or -), found "
         "\"x\"; nothing fitted"},
        {"a spreadsheet's empty cell after a label",
         {{"class.txt", "anna:\tN\tN\tN\tN\t\tN\tN\t-\tY\tY\tY\tY\tY\tY\n"}},
         {},
         {},
         "class.txt: line 1, column 15: expected an answer for level 20 (Y, N or -), found an "
         "empty cell; nothing fitted"},
        {"a broken CSV quote: the field runs on to the next quote",
         {{"data.csv", "\"subject\",\"answers\"\n\"s01\",\"NNNNNN-YYYYYY\n"
                       "\"s02\",\"NNNNNN-YYYYYY\"\n"}},
         {},
         {},
         "data.csv: line 3, column 2: expected a comma or the end of the line after the quoted "
         "field opened at line 2, column 7, found \"s\"; nothing fitted"},
        {"a CSV quote never closed: where it opened",
         {{"data.csv", "\"subject\",\"answers\"\n\"s01\",\"NNNNNN-YYYYYY\"\n\"s02\",\"N\n"}},
         {},
         {},
         "data.csv: line 3, column 7: expected a closing quote (\") for the field this quote "
         "opens, found the end of the input; nothing fitted"},
        {"a wrong answer in a CSV field: its line and column in the file",
         {{"data.csv", "\"subject\",\"answers\"\n\"s01\",\"NNNNNN?YYYYYY\"\n"}},
         "subject",
         {},
         "data.csv: line 2, column 14: expected an answer for level 30 (Y, N or -), found "
         "\"?\"; nothing fitted"},
        {"a CSV row short of fields",
         {{"data.csv", "subject,answers\ns01,NNNNNN-YYYYYY\ns02\n"}},
         {},
         {},
         "data.csv: line 3, column 1: expected 2 fields, as the header has, found 1; nothing "
         "fitted"},
        {"--by a column the CSV lacks",
         {{"data.csv", kJsPsychCsv}},
         "participant",
         {},
         "data.csv: line 1, column 1: expected a column named \"participant\" (--by) in the "
         "header, found none among its 9 columns; nothing fitted"},
        {"--by with lines that are not CSV",
         {{"runs.txt", "NNNNNN-YYYYYY\n"}},
         "subject",
         {},
         "runs.txt: --by subject names a column of jsPsych's CSV, and this has no header with "
         "a column \"answers\"; nothing fitted"},
        {"two files of plain lines naming one observer",
         {{"a/p1.txt", "NNNNNN-YYYYYY\n"}, {"b/p1.txt", "NNNNNN-YYYYYY\n"}},
         {},
         {},
         "b/p1.txt: names observer \"p1\", as a/p1.txt does; rename one, or label their lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Source> sources;
        for (const File& file : c.files) {
            sources.push_back({file.name, file.text});
        }
        const ParsedObservers parsed = parseObservers(sources, c.by);
        if (c.message) {
            ASSERT_TRUE(parsed.error);
            EXPECT_EQ(parsed.error->message, c.message);
            EXPECT_TRUE(parsed.observers.empty());
            continue;
        }
        ASSERT_FALSE(parsed.error) << parsed.error->message;
        std::vector<std::string> got;
        for (const Observer& observer : parsed.observers) {
            got.push_back(observer.name + ":" + std::to_string(observer.runs.size()));
        }
        EXPECT_EQ(got, c.observers);
        EXPECT_EQ(parsed.plainLines, c.plainLines);
    }
}

TEST(ParseObservers, KeepsEachRunsAnswersInTheGridsOrder) {
    const std::vector<Source> sources{{"data.csv", kJsPsychCsv}};
    const ParsedObservers parsed = parseObservers(sources, std::string("subject"));
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    constexpr Answer Y = Answer::Yes, N = Answer::No;
    EXPECT_EQ(parsed.observers[0].runs[1], (threshold::Run{N, N, N, N, N, N, Y, N, Y, Y, Y, Y, Y}));
    EXPECT_EQ(parsed.observers[1].runs[0], (threshold::Run{N, N, N, Y, N, N, Y, Y, Y, Y, Y, Y, Y}));
}

} // namespace
} // namespace tintmeter::threshold
