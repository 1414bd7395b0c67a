# Fails when a source of the engine or of the window logic includes anything it
# must not see: patch/ takes the standard library and itself only; app/ takes
# the standard library, the engine, itself, platform/services.h and the neutral
# platform/path_join.h. A toolkit or system header there (<QWidget>,
# <windows.h>, <unistd.h>) would tie the shared code to one backend.
#
#   cmake -DSOURCE_DIR=<repository> -P tests/layering.cmake

# Standard C++ headers are lower-case words without a dot or a folder.
set(standard_header "^[a-z_]+$")

set(failures "")
function(check folder allowed_own)
  file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS includes)
      set(bad "")
      if(line MATCHES "<([^>]*)>")
        set(header "${CMAKE_MATCH_1}")
        if(NOT header MATCHES "${standard_header}")
          set(bad "${header}")
        endif()
      elseif(line MATCHES "\"([^\"]*)\"")
        set(header "${CMAKE_MATCH_1}")
        if(NOT header MATCHES "${allowed_own}")
          set(bad "${header}")
        endif()
      else()
        set(bad "${line}")
      endif()
      if(bad)
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
        list(APPEND failures "${name} includes ${bad}")
        set(failures "${failures}" PARENT_SCOPE)
      endif()
    endforeach()
  endforeach()
endfunction()

check(patch "^patch/[a-z_]+\\.h$")
check(app "^(app/[a-z_]+\\.h|patch/[a-z_]+\\.h|platform/services\\.h|platform/path_join\\.h)$")

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Headers outside the layer's reach:\n  ${text}")
endif()
message(STATUS "patch/ and app/ include only what they may")
