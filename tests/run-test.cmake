# Runs one test executable in a fresh private home (removed first, so runs never see each other's files).
file(REMOVE_RECURSE ${HOME})
file(MAKE_DIRECTORY ${HOME}/config ${HOME}/data ${HOME}/cache ${HOME}/Documents)
file(MAKE_DIRECTORY ${HOME}/runtime)
file(CHMOD ${HOME}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND ${WRAPPER} ${EXE} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "test failed: ${rc}")
endif()
