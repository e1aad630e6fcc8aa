# The MSI package of this tree's architecture, velnara-VERSION-x86.msi (the
# 32-bit tree) or velnara-VERSION-x64.msi (the 64-bit tree), for deployment
# tools: built with wixl from the tree's installer stage (velnara.wxs and
# the stage's program-files.wxs), signed as the EXE installer is; and its
# tests. Included by packaging/windows/CMakeLists.txt, which defines
# _stage, velnara_sign() and VELNARA_LINUX_BIN_DIR.
find_program(WIXL wixl REQUIRED)          # msitools
find_program(MSIBUILD msibuild REQUIRED)  # msitools

# Windows Installer knows every version and both architectures of Velnara
# by this code: it never changes.
set(VELNARA_MSI_UPGRADE_CODE 7DFBF2D0-8EF7-4E2B-806B-7C70B4E09582)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(_msi_arch x86)
else()
  set(_msi_arch x64)
endif()

# A package of this stage as VERSION: its product code is made from the
# version and the architecture, so that each version has its own and a
# rebuild of the same version keeps it. The components whose key is a
# registry value get fixed codes by architecture (64-bit components are not
# 32-bit ones).
function(velnara_msi output version)
  string(UUID product_code NAMESPACE ${VELNARA_MSI_UPGRADE_CODE} NAME "product ${version} ${_msi_arch}" TYPE SHA1 UPPER)
  string(UUID start_menu NAMESPACE ${VELNARA_MSI_UPGRADE_CODE} NAME "start menu ${_msi_arch}" TYPE SHA1 UPPER)
  string(UUID company_folder NAMESPACE ${VELNARA_MSI_UPGRADE_CODE} NAME "company folder ${_msi_arch}" TYPE SHA1 UPPER)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/make-msi ${output} ${_stage} ${_msi_arch} ${version} ${product_code}
            ${CMAKE_CURRENT_SOURCE_DIR}/velnara.wxs
            -D UpgradeCode=${VELNARA_MSI_UPGRADE_CODE} -D StartMenuGuid=${start_menu}
            -D CompanyFolderGuid=${company_folder} -D Product=${VELNARA_PRODUCT_NAME} -D Company=${VELNARA_COMPANY}
            -D Site=${VELNARA_SITE_URL}
    DEPENDS ${_stage}/uninstall-files.nsh ${CMAKE_CURRENT_SOURCE_DIR}/velnara.wxs ${CMAKE_CURRENT_SOURCE_DIR}/make-msi
    COMMENT "Building the package ${output} (${version}, ${_msi_arch})"
    VERBATIM)
endfunction()

velnara_publisher_require_key("the package velnara-${PROJECT_VERSION}-${_msi_arch}.msi")
set(VELNARA_MSI ${CMAKE_BINARY_DIR}/velnara-${PROJECT_VERSION}-${_msi_arch}.msi)
set(_unsigned_msi ${CMAKE_BINARY_DIR}/unsigned-velnara-${PROJECT_VERSION}-${_msi_arch}.msi)
velnara_msi(${_unsigned_msi} ${PROJECT_VERSION})
velnara_sign(${_unsigned_msi} ${VELNARA_MSI} "the package velnara-${PROJECT_VERSION}-${_msi_arch}.msi")
add_custom_target(msi ALL DEPENDS ${VELNARA_MSI})

if(NOT VELNARA_BUILD_TESTS)
  return()
endif()
# The version before this one, as an upgrade test's starting point: the
# same programs, packaged as the previous minor version (1.09 -> 1.08).
math(EXPR _previous_minor "${PROJECT_VERSION_MINOR} - 1")
if(_previous_minor LESS 0)
  message(FATAL_ERROR "no previous minor version of ${PROJECT_VERSION} to test an upgrade from")
elseif(_previous_minor LESS 10)
  set(_previous_minor 0${_previous_minor})  # minors are written with two digits
endif()
set(_previous_version ${PROJECT_VERSION_MAJOR}.${_previous_minor})
set(_previous_msi ${CMAKE_CURRENT_BINARY_DIR}/previous/velnara-${_previous_version}-${_msi_arch}.msi)
velnara_msi(${_previous_msi} ${_previous_version})
add_custom_target(msi-previous ALL DEPENDS ${_previous_msi})

set(_msi_tests
    install Msi.${_msi_arch}.InstallsSilentlyRunsTheDemoAgainChangesNothingAndRemovesAllButTheSettings
    upgrade Msi.${_msi_arch}.UpgradesInPlaceKeepingTheSettingsAndRefusesADowngrade)
if(_msi_arch STREQUAL x64)
  # The 64-bit tree builds the EXE installer (packaging/windows/CMakeLists.txt).
  list(APPEND _msi_tests installers Msi.TheTwoInstallersRefuseToManageTheSameInstall)
endif()
while(_msi_tests)
  list(POP_FRONT _msi_tests _case _name)
  add_test(NAME ${_name}
           COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/msi-test ${_case} ${VELNARA_MSI} ${_previous_msi} ${_msi_arch}
                   ${VELNARA_LINUX_BIN_DIR} ${CMAKE_BINARY_DIR}/velna-setup-${PROJECT_VERSION}.exe)
  set_tests_properties(${_name} PROPERTIES TIMEOUT 600)
endwhile()
add_test(NAME Msi.${_msi_arch}.SignedByThePublisher
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check-signature ${VELNARA_MSI} ${VELNARA_PUBLISHER_CERT_FILE}
                 ${CMAKE_BINARY_DIR}/src/generated/product/PublisherPin.h ${VELNARA_PRODUCT_NAME} ${VELNARA_SITE_URL})
add_test(NAME Msi.${_msi_arch}.TablesHoldTheCodesAndThePerMachineScope
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check-msi ${VELNARA_MSI} ${_previous_msi} ${_msi_arch}
                 ${VELNARA_MSI_UPGRADE_CODE} ${PROJECT_VERSION})
