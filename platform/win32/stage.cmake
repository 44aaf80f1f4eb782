# Fills the folder the zip and the installer ship: cmake -DSTAGE= -DEXE=
# -DDATA= -DSOURCE= -P stage.cmake. Only the data files, never scores or
# settings a local run left in the data folder.
file(MAKE_DIRECTORY ${STAGE})
file(COPY ${EXE} DESTINATION ${STAGE})
file(GLOB data_files ${DATA}/*.bmp ${DATA}/*.wav)
if(NOT data_files)
  message(FATAL_ERROR "no data files in ${DATA}")
endif()
file(COPY ${data_files} DESTINATION ${STAGE})
# Text files with Windows line ends, so Notepad shows them whole.
foreach(name README.md LICENSE LICENSE.md LICENCE COPYING)
  if(EXISTS ${SOURCE}/${name})
    file(READ ${SOURCE}/${name} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    get_filename_component(base ${name} NAME_WE)
    file(WRITE ${STAGE}/${base}.txt "${text}")
  endif()
endforeach()
