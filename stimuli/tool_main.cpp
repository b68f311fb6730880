// tintmeter-stimuli: exports the set built into the program, checks a directory of stimulus
// images against the rules of a set, and makes a set from an experimenter's own photograph.
// The program itself writes nothing; this tool is how its images are seen and replaced.
#include "stimuli/embedded_set.h"
#include "stimuli/files.h"
#include "stimuli/stimulus_set.h"
#include "stimuli/stored_form.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace stimuli = tintmeter::stimuli;

constexpr std::string_view kUsage = "usage: tintmeter-stimuli export DIR\n"
                                    "       tintmeter-stimuli check DIR\n"
                                    "       tintmeter-stimuli make REFERENCE.bmp DIR\n";

// Returns the exit status 1 so that callers can write `return fail(...)`; a wrong command line
// gives 2 instead.
int fail(const std::string& message) {
    std::fprintf(stderr, "tintmeter-stimuli: %s\n", message.c_str());
    return 1;
}

std::optional<stimuli::Error> prepareDirectory(const fs::path& dir) {
    std::error_code error;
    fs::create_directories(dir, error);
    // What decides is whether a directory is there afterwards, not what create_directories
    // returned, as that is false for a directory that already existed. The error code only
    // supplies the reason in the message.
    if (fs::is_directory(dir)) {
        return std::nullopt;
    }
    return stimuli::Error{"cannot use \"" + dir.string() + "\" as a directory" +
                          (error ? ": " + error.message() : std::string(": it is a file"))};
}

// The common end of export and make. `set` follows kSetLevels, and its views borrow their pixels,
// so the images behind them must live until this returns.
int writeSet(const fs::path& dir, const std::array<stimuli::ImageView, stimuli::kSetSize>& set) {
    if (auto error = prepareDirectory(dir)) {
        return fail(error->message);
    }
    // All fourteen files are encoded in memory first and then handed over in one call, so nothing
    // has been written while encoding is still going on.
    std::vector<stimuli::FileContent> files;
    for (std::size_t i = 0; i < stimuli::kSetSize; ++i) {
        const int level = stimuli::kSetLevels[i];
        files.push_back({dir / stimuli::fileName(level),
                         stimuli::writeBitmapFile(set[i], stimuli::pixelsPerMetre(level))});
    }
    if (auto error = stimuli::writeFilesTogether(files)) {
        return fail(error->message);
    }
    std::printf("wrote %zu images to %s\n", files.size(), dir.string().c_str());
    return 0;
}

int exportSet(const fs::path& dir) {
    std::vector<stimuli::Image> images;
    std::array<stimuli::ImageView, stimuli::kSetSize> set;
    for (std::size_t i = 0; i < stimuli::kSetSize; ++i) {
        stimuli::Image& image = images.emplace_back(stimuli::kSide, stimuli::kSide);
        // Copies as many bytes as the image's rows take, row padding included, so the embedded
        // pixels must have the same row layout.
        std::copy_n(stimuli::embeddedPixels(stimuli::kSetLevels[i]), image.rows().size(),
                    image.rows().begin());
        stimuli::swapRedAndBlue(image.rows()); // back to a bitmap's order
    }
    // Views are taken only once the vector has stopped growing; one taken in the loop above could
    // be left pointing at an image that a later emplace_back moved.
    for (std::size_t i = 0; i < stimuli::kSetSize; ++i) {
        set[i] = images[i].view();
    }
    return writeSet(dir, set);
}

int makeSet(const fs::path& referencePath, const fs::path& dir) {
    const auto reference = stimuli::readBitmapPath(referencePath);
    if (!reference) {
        return fail(reference.error());
    }
    const auto images = stimuli::makeSet(reference.value().view());
    if (!images) {
        // The path is put in front here because stimuli::makeSet sees only pixels and cannot name
        // the file.
        return fail(referencePath.string() + ": " + images.error());
    }
    std::array<stimuli::ImageView, stimuli::kSetSize> set;
    for (std::size_t i = 0; i < stimuli::kSetSize; ++i) {
        set[i] = images.value()[i].view();
    }
    return writeSet(dir, set);
}

// "Image" then digits then ".bmp": a file that claims a level.
bool looksLikeStimulusImage(std::string_view name) {
    constexpr std::string_view prefix = "Image";
    constexpr std::string_view suffix = ".bmp";
    // The length must exceed 9, the prefix and suffix together, so at least one character lies
    // between them: "Image.bmp" is refused. It also keeps the subtraction below from wrapping
    // round.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix)) {
        return false;
    }
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // "Image07.bmp" passes, while "Image05 copy.bmp" does not and is ignored by the check.
    return digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// Compares whole names, so the padding counts: "Image5.bmp" and "Image005.bmp" look like stimulus
// images but are not names of the set, and checkSet reports them as strays.
bool isSetFileName(std::string_view name) {
    for (const int level : stimuli::kSetLevels) {
        if (name == stimuli::fileName(level)) {
            return true;
        }
    }
    return false;
}

