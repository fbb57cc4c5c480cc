# Signs tamsel.exe with a throwaway self-signed certificate through the
# build's own signing step, and checks the result:
#   - osslsigncode verifies the signature against that certificate: SHA-256,
#     the description "Quarbelt Uninstaller", the configured signing time and
#     no time stamp;
#   - a second link, later, gives the same signed file byte for byte;
#   - with the certificate taken out of the configuration the program is
#     built unsigned (an empty certificate table), and it is exactly the
#     signed program with its signature removed.
#
#   cmake -DSOURCE_DIR=<sources> -DWORK_DIR=<scratch folder, emptied>
#         -DTOOLCHAIN_FILE=<toolchain> -DBUILD_TYPE=MinSizeRel
#         -DGENERATOR=<CMake generator> [-DMAKE_PROGRAM=<make or ninja>]
#         -DOPENSSL=<openssl> -DOSSLSIGNCODE=<osslsigncode> -DOBJDUMP=<objdump>
#         -P check_signing.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS WORK_DIR OPENSSL OSSLSIGNCODE OBJDUMP)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/scratch_build.cmake)

# 2023-11-14 22:13:20 UTC, as osslsigncode prints it.
set(sign_time 1700000000)
set(sign_time_text "Nov 14 22:13:20 2023 GMT")

# Size of the certificate table (data directory entry 4) of a PE file, as
# objdump -p prints it: 00000000 for a file without a signature.
function(certificate_table_size out_var exe)
  run_or_fail(headers "${OBJDUMP} -p ${exe}" ${OBJDUMP} -p ${exe})
  if(NOT headers MATCHES "Entry 4 [0-9a-fA-F]+ ([0-9a-fA-F]+) Security Directory")
    message(FATAL_ERROR "No certificate table entry in the headers of ${exe}:\n${headers}")
  endif()
  set(${out_var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

function(require_text text where what)
  string(FIND "${where}" "${text}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${what}: '${text}' not found in:\n${where}")
  endif()
endfunction()

function(require_same_file first second what)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first} ${second}
    RESULT_VARIABLE different)
  if(different)
    message(FATAL_ERROR "${what}: ${first} and ${second} differ")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(source ${WORK_DIR}/source)
set(build ${WORK_DIR}/build)
set(exe ${build}/tamsel.exe)
set(cert ${WORK_DIR}/signer-cert.pem)
set(key ${WORK_DIR}/signer-key.pem)
set(pass_file ${WORK_DIR}/signer-pass.txt)

# The key is kept encrypted so that the passphrase file is used too.
file(WRITE ${pass_file} "throwaway passphrase\n")
run_or_fail(ignored "Making the throwaway certificate"
  ${OPENSSL} req -x509 -newkey rsa:2048 -days 2
    -subj "/CN=Tamsel throwaway test signer"
    -addext "keyUsage=critical,digitalSignature"
    -addext "extendedKeyUsage=codeSigning"
    -keyout ${key} -passout file:${pass_file} -out ${cert})

copy_sources(${SOURCE_DIR} ${source})
build_tamsel(${source} ${build}
  -DTAMSEL_SIGN_CERT=${cert} -DTAMSEL_SIGN_KEY=${key}
  -DTAMSEL_SIGN_PASS_FILE=${pass_file} -DTAMSEL_SIGN_TIME=${sign_time})

# The signature verifies against the throwaway certificate as the only root.
run_or_fail(report "Verifying the signature of ${exe}"
  ${OSSLSIGNCODE} verify -CAfile ${cert} -in ${exe})
require_text("Signature verification: ok" "${report}" "The signature")
require_text("Message digest algorithm  : SHA256" "${report}" "The file's digest")
require_text("Text description: Quarbelt Uninstaller" "${report}" "The description")
require_text("Signing time: ${sign_time_text}" "${report}" "The signing time")
require_text("Timestamp is not available" "${report}" "The absence of a time stamp")
require_text("Subject: /CN=Tamsel throwaway test signer" "${report}" "The signer")
certificate_table_size(size ${exe})
if(size MATCHES "^0+$")
  message(FATAL_ERROR "${exe} verified but has an empty certificate table")
endif()
if(EXISTS ${exe}.signed)
  message(FATAL_ERROR "The signing step left ${exe}.signed behind")
endif()
message(STATUS "Signed and verified: certificate table of 0x${size} bytes")

# Linked and signed again a moment later: the same file.
set(first_signed ${WORK_DIR}/first-signed.exe)
file(RENAME ${exe} ${first_signed})
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 2)
run_or_fail(ignored "Linking and signing tamsel.exe again"
  ${CMAKE_COMMAND} --build ${build} --target tamsel --parallel 4)
require_same_file(${first_signed} ${exe} "Two signings of the same program")
message(STATUS "A second signing gives the same file")

# Without a certificate: built, and unsigned.
file(REMOVE ${exe})
run_or_fail(ignored "Configuring the build without a certificate"
  ${CMAKE_COMMAND} -S ${source} -B ${build} -DTAMSEL_SIGN_CERT= -DTAMSEL_SIGN_KEY=
    -DTAMSEL_SIGN_PASS_FILE=)
run_or_fail(ignored "Building the unsigned tamsel.exe"
  ${CMAKE_COMMAND} --build ${build} --target tamsel --parallel 4)
certificate_table_size(size ${exe})
if(NOT size MATCHES "^0+$")
  message(FATAL_ERROR "${exe} was built without a certificate but has a certificate table of 0x${size} bytes")
endif()
execute_process(COMMAND ${OSSLSIGNCODE} verify -CAfile ${cert} -in ${exe}
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(status EQUAL 0)
  message(FATAL_ERROR "osslsigncode verifies the unsigned ${exe}")
endif()

# Signing added the signature and changed nothing else.
set(stripped ${WORK_DIR}/signature-removed.exe)
run_or_fail(ignored "Removing the signature from ${first_signed}"
  ${OSSLSIGNCODE} remove-signature -in ${first_signed} -out ${stripped})
require_same_file(${stripped} ${exe} "The signed program without its signature and the unsigned one")
message(STATUS "Unsigned without a certificate; the signed file is the unsigned one plus its signature")

file(REMOVE_RECURSE ${WORK_DIR})
