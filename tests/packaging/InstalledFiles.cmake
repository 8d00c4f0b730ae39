# One check of what packaging_install put in PREFIX, chosen by CHECK:
#   desktop-entry  desktop-file-validate accepts share/applications/rigmora.desktop;
#   mime-type      update-mime-database reads share/mime/packages/rigmora.xml into a copy and
#                  maps "*.smd" to model/x-half-life-smd;
#   smd-tool       the installed rigmora-smd reads the installed examples with their textures.
# A check whose desktop tool is missing prints "SKIPPED:" and the package that provides it.
# cmake -DPREFIX=<folder> -DCHECK=<name> -P InstalledFiles.cmake
cmake_minimum_required(VERSION 3.25)
get_filename_component(PREFIX "${PREFIX}" ABSOLUTE)

# Runs a command; fails with its output unless it exits with 0. The output is left in run_output.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${command} failed (${result}):\n${output}")
  endif()
  set(run_output "${output}" PARENT_SCOPE)
endfunction()

# Sets variable to the tool's path; without the tool it reports the check skipped and ends the
# script (a macro, so its return() leaves the check that called it).
macro(require_tool variable program package)
  find_program(${variable} ${program})
  if(NOT ${variable})
    message("SKIPPED: ${program} is not installed (Debian package ${package})")
    return()
  endif()
endmacro()

if(CHECK STREQUAL "desktop-entry")
  require_tool(validate desktop-file-validate desktop-file-utils)
  run("${validate}" "${PREFIX}/share/applications/rigmora.desktop")
  # The tool exits with 0 on hints too; only a clean entry passes.
  if(NOT run_output STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate reports:\n${run_output}")
  endif()
elseif(CHECK STREQUAL "mime-type")
  require_tool(update update-mime-database shared-mime-info)
  # The database is built beside the installed tree, so the tree stays as installed.
  set(data "${PREFIX} data")
  set(database "${data}/mime")
  file(REMOVE_RECURSE "${data}")
  file(COPY "${PREFIX}/share/mime/packages" DESTINATION "${database}")
  # On the search path, so the tool has nothing to warn about but the package itself.
  run("${CMAKE_COMMAND}" -E env "XDG_DATA_HOME=${data}" "${update}" "${database}")
  if(NOT run_output STREQUAL "")
    message(FATAL_ERROR "update-mime-database reports:\n${run_output}")
  endif()
  file(STRINGS "${database}/globs2" globs REGEX "x-half-life-smd")
  if(NOT globs STREQUAL "60:model/x-half-life-smd:*.smd")
    message(FATAL_ERROR "globs2 maps SMD files as \"${globs}\"")
  endif()
  if(NOT EXISTS "${database}/model/x-half-life-smd.xml")
    message(FATAL_ERROR "the database has no entry model/x-half-life-smd")
  endif()
elseif(CHECK STREQUAL "smd-tool")
  set(examples "${PREFIX}/share/rigmora/examples")
  execute_process(COMMAND "${PREFIX}/bin/rigmora-smd" --textures info
                          humanoid.smd walk.smd idle.smd
                  WORKING_DIRECTORY "${examples}" RESULT_VARIABLE result
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(CONCAT animations [=["animations":[{"name":"humanoid","start":0,"end":0},]=]
         [=[{"name":"walk","start":1,"end":30},{"name":"idle","start":31,"end":50}]]=])
  string(FIND "${output}" "${animations}" at)
  if(NOT result EQUAL 0 OR at EQUAL -1 OR NOT output MATCHES [=["bones":22,]=])
    message(FATAL_ERROR "rigmora-smd info on the installed examples (${result}):\n"
                        "${output}${errors}")
  endif()
else()
  message(FATAL_ERROR "unknown CHECK \"${CHECK}\"")
endif()
