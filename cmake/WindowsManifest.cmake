# velnara_windows_manifest(TARGET)
#   gives a Windows program its application manifest
#   (packaging/windows/program.manifest.in) as resource 1 of type 24
#   (RT_MANIFEST), the one Windows reads when it starts the program.
set(VELNARA_MANIFEST_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/../packaging/windows/program.manifest.in)
function(velnara_windows_manifest target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/manifest/${target})
  set(VELNARA_MANIFEST_PROGRAM ${target}.exe)
  configure_file(${VELNARA_MANIFEST_TEMPLATE} ${dir}/${target}.manifest @ONLY)
  file(CONFIGURE OUTPUT ${dir}/manifest.rc CONTENT "1 24 \"${dir}/${target}.manifest\"\n")
  set_source_files_properties(${dir}/manifest.rc PROPERTIES OBJECT_DEPENDS ${dir}/${target}.manifest)
  target_sources(${target} PRIVATE ${dir}/manifest.rc)
endfunction()
