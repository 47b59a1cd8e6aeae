# Makes, from the one table of the protection statistics (src/dashboard/Statistics.table),
# what each layer needs of it, each only its own columns:
#   generated/protocol/ProtectionStatsFields.inc   BRIMWALL_PROTECTION_STAT(field)
#   generated/dashboard/Statistics.inc             BRIMWALL_STATISTIC(field, label, "caption")
#   generated/qml/Statistics.qml                   the labels on each panel, for the QML module
# A file is written only when what it holds changes; editing the table runs CMake again.
set(_table ${PROJECT_SOURCE_DIR}/src/dashboard/Statistics.table)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_table})
file(STRINGS ${_table} _lines)

set(_protocol "")
set(_dashboard "")
set(_panels "")
set(_row 0)
foreach(_line IN LISTS _lines)
    math(EXPR _row "${_row} + 1")
    if(_line MATCHES "^[ \t]*(#.*)?$")
        continue()
    endif()
    if(NOT _line MATCHES
       "^([A-Z][A-Za-z0-9]*)[ \t]+([a-z][a-z0-9]*)[ \t]+([A-Z]+)[ \t]+([^\"\\\\]*[^ \t\"\\\\])[ \t]*$")
        message(FATAL_ERROR "${_table}:${_row}: not a row of field, label, panel and caption: ${_line}")
    endif()
    string(APPEND _protocol "BRIMWALL_PROTECTION_STAT(${CMAKE_MATCH_1})\n")
    string(APPEND _dashboard "BRIMWALL_STATISTIC(${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, \"${CMAKE_MATCH_4}\")\n")
    set(_panel ${CMAKE_MATCH_3})
    if(NOT _panel IN_LIST _panels)
        list(APPEND _panels ${_panel})
        set(_labels_${_panel} "")
    endif()
    list(APPEND _labels_${_panel} "\"${CMAKE_MATCH_2}\"")
endforeach()

set(_qml "")
foreach(_panel IN LISTS _panels)
    list(JOIN _labels_${_panel} ", " _names)
    list(APPEND _qml "        \"${_panel}\": [${_names}]")
endforeach()
list(JOIN _qml ",\n" _qml)

set(_made "// Made by the build from src/dashboard/Statistics.table (cmake/Statistics.cmake).")
set(_singleton
    "pragma Singleton
import QtQml

${_made}
QtObject {
    readonly property var labels: ({
${_qml}
    })
    // The labels of the statistics whose cards are on a panel (by its field), which its
    // deferred part lists; none for a panel without any.
    function labelsOn(panel: string): var { return labels[panel] ?? [] }
}
")
set(_generated ${CMAKE_BINARY_DIR}/generated)
set(BRIMWALL_STATISTICS_QML ${_generated}/qml/Statistics.qml)
file(CONFIGURE OUTPUT ${_generated}/protocol/ProtectionStatsFields.inc CONTENT "${_made}\n${_protocol}" @ONLY)
file(CONFIGURE OUTPUT ${_generated}/dashboard/Statistics.inc CONTENT "${_made}\n${_dashboard}" @ONLY)
file(CONFIGURE OUTPUT ${BRIMWALL_STATISTICS_QML} CONTENT "${_singleton}" @ONLY)
