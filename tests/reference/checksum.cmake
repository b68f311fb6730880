# cmake -DFILE=PATH -DSHA256=HEX -P checksum.cmake: fails unless FILE has that SHA-256.
file(SHA256 "${FILE}" actual)
if(NOT actual STREQUAL SHA256)
    message(FATAL_ERROR "${FILE}: SHA-256 ${actual}, expected ${SHA256}")
endif()
message(STATUS "${FILE}: SHA-256 ${actual}")
