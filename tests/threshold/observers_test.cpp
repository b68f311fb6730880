// The forms many observers' answers arrive in, each case with what it reads as or the message
// it gives.
#include "threshold/observers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tintmeter::threshold {
namespace {

using namespace std::string_view_literals; // a NUL inside a file's text

// Feeds parseObservers texts held in memory as if they were files, and compares what comes back
// with literal expectations. Three of the four tests are tables: a loop turns each row into
// Sources, parses them and checks either the observers read or the exact error message. The first
// table only counts the runs of each observer; the later tests look at the answers themselves,
// where lineOf writes a run as thirteen characters. A row never expects both a result and an
// error, since a failed parse must hand back no observers at all.
struct File {
    // The path matters as well as the text: messages begin with it as given, while an observer
    // without a name of its own takes the bare file name, so "runs/anna.txt" becomes "anna".
    const char* name;
    // A view carries its own length, so a text can hold NUL bytes, but only if its literal ends in
    // sv. A plain literal is measured up to its first NUL, and "be\0rt: ..." without the suffix
    // would arrive cut off after "be". The views point into string literals, which last as long as
    // the program.
    std::string_view text;
};

// Rows fill these members by position, so the order of the members is part of every row. The last
// two have defaults: a row that expects success on labelled or CSV input can stop after its
// observers.
struct Case {
    // Printed by SCOPED_TRACE when a check fails. All rows share the same assertions, so this text
    // is what tells which row broke.
    const char* what;
    std::vector<File> files;
    // The column that names the observer, which the messages call --by. Without it the file is the
    // observer of a CSV: the same jsPsych text gives s01:2 and s02:1 by "subject", but p9:3 when
    // read from web/p9.csv with no column named.
    std::optional<std::string> by;
    // "name:runs" for each observer in order, or the message.
    std::vector<std::string> observers;
    // Decides which half of the loop a row goes through. When set, the parse must fail with this
    // text and the row's observers and plainLines are not looked at; when null, the parse must
    // succeed.
    const char* message = nullptr;
    // Expected true only in the rows whose lines carry no label, where the name comes from the
    // file. Labelled lines and CSV expect false. It is compared only when the parse succeeds.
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

// Here a run is checked only by being counted, so a parser that mixed up the answers within a run
// would still pass. The tests below cover that.
TEST(ParseObservers, ReadsEachFormAndSaysWhereOneGoesWrong) {
    // Lines and columns in the messages count from 1 in the file's text, not in the field. In
    // "bert: NNNNNNxYYYYYY" the label and space take columns 1 to 6 and six answers 7 to 12, so x
    // stands at 13; it is the seventh answer, which is level 30. An opening CSV quote takes a
    // column too. The Latin-1 names are split after \xE9 because a hex escape takes in every hex
    // digit that follows, and the e would become part of it.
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
        {"an observer with one run", {{"one.txt", "solo: NNNNNNYYYYYYY\n"}}, {}, {"solo:1"}},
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
         "a column \"answers\", nor with the columns \"run\", \"level\" and \"response\"; "
         "nothing fitted"},
        {"two files of plain lines naming one observer",
         {{"a/p1.txt", "NNNNNN-YYYYYY\n"}, {"b/p1.txt", "NNNNNN-YYYYYY\n"}},
         {},
         {},
         "b/p1.txt: names observer \"p1\", as a/p1.txt does; rename one, or label their lines"},
        {"comments before a CSV header, one with commas and a quote: no fields of the header",
         {{"data.csv", "# exported 2027-01-04, 2 subjects, \"pilot\n\nsubject,answers\n"
                       "s01,NNNNNN-YYYYYY\ns02,NNNNNNNYYYYYY\n"}},
         "subject",
         {"s01:1", "s02:1"}},
        {"two CSVs joined, each with its header: the second header skipped",
         {{"data.csv", "subject,answers\ns01,NNNNNN-YYYYYY\nsubject,answers\ns02,NNNNNNNYYYYYY\n"}},
         "subject",
         {"s01:1", "s02:1"}},
        {"a second header unlike the first",
         {{"data.csv", "subject,answers\ns01,NNNNNN-YYYYYY\n\"subject\",\"answers\",\"rt\"\n"}},
         "subject",
         {},
         "data.csv: line 3, column 1: expected a row, or the header of line 1 again, found a "
         "header that differs from it; nothing fitted"},
        {"a labelled file given twice",
         {{"class.txt", "anna: NNNNNN-YYYYYY\n"}, {"class.txt", "anna: NNNNNN-YYYYYY\n"}},
         {},
         {},
         "class.txt: given twice; read twice, its runs would count twice: give it once"},
        {"a CSV and its copy",
         {{"data.csv", "subject,answers\ns01,NNNNNN-YYYYYY\n"},
          {"copy.csv", "subject,answers\ns01,NNNNNN-YYYYYY\n"}},
         "subject",
         {},
         "copy.csv: the same contents as data.csv; read twice, its runs would count twice: give "
         "it once"},
        {"a NUL in a labelled name",
         {{"class.txt", "anna: NNNNNN-YYYYYY\nbe\0rt: NNNNNN-YYYYYY\n"sv}},
         {},
         {},
         "class.txt: line 2, column 3: expected an observer's name (UTF-8 text, no NUL byte), "
         "found a NUL byte; nothing fitted"},
        {"a labelled name in Latin-1, not UTF-8",
         {{"class.txt", "  Ren\xE9" "e: NNNNNN-YYYYYY\n"}},
         {},
         {},
         "class.txt: line 1, column 6: expected an observer's name (UTF-8 text, no NUL byte), "
         "found the byte 0xE9 (not UTF-8 text); nothing fitted"},
        {"a --by name in Latin-1, not UTF-8",
         {{"data.csv", "answers,subject\nNNNNNN-YYYYYY,\" Ren\xE9" "e\"\n"}},
         "subject",
         {},
         "data.csv: line 2, column 20: expected an observer's name (UTF-8 text, no NUL byte), "
         "found the byte 0xE9 (not UTF-8 text); nothing fitted"},
        {"UTF-16 with its byte order mark",
         {{"runs.txt", "\xFF\xFEN\0N\0N\0"sv}},
         {},
         {},
         "runs.txt: line 1, column 1: expected UTF-8 text, found UTF-16 (its byte order mark); "
         "save it as UTF-8; nothing fitted"},
        {"UTF-16 without a mark",
         {{"class.txt", "a\0:\0 \0N\0N\0N\0N\0N\0N\0-\0Y\0Y\0Y\0Y\0Y\0Y\0\n\0"sv}},
         {},
         {},
         "class.txt: line 1, column 1: expected UTF-8 text, found UTF-16 (a NUL byte beside every "
         "character); save it as UTF-8; nothing fitted"},
        {"lines ended by a carriage return alone",
         {{"runs.txt", "NNNNNN-YYYYYY\r\nNNNNNNYNYYYYY\rNNNNNNNYYYYYY\r"}},
         {},
         {},
         "runs.txt: line 2, column 14: expected a line break of LF or CR LF, found a carriage "
         "return (CR) alone, as old Mac OS ended lines; save it with LF or CR LF line breaks; "
         "nothing fitted"},
        {"a CSV saved with semicolons",
         {{"data.csv", "# pilot\n\"subject\";\"answers\"\n\"s01\";\"NNNNNN-YYYYYY\"\n"}},
         "subject",
         {},
         "data.csv: line 2, column 10: expected a comma between the columns of jsPsych's CSV, "
         "found a semicolon, the file's separator; save it with commas; nothing fitted"},
        {"a CSV saved with tabs, the long form",
         {{"data.csv", "run\tlevel\tresponse\n1\t0\tN\n"}},
         {},
         {},
         "data.csv: line 1, column 4: expected a comma between the columns of jsPsych's CSV, "
         "found a tab, the file's separator; save it with commas; nothing fitted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built afresh for each row and in the row's order. The order counts where two files
        // clash: the message blames the later one and refers back to the earlier, as in "b/p1.txt:
        // names observer "p1", as a/p1.txt does".
        std::vector<Source> sources;
        for (const File& file : c.files) {
            sources.push_back({file.name, file.text});
        }
        // The third argument, which excludes interrupted pictures, is left at its default here;
        // the tests of the plugin's CSV pass it explicitly.
        const ParsedObservers parsed = parseObservers(sources, c.by);
        if (c.message) {
            // An ASSERT rather than an EXPECT, because the next line reads through the error. When
            // it fails it leaves the whole test, so the rows after this one are not tried.
            ASSERT_TRUE(parsed.error);
            // The whole message is compared, position and closing words included, so any rewording
            // in the parser has to be repeated in these tables.
            EXPECT_EQ(parsed.error->message, c.message);
            EXPECT_TRUE(parsed.observers.empty());
            continue;
        }
        // The message after << is evaluated only when the assertion fails, that is, when there is
        // an error to read, so an empty error is not read through on success.
        ASSERT_FALSE(parsed.error) << parsed.error->message;
        std::vector<std::string> got;
        for (const Observer& observer : parsed.observers) {
            got.push_back(observer.name + ":" + std::to_string(observer.runs.size()));
        }
        // Vectors compare element by element, so the observers' order is checked along with their
        // names and counts. Anna's lines stand on both sides of bert's in class.txt, and she must
        // still come out once, as "anna:2".
        EXPECT_EQ(got, c.observers);
        EXPECT_EQ(parsed.plainLines, c.plainLines);
    }
}

// An answers string lists the levels from 00 to 60 in steps of 5, so the character at index i
// belongs to level 5 x i. Runs must keep that order, whatever the CSV's order column holds.
TEST(ParseObservers, KeepsEachRunsAnswersInTheGridsOrder) {
    const std::vector<Source> sources{{"data.csv", kJsPsychCsv}};
    const ParsedObservers parsed = parseObservers(sources, std::string("subject"));
    ASSERT_FALSE(parsed.error) << parsed.error->message;
    // One-letter names let the expected runs below be read against the strings in the CSV.
    constexpr Answer Y = Answer::Yes, N = Answer::No;
    // The second tintmeter row of s01, "NNNNNNYNYYYYY": yes at level 30, no again at 35. The
    // parentheses around the Run are needed because the preprocessor would otherwise take the
    // commas inside the braces as separating macro arguments.
    EXPECT_EQ(parsed.observers[0].runs[1], (threshold::Run{N, N, N, N, N, N, Y, N, Y, Y, Y, Y, Y}));
    // The only row of s02, with a lone yes at level 15 that must stay as given and not be smoothed
    // out. Its last field has a line break inside the quotes, which must not end the row.
    EXPECT_EQ(parsed.observers[1].runs[0], (threshold::Run{N, N, N, Y, N, N, Y, Y, Y, Y, Y, Y, Y}));
}

// A run as the grid's line, to compare whole runs at a glance.
std::string lineOf(const threshold::Run& run) {
    // Gets one character per answer, in the run's own order. "N-----------Y" is thus a no at level
    // 0, a yes at level 60 and eleven levels without an answer.
    std::string line;
    for (const Answer answer : run) {
        // Whatever is neither Yes nor No becomes a dash, the mark the input lines use for a level
        // not answered.
        line += answer == Answer::Yes ? 'Y' : answer == Answer::No ? 'N' : '-';
    }
    return line;
}

// The plugin's CSV, each form, read run by run, with and without the exclusion of pictures shown
// while the page was interrupted.
TEST(ParseObservers, ReadsBothFormsOfThePluginsCsvAndExcludesInterruptedPictures) {
    // Every row here must parse, so there is no message; what is new against Case is the
    // exclusion, the full answers and the count of pictures left out.
    struct Form {
        const char* what;
        std::vector<File> files;
        std::optional<std::string> by;
        bool exclude;
        // Runs are listed under their observer, not in file order: in the second row s02's picture
        // lies between runs 1 and 2 of s01, but its run comes after all three of s01's.
        std::vector<std::string> runs; // "name:answers", observer by observer, run by run
        // Empty and 0 mean different things. It is empty when no exclusion was asked for, even if
        // every flag in the file is true, and 0 when it was asked for and no picture had been
        // interrupted.
        std::optional<int> excluded;
    };
    // For a row per run, the flags follow the order shown, not the grid. For s01 the order begins
    // 15 00 60 30 and the third and fourth flags are true, so levels 60 and 30 are dropped:
    // NNNNNNYNYYYYY becomes NNNNNN-NYYYY- and the count is 2. In the long form each picture has
    // its own flag, and level 35 counts as excluded though its response was empty, which again
    // makes 2.
    const Form cases[] = {
        {"a picture per row, in the order shown; an empty response is passed over",
         {{"data.csv",
           "subject,run,presentation,level,response,rt,interrupted,passed_over\n"
           "s01,1,1,35,Y,612,false,false\ns01,1,2,0,N,540,false,false\n"
           "s01,1,3,60,Y,433,false,false\ns01,1,4,30,,,false,true\ns01,1,5,5,N,700,false,false\n"
           "s01,1,6,55,Y,512,false,false\ns01,1,7,10,N,488,false,false\n"
           "s01,1,8,50,Y,610,false,false\ns01,1,9,15,N,590,false,false\n"
           "s01,1,10,45,Y,530,false,false\ns01,1,11,20,N,601,false,false\n"
           "s01,1,12,40,Y,577,false,false\ns01,1,13,25,N,642,false,false\n"}},
         "subject",
         false,
         {"s01:NNNNNN-YYYYYY"},
         std::nullopt},
        {"runs split where the observer or the run's number changes; other trials skipped; a "
         "level without a row not answered",
         {{"data.csv",
           "\"trial_type\",\"subject\",\"run\",\"level\",\"response\"\r\n"
           "\"tintmeter\",\"s01\",\"1\",\"0\",\"N\"\r\n\"tintmeter\",\"s01\",\"1\",\"60\",\"Y\"\r\n"
           "\"html-keyboard-response\",\"s01\",\"\",\"\",\" \"\r\n"
           "\"tintmeter\",\"s02\",\"1\",\"60\",\"N\"\r\n\"tintmeter\",\"s01\",\"2\",\"5\",\"Y\"\r\n"
           "\"tintmeter\",\"s01\",\"3\",\"5\",\"N\"\r\n"}},
         "subject",
         false,
         {"s01:N-----------Y", "s01:-Y-----------", "s01:-N-----------", "s02:------------N"},
         std::nullopt},
        {"a picture per row without --by: the file is the observer",
         {{"web/p9.csv", "run,level,response\n1,0,N\n1,60,Y\n2,0,Y\n"}},
         std::nullopt,
         false,
         {"p9:N-----------Y", "p9:Y------------"},
         std::nullopt},
        {"excluded: an interrupted picture is not answered, a passed-over one counted too",
         {{"data.csv",
           "run,level,response,interrupted\n1,0,N,false\n1,30,Y,true\n1,35,,true\n1,60,Y,false\n"}},
         std::nullopt,
         true,
         {"data:N-----------Y"},
         2},
        {"a row per run excluded: each interrupted picture's level, by the order shown",
         {{"data.csv",
           "subject,answers,order,interrupted\n"
           "s01,NNNNNNYNYYYYY,\"15 00 60 30 05 55 10 50 20 45 25 40 35\","
           "\"[false,false,true,true,false,false,false,false,false,false,false,false,false]\"\n"
           "s02,NNNNNNNYYYYYY,30 05 60 00 55 10 50 15 45 20 40 25 35,"
           "\"[ false, false, false, false, false, false, false, false, false, false, false, "
           "false, false ]\"\n"}},
         "subject",
         true,
         {"s01:NNNNNN-NYYYY-", "s02:NNNNNNNYYYYYY"},
         2},
        {"a row per run, its flags there but not asked for: every answer counts",
         {{"data.csv", "subject,answers,order,interrupted\n"
                       "s01,NNNNNNYNYYYYY,15 00 60 30 05 55 10 50 20 45 25 40 35,"
                       "\"[true,true,true,true,true,true,true,true,true,true,true,true,true]\"\n"}},
         "subject",
         false,
         {"s01:NNNNNNYNYYYYY"},
         std::nullopt},
        {"the two forms in one call, one observer",
         {{"pictures.csv", "subject,run,level,response,interrupted\ns01,1,0,N,false\n"
                           "s01,1,60,Y,false\n"},
          {"runs.csv", "subject,answers,order,interrupted\ns01,NNNNNN-YYYYYY,\"00 05 10 15 "
                       "20 25 30 35 40 45 50 55 60\",\"[false,false,false,false,false,false,"
                       "false,false,false,false,false,false,false]\"\n"}},
         "subject",
         true,
         {"s01:N-----------Y", "s01:NNNNNN-YYYYYY"},
         0},
    };
    for (const Form& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Source> sources;
        for (const File& file : c.files) {
            sources.push_back({file.name, file.text});
        }
        // With a picture per row the parser has to put a run back into the grid's order. In the
        // first row the levels come as 35, 0, 60, 30 and so on, level 30 has no response, and the
        // result is still NNNNNN-YYYYYY.
        const ParsedObservers parsed = parseObservers(sources, c.by, c.exclude);
        ASSERT_FALSE(parsed.error) << parsed.error->message;
        std::vector<std::string> got;
        for (const Observer& observer : parsed.observers) {
            // Each run gives an entry of its own, so a run lost, split in two or joined to its
            // neighbour changes the list and not just a number.
            for (const threshold::Run& run : observer.runs) {
                got.push_back(observer.name + ":" + lineOf(run));
            }
        }
        EXPECT_EQ(got, c.runs);
        // Compares the optionals themselves: an empty one does not equal one that holds 0, so
        // reporting 0 where nothing was asked for fails.
        EXPECT_EQ(parsed.excluded, c.excluded);
        // Every row of this table is CSV, including the one whose observer is named after the
        // file.
        EXPECT_FALSE(parsed.plainLines);
    }
}

TEST(ParseObservers, SaysWhereThePluginsCsvGoesWrongForEitherForm) {
    // Each row is a single input that must be refused, so one text takes the place of Case's list
    // of files, and the file's name is fixed in the loop.
    struct Wrong {
        const char* what;
        // Null stands for the one row that is not CSV: the loop then gives a line of plain answers
        // under the name runs.txt.
        const char* text;
        std::optional<std::string> by;
        // Also decides which columns a file needs. Without it the interrupted column may be
        // missing; with it the long form needs that column, and a row per run needs order as well,
        // since the flags mean nothing without the order shown.
        bool exclude;
        const char* message;
    };
    const Wrong cases[] = {
        {"a level that is not one of the thirteen",
         "subject,run,level,response\ns01,1,0,N\ns01,1,33,Y\n", "subject", false,
         "data.csv: line 3, column 7: expected a level in column \"level\" (0, 5, 10, ... 60), "
         "found \"33\"; nothing fitted"},
        {"a level written as a label, not a number",
         "run,level,response\n1,5.0,N\n",
         {},
         false,
         "data.csv: line 2, column 3: expected a level in column \"level\" (0, 5, 10, ... 60), "
         "found \"5.0\"; nothing fitted"},
        {"the same level twice in one run",
         "\"subject\",\"run\",\"level\",\"response\"\n\"s01\",\"2\",\"30\",\"N\"\n"
         "\"s01\",\"2\",\"35\",\"Y\"\n\"s01\",\"2\",\"30\",\"Y\"\n",
         "subject", false,
         "data.csv: line 4, column 12: expected each level once in a run, found level 30 again in "
         "run 2, as at line 2; nothing fitted"},
        {"a response other than Y, N or nothing",
         "run,level,response\n1,0,N\n1,5,-\n",
         {},
         false,
         "data.csv: line 3, column 5: expected a response in column \"response\": Y, N, or "
         "nothing for a picture passed over, found \"-\"; nothing fitted"},
        {"a run's number that is none",
         "run,level,response\nfirst,0,N\n",
         {},
         false,
         "data.csv: line 2, column 1: expected the run's number (a whole number) in column "
         "\"run\", found \"first\"; nothing fitted"},
        {"--by a column the long form lacks", "trial_index,run,level,response\n1,1,0,N\n",
         "participant", false,
         "data.csv: line 1, column 1: expected a column named \"participant\" (--by) in the "
         "header, found none among its 4 columns; nothing fitted"},
        {"a long form with no picture's row",
         "trial_type,run,level,response\nhtml-keyboard-response,,,y\n",
         {},
         false,
         "data.csv: line 1, column 1: expected a row of a picture shown, with its level in column "
         "\"level\", found none; nothing fitted"},
        {"excluding from a long form without the column",
         "run,level,response,passed_over\n1,0,N,false\n",
         {},
         true,
         "data.csv: line 1, column 1: expected a column named \"interrupted\" "
         "(--exclude-interrupted) in the header, found none among its 4 columns; nothing fitted"},
        {"excluding from a row per run without the column",
         "subject,answers,order\ns01,NNNNNN-YYYYYY,00 05 10 15 20 25 30 35 40 45 50 55 60\n",
         {},
         true,
         "data.csv: line 1, column 1: expected a column named \"interrupted\" "
         "(--exclude-interrupted) in the header, found none among its 3 columns; nothing fitted"},
        {"excluding from a row per run without the order shown",
         "answers,interrupted\nNNNNNN-YYYYYY,[]\n",
         {},
         true,
         "data.csv: line 1, column 1: expected a column named \"order\" (--exclude-interrupted) "
         "in the header, found none among its 2 columns; nothing fitted"},
        {"a flag that is no boolean, long form",
         "run,level,response,interrupted\n1,0,N,false\n1,5,N,yes\n",
         {},
         true,
         "data.csv: line 3, column 7: expected true or false in column \"interrupted\", found "
         "\"yes\"; nothing fitted"},
        {"an order with a level that is none",
         "answers,order,interrupted\nNNNNNN-YYYYYY,\"00 05 10 15 20 25 33 35 40 45 50 55 "
         "60\",\"\"\n",
         {},
         true,
         "data.csv: line 2, column 34: expected a level in column \"order\" (two digits: 00, 05, "
         "... 60), found \"33\"; nothing fitted"},
        {"an order with a level twice",
         "answers,order,interrupted\nNNNNNN-YYYYYY,00 05 10 15 20 25 30 35 40 45 50 55 05,[]\n",
         {},
         true,
         "data.csv: line 2, column 51: expected each level once in column \"order\", found level "
         "05 again; nothing fitted"},
        {"an order short of a level",
         "answers,order,interrupted\nNNNNNN-YYYYYY,00 05 10 15 20 25 30 35 40 45 50 55,[]\n",
         {},
         true,
         "data.csv: line 2, column 15: expected the thirteen levels in the order shown in column "
         "\"order\", found 12; nothing fitted"},
        {"flags that are no JSON array",
         "answers,order,interrupted\nNNNNNN-YYYYYY,00 05 10 15 20 25 30 35 40 45 50 55 60,\n",
         {},
         true,
         "data.csv: line 2, column 54: expected a JSON array of thirteen booleans in column "
         "\"interrupted\", found an empty field; nothing fitted"},
        {"twelve flags",
         "answers,order,interrupted\nNNNNNN-YYYYYY,00 05 10 15 20 25 30 35 40 45 50 55 60,"
         "\"[false,false,false,false,false,false,false,false,false,false,false,false]\"\n",
         {},
         true,
         "data.csv: line 2, column 55: expected thirteen booleans in column \"interrupted\", one "
         "for each picture shown, found 12; nothing fitted"},
        {"a flag that is no boolean, a row per run",
         "answers,order,interrupted\nNNNNNN-YYYYYY,00 05 10 15 20 25 30 35 40 45 50 55 60,"
         "\"[false,0,false]\"\n",
         {},
         true,
         "data.csv: line 2, column 62: expected true or false in column \"interrupted\", found "
         "\"0\"; nothing fitted"},
        {"two flags without a comma",
         "answers,order,interrupted\nNNNNNN-YYYYYY,00 05 10 15 20 25 30 35 40 45 50 55 60,"
         "\"[false true]\"\n",
         {},
         true,
         "data.csv: line 2, column 62: expected a comma or the array's end (]) in column "
         "\"interrupted\", found \"t\"; nothing fitted"},
        {"excluding from plain lines",
         nullptr,
         {},
         true,
         "runs.txt: --exclude-interrupted reads the column \"interrupted\" of jsPsych's CSV, and "
         "this has no header with a column \"answers\", nor with the columns \"run\", \"level\" "
         "and \"response\"; nothing fitted"},
    };
    for (const Wrong& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the chosen branch of the conditional is evaluated, so the null text is never passed
        // on to a Source.
        const std::vector<Source> sources{c.text ? Source{"data.csv", c.text}
                                                 : Source{"runs.txt", "NNNNNN-YYYYYY\n"}};
        const ParsedObservers parsed = parseObservers(sources, c.by, c.exclude);
        // Stops the test before the message is read through an empty error, which is what an input
        // wrongly accepted would leave.
        ASSERT_TRUE(parsed.error);
        EXPECT_EQ(parsed.error->message, c.message);
        // Rows read before the fault must not leak out: in the first case level 0 of s01 is good,
        // and level 33 on the next line still discards it.
        EXPECT_TRUE(parsed.observers.empty());
    }
}

} // namespace
} // namespace tintmeter::threshold
