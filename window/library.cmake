# The experiment window without a toolkit: its description, its layout at a display scale, its
# keyboard and what a session leaves to copy. One library for every face that shows the window:
# the desktop's (window/CMakeLists.txt, under app/) and the browser's (web/), so a file added
# here is added once. No Qt and no emscripten in here. Links tintmeter_warnings, which the
# including project defines, and needs the experiment's and the stimuli's libraries first.
add_library(tintmeter_window_rules STATIC
    ${CMAKE_CURRENT_LIST_DIR}/description.h
    ${CMAKE_CURRENT_LIST_DIR}/description_json.cpp
    ${CMAKE_CURRENT_LIST_DIR}/description_json.h
    ${CMAKE_CURRENT_LIST_DIR}/grid_shape.h
    ${CMAKE_CURRENT_LIST_DIR}/host_layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/host_layout.h
    ${CMAKE_CURRENT_LIST_DIR}/keys.cpp
    ${CMAKE_CURRENT_LIST_DIR}/keys.h
    ${CMAKE_CURRENT_LIST_DIR}/layout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layout.h
    ${CMAKE_CURRENT_LIST_DIR}/session.cpp
    ${CMAKE_CURRENT_LIST_DIR}/session.h)
target_include_directories(tintmeter_window_rules PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(tintmeter_window_rules
    PUBLIC tintmeter_experiment tintmeter_stimulus_geometry
    PRIVATE tintmeter_warnings)
