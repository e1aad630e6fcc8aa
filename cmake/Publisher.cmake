# The publisher: the certificate whose key signs our installers and updates,
# and its pin, the SHA-256 of its public key (SubjectPublicKeyInfo, DER),
# which the program is built with and which a downloaded update must match
# before it is started.
#
#   VELNARA_PUBLISHER_CERT  the publisher's certificate (PEM); the environment
#                           variable of the same name when the cache has none
#   VELNARA_PUBLISHER_KEY   its private key (PEM, unencrypted), needed only
#                           to sign; the same fallback
#
# Without a certificate the build makes a throwaway one, with its key, in
# ${CMAKE_BINARY_DIR}/publisher/, once: it is kept by every later configure
# and made again only when it is gone. A program built with it trusts only
# updates signed with that throwaway key, so it is for tests only.
#
# Sets for the rest of the build:
#   VELNARA_PUBLISHER_CERT_FILE  the certificate in use
#   VELNARA_PUBLISHER_KEY_FILE   its key, empty when none was given
#   VELNARA_PUBLISHER_THROWAWAY  ON when the build made them
#   VELNARA_PUBLISHER_PIN        64 lowercase hexadecimal digits
#   VELNARA_PUBLISHER_SUBJECT    the certificate's subject, for messages
# and the functions velnara_publisher_header() and
# velnara_publisher_require_key() at the end.
#
# Expects VELNARA_PRODUCT_NAME and VELNARA_COMPANY (the throwaway's subject).

# The host's openssl: a cross build's prefix has an openssl.exe of its own.
find_program(VELNARA_OPENSSL openssl NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH)
if(NOT VELNARA_OPENSSL)
  message(FATAL_ERROR "The openssl command is needed to make or read the publisher's certificate "
                      "(Debian package openssl; scripts/install-deps installs it)")
endif()

set(VELNARA_PUBLISHER_CERT "" CACHE FILEPATH
    "Publisher's certificate (PEM) that signs the installers and that the program pins; empty: a throwaway one for tests")
set(VELNARA_PUBLISHER_KEY "" CACHE FILEPATH
    "Private key (PEM, unencrypted) of VELNARA_PUBLISHER_CERT, needed to sign")
# Taken from the environment into the cache, so that a later configure run
# by the build itself, in a shell without the variables, still signs with
# the same key instead of falling back to a throwaway one.
foreach(_what CERT KEY)
  if("${VELNARA_PUBLISHER_${_what}}" STREQUAL "" AND NOT "$ENV{VELNARA_PUBLISHER_${_what}}" STREQUAL "")
    set_property(CACHE VELNARA_PUBLISHER_${_what} PROPERTY VALUE "$ENV{VELNARA_PUBLISHER_${_what}}")
    set(VELNARA_PUBLISHER_${_what} "$ENV{VELNARA_PUBLISHER_${_what}}")
    message(STATUS "Publisher: VELNARA_PUBLISHER_${_what} taken from the environment")
  endif()
endforeach()

