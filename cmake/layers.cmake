# mavlix_layer(<name> [USES <layer>...] [PUBLIC <library>...] [PRIVATE <library>...])
#
# Makes the folder src/<name> the library mavlix_<name>. Each layer gets an include root that holds only its own
# folder, so including a header of a layer that it does not use is a compile error.
# Of the subfolders posix/ and windows/, only that of the target system is built.
function(mavlix_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES;PUBLIC;PRIVATE")
    mavlix_sources(sources ${name})

    set(include_root ${PROJECT_BINARY_DIR}/layers/${name})
    file(MAKE_DIRECTORY ${include_root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${name} ${include_root}/${name} SYMBOLIC)

    list(TRANSFORM arg_USES PREPEND mavlix_)
    add_library(mavlix_${name} STATIC ${sources})
    target_include_directories(mavlix_${name} PUBLIC ${include_root})
    target_link_libraries(mavlix_${name} PUBLIC ${arg_USES} ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
    set_property(GLOBAL APPEND PROPERTY MAVLIX_LAYERS mavlix_${name})
endfunction()

# The sources under a folder that belong to the target system.
function(mavlix_sources out folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${folder}/*.cpp)
    if(WIN32)
        list(FILTER sources EXCLUDE REGEX "/posix/")
    else()
        list(FILTER sources EXCLUDE REGEX "/windows/")
    endif()
    set(${out} ${sources} PARENT_SCOPE)
endfunction()
