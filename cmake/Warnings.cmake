# Every target of ours gets the same warning set through this interface library, so a
# third-party target (GoogleTest, Qt's generated code) is never held to it. Whether a warning
# stops the build is TINTMETER_WERROR; the including build chooses its default by setting
# tintmeter_werror_default first.
if(NOT DEFINED tintmeter_werror_default)
    message(FATAL_ERROR "Set tintmeter_werror_default before including Warnings.cmake")
endif()
option(TINTMETER_WERROR "Treat compiler warnings as errors" ${tintmeter_werror_default})

add_library(tintmeter_warnings INTERFACE)
target_compile_options(tintmeter_warnings INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic>
    $<$<AND:$<CXX_COMPILER_ID:GNU,Clang>,$<BOOL:${TINTMETER_WERROR}>>:-Werror>)
