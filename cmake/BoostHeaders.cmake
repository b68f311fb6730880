# Boost.Math is header-only, so every build, native or cross (MinGW, emscripten), takes the build
# machine's headers (libboost-dev), through a directory that holds nothing but them: the rest of
# /usr/include is the build machine's own C library, which a cross build must not see.
function(tintmeter_use_boost_headers target)
    find_path(TINTMETER_BOOST_ROOT boost/math/tools/minima.hpp
        PATHS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH)
    if(NOT TINTMETER_BOOST_ROOT)
        message(FATAL_ERROR "No Boost.Math headers here: install libboost-dev (scripts/deps.sh)")
    endif()
    set(headers ${CMAKE_BINARY_DIR}/boost_headers)
    file(MAKE_DIRECTORY ${headers})
    file(CREATE_LINK ${TINTMETER_BOOST_ROOT}/boost ${headers}/boost SYMBOLIC)
    target_include_directories(${target} SYSTEM PRIVATE ${headers})
endfunction()
