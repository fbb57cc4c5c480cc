# Writes the application manifest without its comments and without the
# white space between its elements: the same elements, attributes and text,
# about 600 bytes fewer in the program's resources. res/tamsel.manifest stays
# the readable, commented source.
#
#   cmake -DIN=res/tamsel.manifest -DOUT=<build>/res/tamsel.compact.manifest
#         -P compact_manifest.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT IN OR NOT OUT)
  message(FATAL_ERROR "IN and OUT must both be set")
endif()

file(READ ${IN} manifest)
# Comments first: one may hold a '>' or span lines. Then only white space
# that stands between a '>' and a '<', so no text or attribute changes.
string(REGEX REPLACE "<!--([^-]|-[^-])*-->" "" manifest "${manifest}")
string(REGEX REPLACE ">[ \t\r\n]+<" "><" manifest "${manifest}")
string(STRIP "${manifest}" manifest)
file(WRITE ${OUT} "${manifest}\n")
