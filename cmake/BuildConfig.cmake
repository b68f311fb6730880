# The settings a build fixes in the program, as build_config.h in the build directory's include/
# (from build_config.h.in beside this file), for the desktop program and the browser edition
# alike; a target links tintmeter_build_config to include it. Include after Version.cmake.
set(TINTMETER_CAPTION "" CACHE STRING
    "Title of the experiment window; empty: the title its description marks for translation")

# The title goes into a C++ string literal as it is set.
string(REPLACE "\\" "\\\\" tintmeter_caption_escaped "${TINTMETER_CAPTION}")
string(REPLACE "\"" "\\\"" tintmeter_caption_escaped "${tintmeter_caption_escaped}")
string(REPLACE "\n" "\\n" tintmeter_caption_escaped "${tintmeter_caption_escaped}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_config.h.in
    ${PROJECT_BINARY_DIR}/include/build_config.h @ONLY)

add_library(tintmeter_build_config INTERFACE)
target_include_directories(tintmeter_build_config INTERFACE ${PROJECT_BINARY_DIR}/include)
