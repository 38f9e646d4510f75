# Layers the build enforces.
#
# Every library of the engine and the game is a layer: it names the layers it
# uses, links them, and compiles against an include root of its own. That root
# (build/layers/<target>/) holds one link per folder the layer may see (its own
# and every layer beneath it) and nothing else, so `#include "ads/X.h"` written
# in a folder below ads/ does not resolve: the compiler stops at that line with
# "No such file or directory". Our headers are included by folder
# ("checkout/BtnController.h"), never by relative path, so the root is the only
# way in.

# Fills `root` with one link per folder, dropping links left by an earlier run.
function(minimart_fill_root root)
  file(GLOB stale LIST_DIRECTORIES true ${root}/*)
  if(stale)
    file(REMOVE ${stale})  # links only: the folders they point at stay
  endif()
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS ARGN)
    get_filename_component(name ${folder} NAME)
    file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
  endforeach()
endfunction()

# The folders a layer may include from: its own and those of every layer under it.
function(minimart_layer_folders out layer)
  get_property(sees GLOBAL PROPERTY MINIMART_LAYER_SEES_${layer})
  set(folders)
  foreach(seen IN LISTS sees)
    get_property(folder GLOBAL PROPERTY MINIMART_LAYER_FOLDER_${seen})
    list(APPEND folders ${folder})
  endforeach()
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# minimart_layer(<target> [<layer used>...]), called in the layer's folder.
function(minimart_layer target)
  set(sees ${target})
  foreach(used IN LISTS ARGN)
    get_property(below GLOBAL PROPERTY MINIMART_LAYER_SEES_${used})
    if(NOT below)
      message(FATAL_ERROR "layer ${target} uses ${used}, which is not a layer declared before it")
    endif()
    list(APPEND sees ${below})
  endforeach()
  list(REMOVE_DUPLICATES sees)
  set_property(GLOBAL PROPERTY MINIMART_LAYER_SEES_${target} ${sees})
  set_property(GLOBAL PROPERTY MINIMART_LAYER_FOLDER_${target} ${CMAKE_CURRENT_SOURCE_DIR})

  minimart_layer_folders(folders ${target})
  minimart_fill_root(${PROJECT_BINARY_DIR}/layers/${target} ${folders})
  target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/layers/${target})
  target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()

# minimart_test_root(<target> <layer>): a test or benchmark that sees <layer>,
# what lies beneath it, and the tests' own folder (fixtures shared by suites).
function(minimart_test_root target layer)
  minimart_layer_folders(folders ${layer})
  minimart_fill_root(${PROJECT_BINARY_DIR}/layers/${target} ${folders} ${PROJECT_SOURCE_DIR}/tests)
  target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/layers/${target})
  target_link_libraries(${target} PRIVATE ${layer})
endfunction()
