# How the browser edition is built, for each of its faces (the experiment page, the threshold
# page, the jsPsych plugin): one function compiles C++ to a WebAssembly module and its loader,
# one makes a face of a module with web/make_face.py. Every module is carried the same way: its
# bytes in base64 beside its loader in the face's one file, handed to the loader, so nothing is
# fetched (Chromium fetches no .wasm from a file:// page, and a page's policy refuses even the
# data: URL an inlined module would fetch) and nothing is evaluated.

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(tintmeter_face_maker ${CMAKE_CURRENT_LIST_DIR}/make_face.py)

# tintmeter_wasm_module(TARGET EXPORT_NAME factory ENVIRONMENT web[,worker]
#     SOURCES files... LIBRARIES targets... EXPORTS c_functions... RUNTIME helpers...
#     [INCLUDES dirs...] [INITIAL_MEMORY bytes])
# A classic script defining the factory, and the module beside it (TARGET.wasm). No file
# system, no eval (DYNAMIC_EXECUTION=0): plain exported C functions through ccall.
function(tintmeter_wasm_module target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "EXPORT_NAME;ENVIRONMENT;INITIAL_MEMORY"
        "SOURCES;LIBRARIES;EXPORTS;RUNTIME;INCLUDES")
    add_executable(${target} ${arg_SOURCES})
    target_include_directories(${target} PRIVATE ${arg_INCLUDES})
    target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} tintmeter_warnings)
    list(TRANSFORM arg_EXPORTS PREPEND _)
    list(JOIN arg_EXPORTS "," exports)
    list(JOIN arg_RUNTIME "," runtime)
    set(memory)
    if(arg_INITIAL_MEMORY)
        set(memory -sINITIAL_MEMORY=${arg_INITIAL_MEMORY})
    endif()
    target_link_options(${target} PRIVATE
        -sMODULARIZE=1
        -sEXPORT_NAME=${arg_EXPORT_NAME}
        -sENVIRONMENT=${arg_ENVIRONMENT}
        -sFILESYSTEM=0
        -sDYNAMIC_EXECUTION=0
        -sALLOW_MEMORY_GROWTH=1
        ${memory}
        -sEXPORTED_FUNCTIONS=${exports}
        -sEXPORTED_RUNTIME_METHODS=${runtime})
    set_target_properties(${target} PROPERTIES SUFFIX .js)
endfunction()

# tintmeter_web_face(NAME OUTPUT file TEMPLATE file MODULE target VAR name
#     ARGS make_face.py-arguments... DEPENDS files...)
# The face OUTPUT, made by make_face.py from TEMPLATE with MODULE's bytes as VAR and its loader
# leading the first script of ARGS (whose files are named from the calling directory); built
# with everything (target NAME).
function(tintmeter_web_face name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUTPUT;TEMPLATE;MODULE;VAR" "ARGS;DEPENDS")
    get_filename_component(output_name ${arg_OUTPUT} NAME)
    add_custom_command(
        OUTPUT ${arg_OUTPUT}
        COMMAND Python3::Interpreter ${tintmeter_face_maker}
            --template ${arg_TEMPLATE} --output ${arg_OUTPUT}
            --engine ${arg_VAR} $<TARGET_FILE:${arg_MODULE}>
                $<TARGET_FILE_DIR:${arg_MODULE}>/${arg_MODULE}.wasm
            ${arg_ARGS}
        DEPENDS ${arg_MODULE} ${tintmeter_face_maker} ${arg_TEMPLATE} ${arg_DEPENDS}
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
        COMMENT "Making ${output_name}"
        VERBATIM)
    add_custom_target(${name} ALL DEPENDS ${arg_OUTPUT})
endfunction()

# tintmeter_plugin_package(NAME DIR package_dir SCRIPT built_classic_script SOURCE plugin_js)
# What the plugin's npm package says of itself, made from the plugin as built by
# plugin_package.mjs (run by Node, TINTMETER_NODE): its TypeScript declarations
# (DIR/dist/index.d.ts) and its README (DIR/README.md) with the Parameters and Data Generated
# tables, from the built plugin's info and the doc comments of its source; built with everything
# (target NAME).
set(tintmeter_package_maker ${CMAKE_CURRENT_LIST_DIR}/plugin_package.mjs)
set(tintmeter_package_templates ${CMAKE_CURRENT_LIST_DIR}/plugin_index.d.ts.in
    ${CMAKE_CURRENT_LIST_DIR}/plugin_readme.md.in)
function(tintmeter_plugin_package name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "DIR;SCRIPT;SOURCE" "")
    list(GET tintmeter_package_templates 0 types_template)
    list(GET tintmeter_package_templates 1 readme_template)
    add_custom_command(
        OUTPUT ${arg_DIR}/dist/index.d.ts ${arg_DIR}/README.md
        COMMAND ${TINTMETER_NODE} ${tintmeter_package_maker} --script ${arg_SCRIPT}
            --source ${arg_SOURCE} --types-template ${types_template}
            --readme-template ${readme_template} --out ${arg_DIR}
        DEPENDS ${tintmeter_package_maker} ${tintmeter_package_templates} ${arg_SCRIPT}
            ${arg_SOURCE}
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
        COMMENT "Declaring the plugin's package"
        VERBATIM)
    add_custom_target(${name} ALL DEPENDS ${arg_DIR}/dist/index.d.ts ${arg_DIR}/README.md)
endfunction()
