# Installs the build into a fresh PREFIX and checks that exactly the expected files arrive, the
# bitmap icons at the size their folder names. Fails when the programs (PROGRAMS, separated by
# "|") have not been built yet.
# cmake -DBUILD_DIR=<build> -DPREFIX=<folder> -DPROGRAMS=<a|b> -P InstallTree.cmake
cmake_minimum_required(VERSION 3.25)
get_filename_component(PREFIX "${PREFIX}" ABSOLUTE)

string(REPLACE "|" ";" programs "${PROGRAMS}")
foreach(program IN LISTS programs)
  if(NOT EXISTS "${program}")
    message(FATAL_ERROR "${program} is not built; build the whole project before running ctest")
  endif()
endforeach()

# Installing rewrites the build's install manifest; a user's own install keeps its record.
set(manifest "${BUILD_DIR}/install_manifest.txt")
set(saved_manifest "${PREFIX}.manifest")
file(REMOVE "${saved_manifest}")
if(EXISTS "${manifest}")
  file(COPY_FILE "${manifest}" "${saved_manifest}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXISTS "${saved_manifest}")
  file(RENAME "${saved_manifest}" "${manifest}")
else()
  file(REMOVE "${manifest}")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

set(expected
  bin/rigmora
  bin/rigmora-smd
  share/applications/rigmora.desktop
  share/doc/rigmora/index.html
  share/doc/rigmora/preview.png
  share/doc/rigmora/walkthrough.png
  share/icons/hicolor/128x128/apps/rigmora.png
  share/icons/hicolor/16x16/apps/rigmora.png
  share/icons/hicolor/256x256/apps/rigmora.png
  share/icons/hicolor/32x32/apps/rigmora.png
  share/icons/hicolor/48x48/apps/rigmora.png
  share/icons/hicolor/64x64/apps/rigmora.png
  share/icons/hicolor/scalable/apps/rigmora.svg
  share/mime/packages/rigmora.xml
  share/rigmora/examples/README.md
  share/rigmora/examples/clothes.bmp
  share/rigmora/examples/humanoid.smd
  share/rigmora/examples/idle.smd
  share/rigmora/examples/skin.bmp
  share/rigmora/examples/walk.smd
)
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
list(SORT expected)
set(missing ${expected})
list(REMOVE_ITEM missing ${installed})
set(unexpected ${installed})
list(REMOVE_ITEM unexpected ${expected})
if(missing OR unexpected)
  list(JOIN missing "\n  " missing)
  list(JOIN unexpected "\n  " unexpected)
  message(FATAL_ERROR "installed files differ\nmissing:\n  ${missing}\nunexpected:\n  ${unexpected}")
endif()

# find_program only accepts files the user may execute.
foreach(program rigmora rigmora-smd)
  find_program(found ${program} PATHS "${PREFIX}/bin" NO_DEFAULT_PATH NO_CACHE)
  if(NOT found)
    message(FATAL_ERROR "bin/${program} is installed without execute permission")
  endif()
  unset(found)
endforeach()

# A PNG starts with its 8-byte signature and the IHDR chunk, whose data opens with the width
# and the height as 4-byte big-endian numbers.
foreach(size_and_hex 16:00000010 32:00000020 48:00000030 64:00000040 128:00000080 256:00000100)
  string(REPLACE ":" ";" size_and_hex "${size_and_hex}")
  list(GET size_and_hex 0 size)
  list(GET size_and_hex 1 side)
  set(icon "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/rigmora.png")
  file(READ "${icon}" header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 16 dimensions)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT dimensions STREQUAL "${side}${side}")
    message(FATAL_ERROR "${icon} is not a ${size}x${size} PNG (header ${header})")
  endif()
endforeach()
message(STATUS "installed ${PREFIX}: ${installed}")
