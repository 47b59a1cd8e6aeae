# Fails the build when a file includes a header of a layer above its own. Each layer
# may include its own headers and those of the layers listed after it; the libraries'
# links follow the same order, so this catches what a header-only include would hide.
set(brimwall_layers
    "app: app scenes alerts history charts storage connect dashboard menu protocol device json tasks text qt/services qt/scene hooks"
    "qt/scene: qt/scene device json tasks text"
    "qt/services: qt/services device json tasks text"
    "scenes: scenes alerts history charts connect dashboard menu protocol device json tasks text"
    "alerts: alerts dashboard protocol device json tasks text"
    "history: history dashboard protocol device json tasks text"
    "charts: charts dashboard protocol device json tasks text"
    "menu: menu dashboard protocol device json tasks text"
    "connect: connect protocol device json tasks text"
    "dashboard: dashboard protocol device json tasks text"
    "protocol: protocol device json tasks text"
    "storage: storage device sqlite tasks text"
    "device: device tasks text"
    "tasks: tasks"
    "json: json text"
    "sqlite: sqlite"
    "text: text")

if(CMAKE_SCRIPT_MODE_FILE)
    cmake_policy(SET CMP0057 NEW)
    # cmake -DSOURCE_DIR=... -DSTAMP=... -P CheckLayers.cmake
    set(failures "")
    foreach(entry IN LISTS brimwall_layers)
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

file(GLOB_RECURSE brimwall_layer_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.cpp)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/layers.checked
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DSTAMP=${CMAKE_BINARY_DIR}/layers.checked
            -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS ${brimwall_layer_sources} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Checking that includes point only downwards")
add_custom_target(brimwall_layer_check ALL DEPENDS ${CMAKE_BINARY_DIR}/layers.checked)
