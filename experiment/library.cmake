# The rules of the experiment, as one library for every build that runs them: the desktop's
# (experiment/CMakeLists.txt) and the browser's (web/), so a file added here is added once.
# Deliberately free of Qt: everything here is tested without a window, through a recording
# stand-in for the form. Links tintmeter_warnings, which the including project defines.
add_library(tintmeter_experiment STATIC
    ${CMAKE_CURRENT_LIST_DIR}/levels.cpp
    ${CMAKE_CURRENT_LIST_DIR}/random.cpp
    ${CMAKE_CURRENT_LIST_DIR}/run_order.cpp
    ${CMAKE_CURRENT_LIST_DIR}/trial_procedure.cpp)
target_include_directories(tintmeter_experiment PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(tintmeter_experiment PRIVATE tintmeter_warnings)