# Runs openssl with the arguments given; stops the configure with WHY and
# openssl's own words when it fails. The output is left in _velnara_openssl_out.
function(_velnara_openssl why)
  execute_process(COMMAND ${VELNARA_OPENSSL} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Publisher: ${why}:\n  openssl ${ARGN}\n${err}")
  endif()
  set(_velnara_openssl_out "${out}" PARENT_SCOPE)
endfunction()

# Makes the throwaway certificate and key at CERT and KEY, in a work folder
# next to them, moved into place only once both are whole.
function(_velnara_make_throwaway_publisher cert key)
  get_filename_component(dir ${cert} DIRECTORY)
  set(work ${dir}/making)
  file(REMOVE_RECURSE ${work})
  file(MAKE_DIRECTORY ${work})
  # Valid from yesterday, so that a clock a little behind ours still
  # accepts it, for ten years. openssl req cannot start a certificate in the
  # past; openssl ca can, given dates. string(TIMESTAMP) formats the time of
  # SOURCE_DATE_EPOCH when that is set: the one way CMake formats a time
  # other than now.
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  unset(ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP now "%s" UTC)
  math(EXPR start "${now} - 86400")
  math(EXPR end "${start} + 3652 * 86400")
  set(ENV{SOURCE_DATE_EPOCH} ${start})
  string(TIMESTAMP start_date "%Y%m%d%H%M%SZ" UTC)
  set(ENV{SOURCE_DATE_EPOCH} ${end})
  string(TIMESTAMP end_date "%Y%m%d%H%M%SZ" UTC)
  if(saved_epoch STREQUAL "")
    unset(ENV{SOURCE_DATE_EPOCH})
  else()
    set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
  endif()

  file(WRITE ${work}/openssl.cnf [=[
[ca]
default_ca = publisher
[publisher]
database = index.txt
new_certs_dir = .
serial = serial.txt
default_md = sha256
policy = as_requested
unique_subject = no
x509_extensions = code_signing
[as_requested]
commonName = supplied
organizationName = optional
[code_signing]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
[req]
distinguished_name = request_subject
[request_subject]
]=])
  file(WRITE ${work}/index.txt "")
  # UTF-8 subject (-utf8): the default would read the bytes as Latin-1.
  set(subject "/CN=${VELNARA_PRODUCT_NAME} (éditeur de test)/O=${VELNARA_COMPANY}")
  _velnara_openssl("making the throwaway key"
    genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:3072 -out ${work}/key.pem)
  _velnara_openssl("making the throwaway certificate's request"
    req -new -utf8 -config ${work}/openssl.cnf -key ${work}/key.pem -subj ${subject} -out ${work}/request.pem)
  execute_process(COMMAND ${VELNARA_OPENSSL} ca -batch -selfsign -utf8 -notext -rand_serial
                          -config openssl.cnf -keyfile key.pem -in request.pem
                          -startdate ${start_date} -enddate ${end_date} -out cert.pem
                  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Publisher: signing the throwaway certificate failed:\n${out}")
  endif()
  file(CHMOD ${work}/key.pem PERMISSIONS OWNER_READ OWNER_WRITE)
  file(RENAME ${work}/key.pem ${key})
  file(RENAME ${work}/cert.pem ${cert})
  file(REMOVE_RECURSE ${work})
endfunction()

# Sets VELNARA_PUBLISHER_<WHAT>_FILE to the file the setting
# VELNARA_PUBLISHER_<WHAT> names, relative to the source tree; stops the
# configure when it names no file.
function(_velnara_given_publisher_file what)
  get_filename_component(file "${VELNARA_PUBLISHER_${what}}" ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
  if(NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
    message(FATAL_ERROR "Publisher: VELNARA_PUBLISHER_${what} names no file: ${file}")
  endif()
  set(VELNARA_PUBLISHER_${what}_FILE "${file}" PARENT_SCOPE)
endfunction()

if(NOT VELNARA_PUBLISHER_CERT STREQUAL "")
  _velnara_given_publisher_file(CERT)
  set(VELNARA_PUBLISHER_KEY_FILE "")
  if(NOT VELNARA_PUBLISHER_KEY STREQUAL "")
    _velnara_given_publisher_file(KEY)
  endif()
  set(VELNARA_PUBLISHER_THROWAWAY OFF)
elseif(NOT VELNARA_PUBLISHER_KEY STREQUAL "")
  message(FATAL_ERROR "Publisher: VELNARA_PUBLISHER_KEY is given without VELNARA_PUBLISHER_CERT: "
                      "give the certificate too (the program pins the certificate's key)")
else()
  set(VELNARA_PUBLISHER_CERT_FILE ${CMAKE_BINARY_DIR}/publisher/test-publisher-cert.pem)
  set(VELNARA_PUBLISHER_KEY_FILE ${CMAKE_BINARY_DIR}/publisher/test-publisher-key.pem)
  set(VELNARA_PUBLISHER_THROWAWAY ON)
  set(_velnara_publisher_made OFF)
  if(NOT EXISTS ${VELNARA_PUBLISHER_CERT_FILE} OR NOT EXISTS ${VELNARA_PUBLISHER_KEY_FILE})
    _velnara_make_throwaway_publisher(${VELNARA_PUBLISHER_CERT_FILE} ${VELNARA_PUBLISHER_KEY_FILE})
    set(_velnara_publisher_made ON)
  endif()
endif()

# The certificate's public key, from the certificate and from the key: they
# must be the same, or whatever the key signs fails against the pin.
_velnara_openssl("VELNARA_PUBLISHER_CERT is not a PEM certificate (${VELNARA_PUBLISHER_CERT_FILE})"
  x509 -in ${VELNARA_PUBLISHER_CERT_FILE} -noout -pubkey)
set(_velnara_certificate_key "${_velnara_openssl_out}")
if(VELNARA_PUBLISHER_KEY_FILE)
  # An empty pass phrase: a key that wants one fails here instead of asking.
  _velnara_openssl("VELNARA_PUBLISHER_KEY is not an unencrypted PEM private key (${VELNARA_PUBLISHER_KEY_FILE})"
    pkey -in ${VELNARA_PUBLISHER_KEY_FILE} -passin pass: -pubout)
  if(NOT _velnara_openssl_out STREQUAL _velnara_certificate_key)
    message(FATAL_ERROR "Publisher: the key ${VELNARA_PUBLISHER_KEY_FILE} does not belong to the "
                        "certificate ${VELNARA_PUBLISHER_CERT_FILE}")
  endif()
endif()

# The pin: SHA-256 of the public key in DER, the form the program hashes.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/publisher)
set(_velnara_spki ${CMAKE_BINARY_DIR}/publisher/pinned-key.der)
file(WRITE ${_velnara_spki}.pem "${_velnara_certificate_key}")
_velnara_openssl("reading the certificate's public key"
  pkey -pubin -in ${_velnara_spki}.pem -outform DER -out ${_velnara_spki})
file(SHA256 ${_velnara_spki} VELNARA_PUBLISHER_PIN)
file(REMOVE ${_velnara_spki} ${_velnara_spki}.pem)

_velnara_openssl("reading the certificate's subject"
  x509 -in ${VELNARA_PUBLISHER_CERT_FILE} -noout -subject
  -nameopt esc_2253,esc_ctrl,utf8,-esc_msb,sep_comma_plus_space,sname)
string(STRIP "${_velnara_openssl_out}" VELNARA_PUBLISHER_SUBJECT)
string(REGEX REPLACE "^subject=" "" VELNARA_PUBLISHER_SUBJECT "${VELNARA_PUBLISHER_SUBJECT}")

# A changed or removed certificate or key configures again: a new pin, a
# new throwaway pair.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELNARA_PUBLISHER_CERT_FILE})
if(VELNARA_PUBLISHER_KEY_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELNARA_PUBLISHER_KEY_FILE})
endif()

if(VELNARA_PUBLISHER_THROWAWAY)
  if(_velnara_publisher_made)
    set(_velnara_how "made now")
  else()
    set(_velnara_how "kept")
  endif()
  message(STATUS "Publisher: THROWAWAY test certificate (${_velnara_how}), for tests only: "
                 "${VELNARA_PUBLISHER_CERT_FILE}, \"${VELNARA_PUBLISHER_SUBJECT}\", pin ${VELNARA_PUBLISHER_PIN}. "
                 "This build signs with a key no one else has, and its program accepts only updates signed "
                 "with it; a release is built with VELNARA_PUBLISHER_CERT and VELNARA_PUBLISHER_KEY.")
else()
  if(VELNARA_PUBLISHER_KEY_FILE)
    set(_velnara_how "key ${VELNARA_PUBLISHER_KEY_FILE}")
  else()
    set(_velnara_how "no key: this build can sign nothing")
  endif()
  message(STATUS "Publisher: certificate ${VELNARA_PUBLISHER_CERT_FILE}, \"${VELNARA_PUBLISHER_SUBJECT}\", "
                 "pin ${VELNARA_PUBLISHER_PIN}, ${_velnara_how}")
endif()

# velnara_publisher_header(TEMPLATE OUTPUT) makes the pin's header from
# TEMPLATE (@VELNARA_PUBLISHER_PIN@, @VELNARA_PUBLISHER_SUBJECT@ as a C++
# string's content). configure_file writes it only when its text changes,
# so the files that include it compile again only for a new pin.
function(velnara_publisher_header template output)
  string(REPLACE "\\" "\\\\" VELNARA_PUBLISHER_SUBJECT "${VELNARA_PUBLISHER_SUBJECT}")
  string(REPLACE "\"" "\\\"" VELNARA_PUBLISHER_SUBJECT "${VELNARA_PUBLISHER_SUBJECT}")
  configure_file(${template} ${output} @ONLY)
endfunction()

# velnara_publisher_require_key(WHAT) stops the configure when there is no
# key to sign WHAT with: a given certificate without its key.
function(velnara_publisher_require_key what)
  if(NOT VELNARA_PUBLISHER_KEY_FILE)
    message(FATAL_ERROR "Publisher: ${what} must be signed with the publisher's key, and VELNARA_PUBLISHER_CERT "
                        "(${VELNARA_PUBLISHER_CERT_FILE}) is given without it: set VELNARA_PUBLISHER_KEY to "
                        "its key file (PEM, unencrypted; the build reads the key from a file, a key kept "
                        "in a hardware module cannot be used), or leave both unset for a test build")
  endif()
endfunction()
