# Fails the build when a file of a layer includes a header of src/ that its layer does not
# reach: its own, and those of the layers it depends on, directly or through others, as
# brimwall_add_layer (cmake/Layers.cmake) recorded them. The libraries link the same way,
# so this catches what a header-only include would hide. Included once every layer is
# declared; it also fails the configuration on a folder of src/ with sources that is no
# layer.

if(CMAKE_SCRIPT_MODE_FILE)
    cmake_policy(SET CMP0057 NEW)
    # cmake -DSOURCE_DIR=... -DLAYERS=<list file> -DSTAMP=... -P CheckLayers.cmake
    file(STRINGS "${LAYERS}" entries)
    set(failures "")
    foreach(entry IN LISTS entries)
        string(REGEX MATCH "^([^:]+): (.*)$" _ "${entry}")
        set(layer "${CMAKE_MATCH_1}")
        string(REPLACE " " ";" allowed "${CMAKE_MATCH_2}")
        file(GLOB_RECURSE files "${SOURCE_DIR}/src/${layer}/*.h" "${SOURCE_DIR}/src/${layer}/*.cpp")
        foreach(file IN LISTS files)
            file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
            foreach(line IN LISTS includes)
                string(REGEX MATCH "\"([^\"]+)/[^/\"]+\"" _ "${line}")
                set(dir "${CMAKE_MATCH_1}")
                if(NOT dir IN_LIST allowed)
                    file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
                    string(APPEND failures "  ${rel} (layer ${layer}) includes \"${dir}/...\"\n")
                endif()
            endforeach()
        endforeach()
    endforeach()
    if(failures)
        message(FATAL_ERROR "An include points to a higher layer:\n${failures}")
    endif()
    file(TOUCH "${STAMP}")
    return()
endif()

# The layers `layer` reaches, itself first: those it depends on, and those that they
# depend on publicly, and so on; a private dependency's own are its alone.
function(brimwall_layer_reach layer out)
    get_property(public GLOBAL PROPERTY brimwall_layer_public_${layer})
    get_property(private GLOBAL PROPERTY brimwall_layer_private_${layer})
    set(reached ${layer})
    set(queue ${public} ${private})
    while(queue)
        list(POP_FRONT queue next)
        if(NOT next IN_LIST reached)
            list(APPEND reached ${next})
            get_property(deps GLOBAL PROPERTY brimwall_layer_public_${next})
            list(APPEND queue ${deps})
        endif()
    endwhile()
    get_property(also GLOBAL PROPERTY brimwall_layer_also_${layer})
    set(${out} ${reached} ${also} PARENT_SCOPE)
endfunction()

get_property(brimwall_declared_layers GLOBAL PROPERTY brimwall_layers)
set(brimwall_layer_list "")
foreach(layer IN LISTS brimwall_declared_layers)
    brimwall_layer_reach(${layer} reach)
    list(JOIN reach " " reach)
    string(APPEND brimwall_layer_list "${layer}: ${reach}\n")
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/layers.list CONTENT "${brimwall_layer_list}")

# Every folder of src/ with sources belongs to a layer.
file(GLOB_RECURSE brimwall_layer_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.h
     ${PROJECT_SOURCE_DIR}/src/*.cpp)
foreach(file IN LISTS brimwall_layer_sources)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${file})
    get_filename_component(folder ${rel} DIRECTORY)
    if(NOT folder IN_LIST brimwall_declared_layers)
        message(FATAL_ERROR "src/${rel} is in no layer: declare src/${folder} with brimwall_add_layer")
    endif()
endforeach()

add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/layers.checked
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DLAYERS=${CMAKE_BINARY_DIR}/layers.list
            -DSTAMP=${CMAKE_BINARY_DIR}/layers.checked -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS ${brimwall_layer_sources} ${CMAKE_CURRENT_LIST_FILE} ${CMAKE_BINARY_DIR}/layers.list
    COMMENT "Checking that includes point only downwards")
add_custom_target(brimwall_layer_check ALL DEPENDS ${CMAKE_BINARY_DIR}/layers.checked)
