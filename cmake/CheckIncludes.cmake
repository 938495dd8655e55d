cmake_minimum_required(VERSION 3.25)
# Fails when a source file under SRC includes a project header from a folder
# its own folder may not include, or when engine code includes a Qt header.
#
# The allowed arrows are read from the block between the markers
# "<!-- include-arrows -->" and "<!-- /include-arrows -->" in ARCH (the
# architecture document), one line per folder: "folder -> other other ...".
# A folder always includes itself. A widgets/ subfolder may include its own
# folder, everything that folder may include, core/widgets, and the widgets/
# subfolders of the folders its folder may include.
file(READ ${ARCH} arch)
string(FIND "${arch}" "<!-- include-arrows -->" begin)
string(FIND "${arch}" "<!-- /include-arrows -->" end)
if(begin EQUAL -1 OR end EQUAL -1)
  message(FATAL_ERROR "${ARCH} has no include-arrows block")
endif()
math(EXPR length "${end} - ${begin}")
string(SUBSTRING "${arch}" ${begin} ${length} block)
string(REPLACE "\n" ";" lines "${block}")

set(folders)
foreach(line IN LISTS lines)
  if(line MATCHES "^ *([a-z0-9_/]+) *->(.*)$")
    set(folder ${CMAKE_MATCH_1})
    string(STRIP "${CMAKE_MATCH_2}" targets)
    separate_arguments(targets UNIX_COMMAND "${targets}")
    string(REPLACE "/" "_" var ${folder})
    set(allowed_${var} ${folder} ${targets})
    list(APPEND folders ${folder})
  endif()
endforeach()
if(NOT folders)
  message(FATAL_ERROR "the include-arrows block of ${ARCH} names no folder")
endif()

# Widgets folders: derived from their subsystem's arrows.
foreach(folder IN LISTS folders)
  string(REPLACE "/" "_" var ${folder})
  set(widgets ${folder} ${allowed_${var}} core/widgets ${folder}/widgets)
  foreach(target IN LISTS allowed_${var})
    list(APPEND widgets ${target}/widgets)
  endforeach()
  set(allowed_${var}_widgets ${widgets})
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/*.h ${SRC}/*.cpp ${SRC}/*.c)
set(violations)
foreach(source IN LISTS sources)
  get_filename_component(folder ${source} DIRECTORY)
  string(REPLACE "/" "_" var "${folder}")
  if(NOT DEFINED allowed_${var})
    list(APPEND violations "${source}: its folder '${folder}' has no line in the include arrows")
    continue()
  endif()
  file(STRINGS ${SRC}/${source} includes REGEX "^#include [\"<]")
  foreach(include IN LISTS includes)
    if(include MATCHES "^#include \"([^\"]+)/[^/\"]+\"")
      set(target ${CMAKE_MATCH_1})
      if(NOT target IN_LIST allowed_${var})
        list(APPEND violations "${source}: includes ${target}/, which ${folder}/ may not include")
      endif()
    elseif(include MATCHES "^#include <Q" AND NOT folder MATCHES "(^|/)widgets$")
      list(APPEND violations "${source}: Qt header outside a widgets/ folder: ${include}")
    endif()
  endforeach()
endforeach()

if(violations)
  string(REPLACE ";" "\n  " text "${violations}")
  message(FATAL_ERROR "include directions broken:\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} source files keep the include directions")
