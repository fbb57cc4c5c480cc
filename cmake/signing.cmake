# Authenticode signature of tamsel.exe, made right after each link.
#
# Signing is off unless a certificate is given; without one nothing is signed
# and nothing fails. The cache variables:
#
#   TAMSEL_SIGN_CERT       PEM file with the code-signing certificate (and any
#                          intermediate certificates after it).
#   TAMSEL_SIGN_KEY        PEM file with that certificate's private key.
#   TAMSEL_SIGN_PASS_FILE  Optional: a file holding the key's passphrase, for
#                          a key kept encrypted.
#   TAMSEL_SIGN_TIME       The signing time written into the signature, in
#                          seconds since 1970-01-01 UTC. Defaults to
#                          SOURCE_DATE_EPOCH when that is set at the first
#                          configure, otherwise to 0.
#
#   cmake --preset win32 -DTAMSEL_SIGN_CERT=/keys/cert.pem \
#         -DTAMSEL_SIGN_KEY=/keys/key.pem -DTAMSEL_SIGN_PASS_FILE=/keys/pass
#
# osslsigncode signs with SHA-256, the description "Quarbelt Uninstaller" and
# no time-stamp server: nothing is fetched over the network and no
# countersignature is added. The signature's one time is the signing-time
# attribute, which osslsigncode always writes; it is fixed to
# TAMSEL_SIGN_TIME instead of the clock, so the same sources, key and
# certificate give the same signed file. That holds for RSA keys, whose
# signatures are deterministic; an ECDSA signature differs at every signing.
# The attribute is the signer's own claim, not a trusted time: without a
# countersignature Windows checks the certificate against the current time.
#
# The signature goes to a file beside the program, which then replaces it. A
# signing that fails deletes the unsigned program, so the next build links
# and signs it again instead of keeping it unsigned.
#
# Included from windows_program.cmake; also run by the build itself as
#   cmake -DEXE=... -DOSSLSIGNCODE=... -DCERT=... -DKEY=... [-DPASS_FILE=...]
#         -DSIGN_TIME=... -P signing.cmake

if(CMAKE_SCRIPT_MODE_FILE)
  foreach(required IN ITEMS EXE OSSLSIGNCODE CERT KEY SIGN_TIME)
    if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
      message(FATAL_ERROR "${required} is not set")
    endif()
  endforeach()
  set(pass_arguments "")
  if(PASS_FILE)
    set(pass_arguments -readpass ${PASS_FILE})
  endif()
  set(signed ${EXE}.signed)
  file(REMOVE ${signed})
  execute_process(
    COMMAND ${OSSLSIGNCODE} sign -certs ${CERT} -key ${KEY} ${pass_arguments}
      -h sha256 -n "Quarbelt Uninstaller" -time ${SIGN_TIME}
      -in ${EXE} -out ${signed}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0 OR NOT EXISTS ${signed})
    file(REMOVE ${EXE} ${signed})
    message(FATAL_ERROR "Signing ${EXE} failed (${status}); the unsigned file is removed:\n${output}")
  endif()
  file(RENAME ${signed} ${EXE})
  return()
endif()

set(TAMSEL_SIGN_CERT "" CACHE FILEPATH "PEM certificate to sign tamsel.exe with (empty: no signing)")
set(TAMSEL_SIGN_KEY "" CACHE FILEPATH "PEM private key of TAMSEL_SIGN_CERT")
set(TAMSEL_SIGN_PASS_FILE "" CACHE FILEPATH "File holding the passphrase of TAMSEL_SIGN_KEY (optional)")
set(default_sign_time 0)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(default_sign_time $ENV{SOURCE_DATE_EPOCH})
endif()
set(TAMSEL_SIGN_TIME ${default_sign_time} CACHE STRING
  "Signing time written into the signature, in seconds since 1970-01-01 UTC")

if(NOT TAMSEL_SIGN_CERT)
  message(STATUS "tamsel.exe is not signed: TAMSEL_SIGN_CERT is not set")
  return()
endif()

if(NOT TAMSEL_SIGN_KEY)
  message(FATAL_ERROR "TAMSEL_SIGN_CERT is set but TAMSEL_SIGN_KEY is not")
endif()
foreach(file IN ITEMS TAMSEL_SIGN_CERT TAMSEL_SIGN_KEY TAMSEL_SIGN_PASS_FILE)
  if(${file} AND NOT EXISTS ${${file}})
    message(FATAL_ERROR "${file}: ${${file}} does not exist")
  endif()
endforeach()
if(NOT TAMSEL_SIGN_TIME MATCHES "^[0-9]+$")
  message(FATAL_ERROR "TAMSEL_SIGN_TIME must be whole seconds since 1970, not '${TAMSEL_SIGN_TIME}'")
endif()
find_program(TAMSEL_OSSLSIGNCODE osslsigncode)
if(NOT TAMSEL_OSSLSIGNCODE)
  message(FATAL_ERROR "TAMSEL_SIGN_CERT is set but osslsigncode was not found")
endif()

set(pass_file_argument "")
if(TAMSEL_SIGN_PASS_FILE)
  set(pass_file_argument -DPASS_FILE=${TAMSEL_SIGN_PASS_FILE})
endif()
add_custom_command(TARGET tamsel POST_BUILD
  COMMAND ${CMAKE_COMMAND}
    -DEXE=$<TARGET_FILE:tamsel>
    -DOSSLSIGNCODE=${TAMSEL_OSSLSIGNCODE}
    -DCERT=${TAMSEL_SIGN_CERT}
    -DKEY=${TAMSEL_SIGN_KEY}
    ${pass_file_argument}
    -DSIGN_TIME=${TAMSEL_SIGN_TIME}
    -P ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Signing tamsel.exe with ${TAMSEL_SIGN_CERT}"
  VERBATIM)
message(STATUS "tamsel.exe is signed with ${TAMSEL_SIGN_CERT}")
