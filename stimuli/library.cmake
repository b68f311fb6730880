# The stimulus images' library, for every build that makes pictures: the desktop's
# (stimuli/CMakeLists.txt) and the browser's (web/), so a file added here is added once. No Qt
# anywhere in here. Links tintmeter_warnings, which the including project defines.

# The set's size, in one place (stimuli/geometry.cmake): the code reads it from a header made of
# these values (stimuli/set_geometry.h), and the build sizes the set it embeds by them.
include(${CMAKE_CURRENT_LIST_DIR}/geometry.cmake)
tintmeter_configure_set_geometry(${CMAKE_CURRENT_BINARY_DIR}/include/stimuli/set_geometry.h)
add_library(tintmeter_stimulus_geometry INTERFACE)
target_include_directories(tintmeter_stimulus_geometry INTERFACE
    ${CMAKE_CURRENT_BINARY_DIR}/include)

# The magenta mix, the stored bitmap form, the rules of a set and the picture reduced in linear
# light for small screens; shared by the build step that embeds the set, the stimulus tool, the
# tests and the browser's core.
add_library(tintmeter_stimuli STATIC
    ${CMAKE_CURRENT_LIST_DIR}/files.cpp
    ${CMAKE_CURRENT_LIST_DIR}/magenta_mix.cpp
    ${CMAKE_CURRENT_LIST_DIR}/reduce.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stimulus_set.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stored_form.cpp)
target_include_directories(tintmeter_stimuli PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(tintmeter_stimuli PUBLIC tintmeter_stimulus_geometry
    PRIVATE tintmeter_warnings)
