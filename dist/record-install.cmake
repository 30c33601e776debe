# Part of make install, run as the install's last step: keeps the install's
# record with the install itself, in RECORD (DESTDIR included), so that
# make uninstall with the same PREFIX and DESTDIR takes it back whatever
# became of the build folder or whatever was installed from it elsewhere
# since. The record holds paths without DESTDIR:
#   manifest.txt      every file installed there (this install's and those of
#                     earlier installs into the same place)
#   folders.txt       the folders the installs created (note-folders.cmake)
#   own-folders.txt   the game's own folders, removed where left empty
# MANIFEST and CREATED_LIST are this install's lists in the build folder,
# OWN_LIST the build's list of the game's own folders (relative to PREFIX,
# or absolute).
# cmake -DRECORD=... -DPREFIX=... -DMANIFEST=... -DCREATED_LIST=... -DOWN_LIST=... -P record-install.cmake
foreach(input MANIFEST CREATED_LIST OWN_LIST)
  if(NOT EXISTS "${${input}}")
    message(FATAL_ERROR "install: ${${input}} is missing: the install did not finish")
  endif()
endforeach()

# merge NAME NEW...: the record's list NAME with NEW lines added, in order,
# each once.
function(merge name)
  set(lines "")
  if(EXISTS "${RECORD}/${name}")
    file(STRINGS "${RECORD}/${name}" lines)
  endif()
  list(APPEND lines ${ARGN})
  list(REMOVE_DUPLICATES lines)
  set(text "")
  foreach(line IN LISTS lines)
    string(APPEND text "${line}\n")
  endforeach()
  file(WRITE "${RECORD}/${name}.new" "${text}")
  file(RENAME "${RECORD}/${name}.new" "${RECORD}/${name}")
endfunction()

file(MAKE_DIRECTORY "${RECORD}")
file(STRINGS "${MANIFEST}" installed)
file(STRINGS "${CREATED_LIST}" created)
file(STRINGS "${OWN_LIST}" own)
set(ownFull "")
foreach(folder IN LISTS own)
  if(NOT IS_ABSOLUTE "${folder}")
    set(folder "${PREFIX}/${folder}")
  endif()
  list(APPEND ownFull "${folder}")
endforeach()
merge(manifest.txt ${installed})
merge(folders.txt ${created})
merge(own-folders.txt ${ownFull})
message(STATUS "install: its record is in ${RECORD}")
