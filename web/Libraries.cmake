# The libraries of the browser build, compiled from the folders that
# tools/web.sh prepares from Debian's source packages (the compiler's own
# library ports download from the internet, which a build must not need).
set(MINIMART_SQLITE_SOURCE "" CACHE PATH "Folder holding sqlite3.c and sqlite3.h")
set(MINIMART_IMGUI_SOURCE "" CACHE PATH "Dear ImGui's source tree (imgui.cpp, backends/)")
set(MINIMART_SDL2_PREFIX "" CACHE PATH "SDL2 built for the browser and installed there")
set(MINIMART_GLM_INCLUDE /usr/include CACHE PATH "Folder holding glm/ (header-only)")

foreach(check IN ITEMS "MINIMART_SQLITE_SOURCE:sqlite3.c" "MINIMART_IMGUI_SOURCE:imgui.cpp"
                       "MINIMART_IMGUI_SOURCE:backends/imgui_impl_sdl.cpp"
                       "MINIMART_SDL2_PREFIX:lib/libSDL2.a" "MINIMART_GLM_INCLUDE:glm/glm.hpp")
  string(REPLACE ":" ";" parts "${check}")
  list(GET parts 0 var)
  list(GET parts 1 file)
  if(NOT EXISTS "${${var}}/${file}")
    message(FATAL_ERROR "${var} ('${${var}}') lacks ${file}; tools/web.sh prepares these folders")
  endif()
endforeach()

# Compiled for size: the game's logic takes microseconds a frame and the
# libraries' code runs rarely; the window front end, which draws every frame,
# is compiled for speed (frontend/CMakeLists.txt). Less to download.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")

# Exceptions are caught only in these functions (the same list when compiling
# and linking): catching everywhere costs size and speed, and elsewhere an
# error ends the game anyway, with its message on the page. The host's
# constructor catches a failed start-up copy of the progress and plays on.
set(MINIMART_WEB_CATCHING
    "-sEXCEPTION_CATCHING_ALLOWED=[minimart_open,minimart_frame,minimart_set_int,minimart_flush,minimart_export,minimart_import,minimart_damage,minimart_restore_backup,minimart_set_aside,minimart_refused_file,_ZN3app8GameHostC2ERKNS_11HostOptionsE]")
add_compile_options(${MINIMART_WEB_CATCHING})

# The compiler's C++ library may predate the standard <coroutine> header; a
# small header of our own gives the standard names then.
include(CheckIncludeFileCXX)
check_include_file_cxx(coroutine MINIMART_HAVE_COROUTINE_HEADER)
if(NOT MINIMART_HAVE_COROUTINE_HEADER)
  include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/web/include)
endif()

# GLM is headers only. Its folder is copied so that the system's include
# folder (with the desktop's C headers) never joins the browser build's path.
file(COPY ${MINIMART_GLM_INCLUDE}/glm DESTINATION ${CMAKE_BINARY_DIR}/glm-include)
add_library(glm::glm INTERFACE IMPORTED)
set_target_properties(glm::glm PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/glm-include)

# SQLite, one thread, no extensions. No WAL journal: it needs memory shared
# between processes, which the browser has not; every commit goes through the
# rollback journal instead, and the page copies the files to lasting storage.
add_library(minimart_sqlite STATIC ${MINIMART_SQLITE_SOURCE}/sqlite3.c)
target_include_directories(minimart_sqlite SYSTEM PUBLIC ${MINIMART_SQLITE_SOURCE})
# Nor the parts of SQL the store never asks for (JSON, UTF-16 text, tracing,
# authorisers, ...): less to download.
target_compile_definitions(minimart_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_OMIT_WAL SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DEPRECATED SQLITE_OMIT_SHARED_CACHE
  SQLITE_DQS=0 SQLITE_OMIT_JSON SQLITE_OMIT_UTF16 SQLITE_OMIT_COMPLETE SQLITE_OMIT_DECLTYPE
  SQLITE_OMIT_GET_TABLE SQLITE_OMIT_TCL_VARIABLE SQLITE_OMIT_PROGRESS_CALLBACK
  SQLITE_OMIT_AUTHORIZATION SQLITE_OMIT_TRACE SQLITE_UNTESTABLE)
target_compile_options(minimart_sqlite PRIVATE -w -Os)
# The name the desktop's pkg-config lookup gives, so platform/ links the same way.
add_library(PkgConfig::SQLITE3 ALIAS minimart_sqlite)

add_library(minimart_sdl2 INTERFACE IMPORTED)
set_target_properties(minimart_sdl2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${MINIMART_SDL2_PREFIX}/include;${MINIMART_SDL2_PREFIX}/include/SDL2"
  INTERFACE_LINK_LIBRARIES ${MINIMART_SDL2_PREFIX}/lib/libSDL2.a)

# Dear ImGui with its SDL2 and OpenGL ES 3 backends.
add_library(minimart_imgui STATIC
  ${MINIMART_IMGUI_SOURCE}/imgui.cpp
  ${MINIMART_IMGUI_SOURCE}/imgui_draw.cpp
  ${MINIMART_IMGUI_SOURCE}/imgui_tables.cpp
  ${MINIMART_IMGUI_SOURCE}/imgui_widgets.cpp
  ${MINIMART_IMGUI_SOURCE}/backends/imgui_impl_sdl.cpp
  ${MINIMART_IMGUI_SOURCE}/backends/imgui_impl_opengl3.cpp)
target_include_directories(minimart_imgui SYSTEM PUBLIC ${MINIMART_IMGUI_SOURCE}
                           ${MINIMART_IMGUI_SOURCE}/backends)
target_compile_definitions(minimart_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_compile_options(minimart_imgui PRIVATE -w)
target_link_libraries(minimart_imgui PUBLIC minimart_sdl2)
