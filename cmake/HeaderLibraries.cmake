# The threshold tool's numerics come from header-only libraries: Boost.Math (libboost-dev) for its
# special functions and one-dimensional searches, Eigen (libeigen3-dev) for the mixed model's
# small matrices and derivatives, LBFGS++ (liblbfgspp-dev) for its bounded quasi-Newton search.
# Being headers, they go into every build, native or cross (MinGW, emscripten), from the build
# machine, through a directory that holds nothing but them: the rest of /usr/include is the build
# machine's own C library, which a cross build must not see.
function(tintmeter_use_header_libraries target)
    set(headers ${CMAKE_BINARY_DIR}/header_libraries)
    file(MAKE_DIRECTORY ${headers})
    foreach(wanted "boost/math/tools/minima.hpp;boost;libboost-dev"
                   "eigen3/Eigen/Dense;eigen3;libeigen3-dev"
                   "LBFGSB.h;LBFGSB.h;liblbfgspp-dev"
                   "LBFGS.h;LBFGS.h;liblbfgspp-dev"
                   "LBFGSpp/Param.h;LBFGSpp;liblbfgspp-dev")
        list(GET wanted 0 probe)
        list(GET wanted 1 entry)
        list(GET wanted 2 package)
        string(MAKE_C_IDENTIFIER "TINTMETER_HEADERS_${entry}" variable)
        find_path(${variable} ${probe} PATHS /usr/include /usr/local/include
            NO_CMAKE_FIND_ROOT_PATH)
        if(NOT ${variable})
            message(FATAL_ERROR "No ${probe} here: install ${package} (scripts/deps.sh)")
        endif()
        file(CREATE_LINK ${${variable}}/${entry} ${headers}/${entry} SYMBOLIC)
    endforeach()
    target_include_directories(${target} SYSTEM PRIVATE ${headers} ${headers}/eigen3)
endfunction()
