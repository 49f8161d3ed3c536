# rt_add_code_module(<target> SOURCES <files...> [OUTPUT_NAME <name>] [OUTPUT_DIR <dir>] [LIBRARIES <libs...>])
#
# Builds a code module: a shared object that the runtime's loader maps from memory, written as
# <OUTPUT_DIR>/<name>.mod (default: the application folder, the target's name). A MODULE library has
# no SONAME, so every load stays a separate image with its own statics; hidden visibility and
# -Bsymbolic keep the module's own symbols bound inside it, so two loaded modules never share one.
# rt_split_debug_info(<target>)
#
# Moves the target's debug information into <file>.debug beside it and links the two, so that what is
# shipped and mapped holds only the code; debuggers and symbolizers find the rest through the link.
# The sanitizer and fuzzing builds are never shipped and keep theirs inside, for their reports.
function(rt_split_debug_info target)
  if(NOT CMAKE_OBJCOPY OR SANITIZE OR FUZZ)
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-debug --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
            $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()

function(rt_add_code_module target)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME;OUTPUT_DIR" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "rt_add_code_module(${target}): no SOURCES")
  endif()
  if(NOT ARG_OUTPUT_NAME)
    set(ARG_OUTPUT_NAME ${target})
  endif()
  if(NOT ARG_OUTPUT_DIR)
    set(ARG_OUTPUT_DIR ${APP_DIR})
  endif()
  add_library(${target} MODULE ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE runtime ${ARG_LIBRARIES})
  set_target_properties(${target} PROPERTIES
    PREFIX "" SUFFIX ".mod" OUTPUT_NAME ${ARG_OUTPUT_NAME}
    LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIR}
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    NO_SONAME ON)
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic)
  rt_split_debug_info(${target})
  if(COMMAND project_warnings)
    project_warnings(${target})
  endif()
endfunction()
