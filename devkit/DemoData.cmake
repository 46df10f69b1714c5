# The demo data set, written next to the program into ${CMAKE_BINARY_DIR}/DATA by zdemodata.
# It is rebuilt when the tool (and so any of the devkit sources it is linked from) changes.
# A builder that adds a file to the set lists it here too.
set(ZERITHL_DEMO_DATA_DIR ${CMAKE_BINARY_DIR}/DATA)
# The story, map and animation scripts are assembled from these sources.
file(GLOB ZERITHL_DEMO_SCRIPT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/scripts/*.zs
     ${CMAKE_CURRENT_SOURCE_DIR}/data/scripts/*.za)
set(ZERITHL_DEMO_DATA_FILES)
foreach(nn 01 05 06 07 08 09 11 12)
  list(APPEND ZERITHL_DEMO_DATA_FILES
       ${ZERITHL_DEMO_DATA_DIR}/data${nn}.gd ${ZERITHL_DEMO_DATA_DIR}/data${nn}.dll)
endforeach()

foreach(nn 13 14 15 16 17 18 19 20 21 22)
  list(APPEND ZERITHL_DEMO_DATA_FILES ${ZERITHL_DEMO_DATA_DIR}/data${nn}.gd)
endforeach()

# A build whose tools run slowly (the fuzz build, instrumented throughout) can copy the set that
# another build of the same sources has made, instead of making it again.
set(ZERITHL_DEMO_DATA_FROM "" CACHE PATH "A DATA folder of the same sources to copy the demo data set from")
if(ZERITHL_DEMO_DATA_FROM)
  set(demoDataCopied)
  foreach(file ${ZERITHL_DEMO_DATA_FILES})
    get_filename_component(name ${file} NAME)
    list(APPEND demoDataCopied ${ZERITHL_DEMO_DATA_FROM}/${name})
  endforeach()
  add_custom_command(
    OUTPUT ${ZERITHL_DEMO_DATA_FILES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZERITHL_DEMO_DATA_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${demoDataCopied} ${ZERITHL_DEMO_DATA_DIR}
    DEPENDS ${demoDataCopied}
    COMMENT "Copying the demo data set from ${ZERITHL_DEMO_DATA_FROM}"
    VERBATIM)
else()
  add_custom_command(
    OUTPUT ${ZERITHL_DEMO_DATA_FILES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ZERITHL_DEMO_DATA_DIR}
    COMMAND zdemodata ${ZERITHL_DEMO_DATA_DIR}
    DEPENDS zdemodata ${ZERITHL_DEMO_SCRIPT_SOURCES}
    COMMENT "Building the demo data set"
    VERBATIM)
endif()
add_custom_target(zerithl_demo_data ALL DEPENDS ${ZERITHL_DEMO_DATA_FILES})

# The sound pairs take a while to encode: they are made again only when their builders change,
# not whenever the tool is relinked.
set(ZERITHL_DEMO_SOUND_FILES)
foreach(nn 02 03 04 10)
  list(APPEND ZERITHL_DEMO_SOUND_FILES
       ${ZERITHL_DEMO_DATA_DIR}/data${nn}.gd ${ZERITHL_DEMO_DATA_DIR}/data${nn}.dll)
endforeach()
add_custom_command(
  OUTPUT ${ZERITHL_DEMO_SOUND_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZERITHL_DEMO_DATA_DIR}
  COMMAND zdemodata --sounds ${ZERITHL_DEMO_DATA_DIR}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/lib/DemoDataSounds.cpp ${CMAKE_CURRENT_SOURCE_DIR}/lib/ToneWriter.cpp
          ${CMAKE_SOURCE_DIR}/game/SoundTables.h
  COMMENT "Building the demo sounds"
  VERBATIM)
add_custom_target(zerithl_demo_sounds ALL DEPENDS ${ZERITHL_DEMO_SOUND_FILES})
add_dependencies(zerithl_demo_sounds zdemodata)

# The opening movie lies beside the program, not in DATA.
set(ZERITHL_DEMO_MOVIE ${CMAKE_BINARY_DIR}/zerith_op.mpg)
add_custom_command(
  OUTPUT ${ZERITHL_DEMO_MOVIE}
  COMMAND zmovie ${ZERITHL_DEMO_MOVIE}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/lib/DemoMovie.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tools/zmovie.cpp
  COMMENT "Building the demo opening movie"
  VERBATIM)
add_custom_target(zerithl_demo_movie ALL DEPENDS ${ZERITHL_DEMO_MOVIE})
add_dependencies(zerithl_demo_movie zmovie)
