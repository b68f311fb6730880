# The threshold tool's reading, fit, bootstrap, report and plot, as one library for every build
# that fits: the command's (threshold/CMakeLists.txt) and the browser's threshold page (web/),
# so a file added here is added once. No Qt. Links tintmeter_warnings, which the including
# project defines.
add_library(tintmeter_threshold STATIC
    ${CMAKE_CURRENT_LIST_DIR}/analysis.cpp
    ${CMAKE_CURRENT_LIST_DIR}/answers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/bootstrap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/options.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/psychometric.cpp)
target_include_directories(tintmeter_threshold PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(tintmeter_threshold PRIVATE tintmeter_warnings)
