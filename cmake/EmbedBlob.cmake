# Takes a file the build makes into a library as a read-only, 64-byte aligned symbol, through the
# assembler's .incbin: that costs nothing to build, where the same bytes written out as a C++
# array take minutes and gigabytes for the stimulus set's 31 MB.
#
#   tintmeter_embed_blob(TARGET <library> SYMBOL <name> FILE <blob> SIZE <bytes>)
#
# The whole file is taken and must be exactly SIZE bytes: a blob of the wrong size stops the
# build rather than shift what the program reads.
enable_language(ASM)

function(tintmeter_embed_blob)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;SYMBOL;FILE;SIZE" "")
    set(incbin "\"${arg_FILE}\"")
    set(symbol ${arg_SYMBOL})
    set(size ${arg_SIZE})
    set(source ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.S)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/embed_blob.S.in ${source} @ONLY)
    # The assembler cannot see that .incbin reads the blob; say so, or a new blob would leave
    # the old bytes in the program.
    set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS ${arg_FILE})
    target_sources(${arg_TARGET} PRIVATE ${source} ${arg_FILE})
endfunction()
