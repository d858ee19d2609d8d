# mavlix_embed_root_certificates(<target>)
#
# Gives the target a "root_certificates.inc" that holds Mozilla's root list as a list of string literals.
# It is taken from the package's own folder, not from the system's bundle, which may hold local additions.
set(MAVLIX_ROOT_CERTIFICATES /usr/share/ca-certificates/mozilla CACHE PATH "The folder of Mozilla's root certificates")

function(mavlix_embed_root_certificates target)
    file(GLOB files CONFIGURE_DEPENDS ${MAVLIX_ROOT_CERTIFICATES}/*.crt)
    if(NOT files)
        message(FATAL_ERROR "No certificates in ${MAVLIX_ROOT_CERTIFICATES}: install ca-certificates.")
    endif()

    foreach(file IN LISTS files)
        file(READ ${file} certificate)
        string(APPEND literals "R\"(${certificate}\n)\",\n")
    endforeach()

    set(folder ${PROJECT_BINARY_DIR}/generated)
    file(GENERATE OUTPUT ${folder}/root_certificates.inc CONTENT "${literals}")
    target_include_directories(${target} PRIVATE ${folder})
endfunction()
