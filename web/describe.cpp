// Prints the window description as JSON (window::descriptionJson) for the build to put into the
// browser's faces: run once under Node when a face is made, so that every face knows the window
// before its core has started.
#include "build_config.h"
#include "window/description.h"
#include "window/description_json.h"

#include <cstdio>

int main() {
    // Ended by a line break: without a file system, the module hands standard output on a line
    // at a time, and a last line without one is never handed on.
    const std::string json = tintmeter::window::descriptionJson(
                                 tintmeter::window::windowCaption(tintmeter::kCaptionSetting)) +
                             '\n';
    return std::fwrite(json.data(), 1, json.size(), stdout) == json.size() ? 0 : 1;
}
