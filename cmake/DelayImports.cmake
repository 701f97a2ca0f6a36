# Delay-import libraries: a DLL linked through one is loaded at the first call
# into it instead of at process start. The program needs the common dialogs,
# the spooler and COM only once the user opens a dialog, prints or opens a
# shortcut, and loading them at start (the spooler looks for printers, COM
# brings the RPC runtime) cost a start about 20 ms.

# quillpad_delay_imports(<var> <lib>=<dll>...) sets <var> to the libraries to
# link instead of the listed import libraries: one delay-import library each,
# made at configure time with every function of the ordinary one, and the
# runtime's loader for them.
function(quillpad_delay_imports var)
    set(folder ${CMAKE_BINARY_DIR}/delay-imports)
    file(MAKE_DIRECTORY ${folder})
    set(libraries)
    foreach(pair IN LISTS ARGN)
        string(REPLACE "=" ";" parts ${pair})
        list(GET parts 0 name)
        list(GET parts 1 dll)
        find_library(QUILLPAD_IMPORT_LIB_${name} NAMES lib${name}.a REQUIRED)
        execute_process(COMMAND ${CMAKE_NM} ${QUILLPAD_IMPORT_LIB_${name}}
                        OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
        string(REGEX MATCHALL " I __imp_[^\r\n]+" imports "${symbols}")
        list(TRANSFORM imports REPLACE " I __imp_" "")
        list(REMOVE_DUPLICATES imports)
        list(JOIN imports "\n" exports)
        set(def ${folder}/${name}.def)
        file(WRITE ${def} "LIBRARY ${dll}\nEXPORTS\n${exports}\n")
        set(library ${folder}/lib${name}-delayed.a)
        execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${def} --dllname ${dll}
                                --output-delaylib ${library} COMMAND_ERROR_IS_FATAL ANY)
        list(APPEND libraries ${library})
    endforeach()
    list(APPEND libraries delayimp)
    set(${var} ${libraries} PARENT_SCOPE)
endfunction()
