# Part of the install, run before any file is copied (install(SCRIPT) in
# cmake/install.cmake): notes in CREATED_LIST the folders that the install is
# about to create, so that the uninstall removes them again where they are left
# empty, and never a folder that was there before. FOLDERS holds the install's
# destination folders (relative to the install-time prefix, or absolute);
# every missing one and each missing folder above it is noted. Written anew by
# each install: make install adds it to the record that lives with the install
# (record-install.cmake), so a second install over the first forgets nothing.
set(created "")
foreach(folder IN LISTS FOLDERS)
  if(NOT IS_ABSOLUTE "${folder}")
    set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
  endif()
  while(NOT folder STREQUAL "/" AND NOT folder STREQUAL "" AND NOT EXISTS "$ENV{DESTDIR}${folder}")
    list(APPEND created "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES created)
file(WRITE "${CREATED_LIST}" "")
foreach(folder IN LISTS created)
  file(APPEND "${CREATED_LIST}" "${folder}\n")
endforeach()
