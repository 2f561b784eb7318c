# Install-time part of the menu entry's installation: the Exec line gets the
# program's full path. Set by the caller: shelfy_entry_source,
# shelfy_entry_built, shelfy_program, shelfy_entry_dir.
if(shelfy_program MATCHES "[\"`$\\\\%]")
  message(FATAL_ERROR "No menu entry can start a program at ${shelfy_program}")
endif()
set(shelfy_exec "${shelfy_program}")
if(shelfy_program MATCHES "[^A-Za-z0-9/._+-]")
  set(shelfy_exec "\"${shelfy_program}\"")
endif()
file(READ "${shelfy_entry_source}" shelfy_entry)
string(REPLACE "\nExec=shelfy " "\nExec=${shelfy_exec} " shelfy_entry_out "${shelfy_entry}")
if(shelfy_entry_out STREQUAL shelfy_entry)
  message(FATAL_ERROR "${shelfy_entry_source} has no Exec line that starts shelfy")
endif()
file(WRITE "${shelfy_entry_built}" "${shelfy_entry_out}")
file(INSTALL DESTINATION "${shelfy_entry_dir}" TYPE FILE FILES "${shelfy_entry_built}")
