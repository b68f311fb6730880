# The threshold tool's reading, fit, bootstrap, report and plot, as one library for every build
# that fits: the command's (threshold/CMakeLists.txt) and the browser's threshold page (web/),
# so a file added here is added once. No Qt. Links tintmeter_warnings, which the including
# project defines.
add_library(tintmeter_threshold STATIC
    ${CMAKE_CURRENT_LIST_DIR}/analysis.cpp
    ${CMAKE_CURRENT_LIST_DIR}/answers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bootstrap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/group.cpp
    ${CMAKE_CURRENT_LIST_DIR}/jspsych_csv.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mixed.cpp
    ${CMAKE_CURRENT_LIST_DIR}/observers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/options.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/psychometric.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run.cpp)
target_include_directories(tintmeter_threshold PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
# Boost.Math, Eigen and LBFGS++ for the group's numerics (cmake/HeaderLibraries.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/HeaderLibraries.cmake)
tintmeter_use_header_libraries(tintmeter_threshold)
target_link_libraries(tintmeter_threshold PRIVATE tintmeter_warnings)
# Threads for fitting observers side by side (in the C library itself on Debian 12 and 13). The
# page fits on one thread: a WebAssembly module with threads would need cross-origin isolation,
# which a page opened from disk does not have.
if(NOT EMSCRIPTEN)
    find_package(Threads)
    target_link_libraries(tintmeter_threshold PRIVATE
        $<$<TARGET_EXISTS:Threads::Threads>:Threads::Threads>)
endif()
