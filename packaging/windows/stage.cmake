# Lays out what the installer carries, from the Windows build:
#   STAGE/program/      the three programs, the logo, every DLL they load
#                       from the prefix and the Qt plugins, stripped, and
#                       Qt's French texts (translations/qtbase_fr.qm)
#   STAGE/demo/         the stand-in card library api_lec.dll
#   STAGE/velnara.ico   the installer's icon
#   STAGE/program-kib.txt      the size of program/ in KiB
#   STAGE/program-files.wxs    the MSI package's components for the same
#                              files, but the three programs (velnara.wxs
#                              names them itself)
#   STAGE/uninstall-files.nsh  the uninstaller's list of program files
#
#   cmake -DBIN_DIR=... -DSTAGE=... -DPREFIX=... -DICON=... -DDEPLOY=deploy-dlls.cmake
#         [-DOBJDUMP=...] [-DSTRIP=...] -P stage.cmake
cmake_minimum_required(VERSION 3.20)
foreach(var BIN_DIR STAGE PREFIX ICON DEPLOY)
  if(NOT ${var})
    message(FATAL_ERROR "stage.cmake: ${var} is needed")
  endif()
endforeach()
if(NOT OBJDUMP)
  set(OBJDUMP x86_64-w64-mingw32-objdump)
endif()
if(NOT STRIP)
  set(STRIP x86_64-w64-mingw32-strip)
endif()

set(programs velnara.exe velnara-run.exe velnara-setup.exe)
set(plugins platforms/qwindows,styles/qwindowsvistastyle)

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/program" "${STAGE}/demo")
foreach(file IN LISTS programs ITEMS velna.mvi)
  file(COPY "${BIN_DIR}/${file}" DESTINATION "${STAGE}/program")
endforeach()
file(COPY "${BIN_DIR}/translations/qtbase_fr.qm" DESTINATION "${STAGE}/program/translations")
file(COPY "${BIN_DIR}/api_lec.dll" DESTINATION "${STAGE}/demo")
file(COPY_FILE "${ICON}" "${STAGE}/velnara.ico")

# The card library is not looked for in the prefix: the program binds the
# workstation's own, and the demo's copy stays a component of its own.
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CMAKE_COMMAND} -DEXE=${STAGE}/program/${program} -DPREFIX=${PREFIX}
                          -DPLUGINS=${plugins} -DOBJDUMP=${OBJDUMP} -P ${DEPLOY}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "stage.cmake: laying out the DLLs of ${program} failed")
  endif()
endforeach()

# Debug information stays in the build (libstdc++ alone is 23 MiB unstripped).
file(GLOB_RECURSE binaries "${STAGE}/*.dll" "${STAGE}/*.exe")
foreach(binary IN LISTS binaries)
  execute_process(COMMAND ${STRIP} --strip-unneeded "${binary}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "stage.cmake: ${STRIP} failed on ${binary}")
  endif()
endforeach()

# The installed size, in KiB, for the installer's "space needed": it carries
# both builds and lays out one.
file(GLOB_RECURSE staged "${STAGE}/program/*")
set(bytes 0)
foreach(file IN LISTS staged)
  file(SIZE "${file}" size)
  math(EXPR bytes "${bytes} + ${size}")
endforeach()
math(EXPR kib "(${bytes} + 1023) / 1024")
file(WRITE "${STAGE}/program-kib.txt" "${kib}")

# The uninstaller removes these files by name, then the folders, deepest
# first, when they are empty.
file(GLOB_RECURSE files RELATIVE "${STAGE}/program" "${STAGE}/program/*")
list(SORT files)
set(lines "; Made by stage.cmake: the files of the program folder.\n")
set(dirs "")
foreach(file IN LISTS files)
  string(REPLACE "/" "\\" native "${file}")
  string(APPEND lines "Delete \"$INSTDIR\\${native}\"\n")
  get_filename_component(dir "${file}" DIRECTORY)
  if(dir AND NOT dir IN_LIST dirs)
    list(APPEND dirs "${dir}")
  endif()
endforeach()
list(SORT dirs)
list(REVERSE dirs)
foreach(dir IN LISTS dirs)
  string(REPLACE "/" "\\" native "${dir}")
  string(APPEND lines "RMDir \"$INSTDIR\\${native}\"\n")
endforeach()

# One component per file, each in its folder's element: Windows Installer
# then tracks and removes each file. Identifiers are made from the paths,
# so that a file keeps its component from one version to the next.
function(msi_id prefix path out)
  string(MAKE_C_IDENTIFIER "${path}" id)
  set(${out} "${prefix}${id}" PARENT_SCOPE)
endfunction()
set(main_programs ${programs})
set(wxs "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Made by stage.cmake: the program folder's files. -->\n")
string(APPEND wxs "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">\n  <Fragment>\n")
set(refs "")
foreach(dir IN ITEMS "" ${dirs})
  if(dir STREQUAL "")
    string(APPEND wxs "    <DirectoryRef Id=\"INSTALLDIR\">\n")
  elseif(dir MATCHES "/")
    message(FATAL_ERROR "stage.cmake: ${dir}: the MSI's components are laid out one folder deep")
  else()
    msi_id(d_ "${dir}" dir_id)
    get_filename_component(dir_name "${dir}" NAME)
    string(APPEND wxs "    <DirectoryRef Id=\"INSTALLDIR\">\n      <Directory Id=\"${dir_id}\" Name=\"${dir_name}\">\n")
  endif()
  foreach(file IN LISTS files)
    get_filename_component(file_dir "${file}" DIRECTORY)
    if(NOT file_dir STREQUAL dir OR file IN_LIST main_programs)
      continue()
    endif()
    msi_id(c_ "${file}" component)
    msi_id(f_ "${file}" file_id)
    string(APPEND wxs "      <Component Id=\"${component}\" Guid=\"*\" Win64=\"$(var.Win64)\">"
                      "<File Id=\"${file_id}\" Source=\"$(var.Stage)/program/${file}\" KeyPath=\"yes\"/></Component>\n")
    string(APPEND refs "      <ComponentRef Id=\"${component}\"/>\n")
  endforeach()
  if(dir STREQUAL "")
    string(APPEND wxs "    </DirectoryRef>\n")
  else()
    string(APPEND wxs "      </Directory>\n    </DirectoryRef>\n")
  endif()
endforeach()
string(APPEND wxs "    <ComponentGroup Id=\"ProgramFiles\">\n${refs}    </ComponentGroup>\n  </Fragment>\n</Wix>\n")
file(WRITE "${STAGE}/program-files.wxs" "${wxs}")

file(WRITE "${STAGE}/uninstall-files.nsh" "${lines}")
list(LENGTH files count)
message(STATUS "installer stage: ${count} program files in ${STAGE}/program")
