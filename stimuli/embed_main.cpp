// Build step: makes the stimulus set from the reference bitmap by the magenta mix and writes its
// pixel rows, the images of kSetLevels one after another, as the blob the assembler embeds.
#include "stimuli/embedded_set.h"
#include "stimuli/files.h"
#include "stimuli/stimulus_set.h"

#include <cstdio>
#include <string>

namespace {

namespace stimuli = tintmeter::stimuli;

int fail(const std::string& message) {
    std::fprintf(stderr, "tintmeter-embed-stimuli: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tintmeter-embed-stimuli REFERENCE.bmp OUTPUT.bin\n");
        return 2;
    }
    const std::string referencePath = argv[1];
    const auto reference = stimuli::readBitmapPath(referencePath);
    if (!reference) {
        return fail(reference.error());
    }
    const auto set = stimuli::makeSet(reference.value().view());
    if (!set) {
        return fail(referencePath + ": " + set.error());
    }
    stimuli::FileContent blob{argv[2], {}};
    for (const stimuli::Image& image : set.value()) {
        blob.bytes.insert(blob.bytes.end(), image.rows().begin(), image.rows().end());
    }
    stimuli::swapRedAndBlue(blob.bytes);
    if (const auto error = stimuli::writeFilesTogether({blob})) {
        return fail(error->message);
    }
    return 0;
}
