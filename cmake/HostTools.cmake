# The programs the build itself runs (the stimulus embedder, the icon decoder) must run on the
# build machine. Natively they are built here, and their places are written to
# tintmeter-host-tools.cmake in the build directory; cross-compiling, they are not built but
# taken from such a native build, named by TINTMETER_HOST_TOOLS.
set(TINTMETER_HOST_TOOL_NAMES tintmeter-embed-stimuli tintmeter-icon-pixels)

if(CMAKE_CROSSCOMPILING)
    set(TINTMETER_HOST_TOOLS "" CACHE PATH
        "Build directory of this project for the build machine, whose tools the cross build runs")
    set(host_tools_file "${TINTMETER_HOST_TOOLS}/tintmeter-host-tools.cmake")
    if(NOT EXISTS "${host_tools_file}")
        message(FATAL_ERROR "Cross-compiling needs the build-time tools built for this machine: "
            "build this project natively and pass its build directory as TINTMETER_HOST_TOOLS "
            "(no ${host_tools_file})")
    endif()
    include("${host_tools_file}")
endif()

# Sets VAR to the target to run for the build-time tool NAME: built here, or imported from the
# native build.
function(tintmeter_host_tool var name)
    if(CMAKE_CROSSCOMPILING)
        set(${var} host::${name} PARENT_SCOPE)
    else()
        set(${var} ${name} PARENT_SCOPE)
    endif()
endfunction()

# Called once every directory has added its targets.
function(tintmeter_export_host_tools)
    if(NOT CMAKE_CROSSCOMPILING)
        export(TARGETS ${TINTMETER_HOST_TOOL_NAMES} NAMESPACE host::
            FILE ${PROJECT_BINARY_DIR}/tintmeter-host-tools.cmake)
    endif()
endfunction()
