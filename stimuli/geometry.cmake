# The stimulus set's size. Read by stimuli/CMakeLists.txt and by the browser build (web/), which
# both make stimuli/set_geometry.h from it.
set(stimuli_side 857)       # pixels across and down
set(stimuli_image_count 14) # the thirteen test levels, then the reference
# A row of three bytes a pixel, padded to whole 4-byte words as a bitmap file's rows are.
math(EXPR stimuli_row_bytes "(${stimuli_side} * 3 + 3) / 4 * 4")

function(tintmeter_configure_set_geometry header)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/set_geometry.h.in ${header} @ONLY)
endfunction()
