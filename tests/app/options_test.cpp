// The program's command line as main reads it: every form of each option, what a wrong one says
// (main prints it after "tintmeter: " and exits with 2 before any window), and the usage text.
#include "app/options.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tintmeter::app {
namespace {

// The source language first, then the translations the build compiles in.
constexpr const char* kLanguages = "ja, de, en, es, fr";

std::string show(const std::vector<std::string>& arguments) {
    std::string shown;
    for (const std::string& argument : arguments) {
        shown += (shown.empty() ? "" : " ") + ("[" + argument + "]");
    }
    return shown;
}

TEST(ReadOptions, TakesEachFormOfEachOption) {
    struct Case {
        std::vector<std::string> arguments;
        const char* language;
        const char* observer;
        bool help;
    };
    const Case cases[] = {
        {{}, "", "", false},
        {{"--language", "de"}, "de", "", false},
        {{"--language=en"}, "en", "", false},
        // A region or an encoding falls back to the language the window has.
        {{"--language", "de_AT"}, "de", "", false},
        {{"--language=fr-CA"}, "fr", "", false},
        {{"--language", "es_ES.UTF-8"}, "es", "", false},
        {{"--language", "ja_JP"}, "ja", "", false},
        // The later of two settles it.
        {{"--language", "de", "--language=fr"}, "fr", "", false},
        {{"--observer", "anna"}, "", "anna", false},
        {{"--observer=Anna Lee"}, "", "Anna Lee", false},
        // Kept as the copied lines label it: without the spaces around it.
        {{"--observer", "  anna\t"}, "", "anna", false},
        {{"--observer", "Zoë"}, "", "Zoë", false},
        {{"--observer", "a#1"}, "", "a#1", false},
        // A separate value is the value, whatever it looks like.
        {{"--observer", "--help"}, "", "--help", false},
        {{"--help"}, "", "", true},
        {{"-h"}, "", "", true},
        {{"--observer", "anna", "--help", "--language=de"}, "de", "anna", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(show(c.arguments));
        const Options options = readOptions(c.arguments);
        EXPECT_EQ(options.error, "");
        EXPECT_EQ(options.language, QString::fromUtf8(c.language));
        EXPECT_EQ(options.observer, QString::fromUtf8(c.observer));
        EXPECT_EQ(options.help, c.help);
    }
}

TEST(ReadOptions, SaysWhatIsWrongWithTheFirstWrongArgument) {
    const std::string refusedName =
        "--observer: expected a name without a colon, a line break or a leading #, found ";
    const std::string noTranslation = "\"; the window can be shown in " + std::string(kLanguages);
    struct Case {
        std::vector<std::string> arguments;
        std::string error;
    };
    const Case cases[] = {
        {{"--observer"}, "--observer needs the observer's name"},
        {{"--observer", "anna:3"}, refusedName + "\"anna:3\""},
        {{"--observer=anna：3"}, refusedName + "\"anna：3\""},
        {{"--observer", "a\nb"}, refusedName + "\"a\nb\""},
        {{"--observer", "a\rb"}, refusedName + "\"a\rb\""},
        {{"--observer", "  #anna"}, refusedName + "\"  #anna\""},
        {{"--observer", "  "}, refusedName + "\"  \""},
        {{"--observer="}, refusedName + "\"\""},
        {{"--language"}, "--language needs a language: " + std::string(kLanguages)},
        {{"--language", "xx"}, "no translation into \"xx" + noTranslation},
        {{"--language=pt_BR"}, "no translation into \"pt_BR" + noTranslation},
        {{"--language="}, "no translation into \"" + noTranslation},
        {{"--verbose"}, "unknown argument \"--verbose\" (tintmeter --help says more)"},
        {{"de"}, "unknown argument \"de\" (tintmeter --help says more)"},
        {{"--languages=de"}, "unknown argument \"--languages=de\" (tintmeter --help says more)"},
        {{"--observers", "anna"}, "unknown argument \"--observers\" (tintmeter --help says more)"},
        // Reading stops at the first: a wrong argument after it is not the one named.
        {{"--language", "xx", "--verbose"}, "no translation into \"xx" + noTranslation},
        // Wrong is wrong even beside --help.
        {{"--help", "--verbose"}, "unknown argument \"--verbose\" (tintmeter --help says more)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(show(c.arguments));
        EXPECT_EQ(readOptions(c.arguments).error, c.error);
    }
}

TEST(Usage, NamesEveryOptionAndTheLanguages) {
    const std::string text = usage();
    EXPECT_TRUE(text.starts_with("usage: tintmeter [--language CODE] [--observer NAME]\n"));
    for (const char* option : {"  --language CODE  ", "  --observer NAME  ", "  --help  "}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
    EXPECT_NE(text.find(std::string("                   ") + kLanguages + "\n"), std::string::npos)
        << text;
}

} // namespace
} // namespace tintmeter::app
