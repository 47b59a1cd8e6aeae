# The layers of src/, each declared once, by the folder's own CMakeLists.txt:
#
#   brimwall_add_layer(NAME <folder under src> [QT] [TARGET <library>]
#                      [DEPENDS <layer>...] [PRIVATE_DEPENDS <layer>...]
#                      [ALSO_INCLUDES <folder>...] SOURCES <file>...)
#
# makes the static library brimwall_<folder, "/" as "_"> (or TARGET), links the layers of
# DEPENDS publicly and those of PRIVATE_DEPENDS privately, and records them: a layer may
# include its own headers and those of the layers it reaches through them, and
# cmake/CheckLayers.cmake fails the build on any other include of src/. QT makes the
# library with qt_add_library and leaves moc on; without it the layer is Qt-free.
# ALSO_INCLUDES names folders outside the layers whose headers it may include (the
# bench's hooks). Other libraries are linked by the caller as usual.
function(brimwall_layer_target layer out)
    string(REPLACE "/" "_" name "${layer}")
    set(${out} "brimwall_${name}" PARENT_SCOPE)
endfunction()

function(brimwall_add_layer)
    cmake_parse_arguments(PARSE_ARGV 0 arg "QT" "NAME;TARGET" "DEPENDS;PRIVATE_DEPENDS;ALSO_INCLUDES;SOURCES")
    if(NOT arg_NAME OR NOT arg_SOURCES OR arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "brimwall_add_layer: NAME and SOURCES, and nothing else unnamed")
    endif()
    get_property(declared GLOBAL PROPERTY brimwall_layers)
    foreach(dep IN LISTS arg_DEPENDS arg_PRIVATE_DEPENDS)
        if(NOT dep IN_LIST declared)
            message(FATAL_ERROR "layer ${arg_NAME} depends on ${dep}, which is not declared before it")
        endif()
    endforeach()
    if(arg_TARGET)
        set(target ${arg_TARGET})
    else()
        brimwall_layer_target(${arg_NAME} target)
    endif()
    if(arg_QT)
        qt_add_library(${target} STATIC ${arg_SOURCES})
    else()
        add_library(${target} STATIC ${arg_SOURCES})
        set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    foreach(visibility IN ITEMS PUBLIC PRIVATE)
        if(visibility STREQUAL "PUBLIC")
            set(deps ${arg_DEPENDS})
        else()
            set(deps ${arg_PRIVATE_DEPENDS})
        endif()
        foreach(dep IN LISTS deps)
            get_property(dep_target GLOBAL PROPERTY brimwall_layer_target_${dep})
            target_link_libraries(${target} ${visibility} ${dep_target})
        endforeach()
    endforeach()
    set_property(GLOBAL APPEND PROPERTY brimwall_layers ${arg_NAME})
    set_property(GLOBAL PROPERTY brimwall_layer_target_${arg_NAME} ${target})
    set_property(GLOBAL PROPERTY brimwall_layer_public_${arg_NAME} ${arg_DEPENDS})
    set_property(GLOBAL PROPERTY brimwall_layer_private_${arg_NAME} ${arg_PRIVATE_DEPENDS})
    set_property(GLOBAL PROPERTY brimwall_layer_also_${arg_NAME} ${arg_ALSO_INCLUDES})
endfunction()
