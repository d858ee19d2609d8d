# MAVLIX_REVISION: the commit that is being built, which the station reports with its log.
execute_process(COMMAND git rev-parse HEAD --path-format=absolute --git-path logs/HEAD
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE git_answer ERROR_QUIET)

if(git_answer MATCHES "^([0-9a-f]+)\n([^\n]+)")
    string(SUBSTRING ${CMAKE_MATCH_1} 0 7 MAVLIX_REVISION)
    # That file grows with every commit and checkout, which makes CMake come here again.
    if(EXISTS ${CMAKE_MATCH_2})
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_MATCH_2})
    endif()
endif()