void printTable(const std::array<const stimuli::Image*, stimuli::kSetSize>& byLevel) {
    std::printf("%-9s %5s %6s %9s %10s %9s %20s %14s %24s\n", "Holder", "Level", "Weight",
                "Mean red", "Mean green", "Mean blue", "Red and blue for 0", "Green for 255",
                "Green above red and blue");
    for (std::size_t i = 0; i < stimuli::kSetSize; ++i) {
        // An image that could not be read has no row; the others are still shown.
        if (byLevel[i] == nullptr) {
            continue;
        }
        const int level = stimuli::kSetLevels[i];
        const auto curves = *stimuli::mixCurves(level);
        const stimuli::Figures f = stimuli::measure(byLevel[i]->view());
        // substr(5) drops "Image", leaving the level as the file name spells it, such as "05". The
        // two curve entries show the ends of the mix: at level 0 everything is magenta, so red and
        // blue give 255 for 0 and green gives 0 for 255; at level 100 they are 0 and 255.
        std::printf("%-9s %5s %6.2f %9.2f %10.2f %9.2f %20d %14d %22.2f %%\n",
                    stimuli::holderName(level).c_str(),
                    stimuli::holderName(level).substr(5).c_str(), level / 100.0, f.meanRed,
                    f.meanGreen, f.meanBlue, curves.redBlue[0], curves.green[255],
                    f.greenAbovePercent);
    }
    if (const stimuli::Image* reference = byLevel[stimuli::kSetSize - 1]) {
        const stimuli::Figures f = stimuli::measure(reference->view());
        std::printf("\nReference image: %.2f %% pure white, green at least red and blue in %.2f %%,"
                    "\n  %d all-white rows at the bottom (the bottom nine all white: %s)\n",
                    f.whitePercent, f.greenAtLeastPercent, f.whiteRowsAtBottom,
                    f.whiteRowsAtBottom >= 9 ? "yes" : "no");
    }
}

// Collects every problem before giving a verdict, so one run shows all that has to be put right.
// The table goes to standard output and the problems to standard error, and one problem is enough
// for exit status 1.
int checkSet(const fs::path& dir) {
    std::error_code error;
    if (!fs::is_directory(dir, error)) {
        return fail("\"" + dir.string() + "\" is not a directory");
    }
    std::vector<std::string> violations;
    // `images` owns the pictures and `byLevel` points into it. Both are arrays of fixed size, so
    // filling later entries does not move earlier ones, and an entry left null means there is no
    // picture for that level.
    std::array<std::optional<stimuli::Image>, stimuli::kSetSize> images;
    std::array<const stimuli::Image*, stimuli::kSetSize> byLevel{};
    for (std::size_t i = 0; i < stimuli::kSetSize; ++i) {
        const fs::path path = dir / stimuli::fileName(stimuli::kSetLevels[i]);
        // Tested before reading so that an absent file is called missing rather than unreadable.
        // An absent reference is reported a second time by stimuli::checkSet, which can then
        // compare nothing.
        if (!fs::exists(path, error)) {
            violations.push_back(path.string() + ": missing");
            continue;
        }
        auto image = stimuli::readBitmapPath(path);
        if (!image) {
            violations.push_back(image.error());
            continue;
        }
        images[i] = std::move(image).value();
        // Points at the stored copy, not at the local result, which ends with this pass of the
        // loop.
        byLevel[i] = &*images[i];
    }
    // A stray level among the files means the directory does not hold exactly one set.
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        if (looksLikeStimulusImage(name) && !isSetFileName(name)) {
            violations.push_back(entry.path().string() + ": not one of the set's fourteen levels");
        }
    }
    // A violation carries only its level, so the file's path is put back in front of the message.
    for (const stimuli::Violation& v : stimuli::checkSet(byLevel)) {
        violations.push_back((dir / stimuli::fileName(v.stimulusLevel)).string() + ": " +
                             v.message);
    }

    printTable(byLevel);
    for (const std::string& v : violations) {
        std::fprintf(stderr, "tintmeter-stimuli: %s\n", v.c_str());
    }
    if (!violations.empty()) {
        std::fprintf(stderr, "tintmeter-stimuli: %s is not a valid stimulus set: %zu problem(s)\n",
                     dir.string().c_str(), violations.size());
        return 1;
    }
    std::printf("\n%s holds a valid stimulus set\n", dir.string().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // The number of arguments is tested first, so args[0] is not read from an empty list. Surplus
    // arguments match no command and lead to the usage text.
    if (args.size() == 2 && args[0] == "export") {
        return exportSet(fs::path(args[1]));
    }
    if (args.size() == 2 && args[0] == "check") {
        return checkSet(fs::path(args[1]));
    }
    if (args.size() == 3 && args[0] == "make") {
        return makeSet(fs::path(args[1]), fs::path(args[2]));
    }
    // fputs needs a terminating zero, which a string_view does not promise; kUsage has one because
    // it views a whole string literal.
    std::fputs(kUsage.data(), stderr);
    return 2;
}
