# Undoes an install: removes every file listed in the install manifest, then
# the folders of the game's own (OWN_DIRS, relative to the prefix) and the
# folders the installs created (CREATED_LIST, noted by note-folders.cmake) that
# are left empty. The lists hold paths without DESTDIR; give the same DESTDIR
# as the install had, in the environment. Called by the build folder's own
# uninstall.cmake, which sets the three:
# [DESTDIR=...] cmake -P build-play/uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "uninstall: ${MANIFEST} not found: nothing was installed from this build folder")
endif()

file(STRINGS "${MANIFEST}" installed)
set(removed 0)
set(folders "")
foreach(listed IN LISTS installed)
  set(path "$ENV{DESTDIR}${listed}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    file(REMOVE "${path}")
    math(EXPR removed "${removed} + 1")
  else()
    message(STATUS "uninstall: already gone: ${path}")
  endif()
  # Every folder between the file and the top of the game's own folder that
  # holds it is a candidate; files in shared folders give none.
  foreach(own IN LISTS OWN_DIRS)
    string(FIND "${path}" "/${own}/" at REVERSE)
    if(at GREATER_EQUAL 0)
      string(LENGTH "/${own}" ownLength)
      math(EXPR topLength "${at} + ${ownLength}")
      string(SUBSTRING "${path}" 0 ${topLength} top)
      get_filename_component(folder "${path}" DIRECTORY)
      while(NOT folder STREQUAL top)
        list(APPEND folders "${folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
      endwhile()
      list(APPEND folders "${top}")
      break()
    endif()
  endforeach()
endforeach()

if(CREATED_LIST AND EXISTS "${CREATED_LIST}")
  file(STRINGS "${CREATED_LIST}" created)
  foreach(folder IN LISTS created)
    list(APPEND folders "$ENV{DESTDIR}${folder}")
  endforeach()
endif()

# Deepest first, so a folder is empty by the time its parent is looked at.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
set(removedFolders 0)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY "${folder}")
    file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
    if(NOT left)
      file(REMOVE_RECURSE "${folder}")
      math(EXPR removedFolders "${removedFolders} + 1")
    else()
      message(STATUS "uninstall: kept ${folder}: it is not empty")
    endif()
  endif()
endforeach()
if(CREATED_LIST)
  file(REMOVE "${CREATED_LIST}")
endif()
message(STATUS "uninstall: removed ${removed} files and ${removedFolders} empty folders")
