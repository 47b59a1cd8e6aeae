# Build-time settings of the app. They are compiled in as constants: nothing reads
# them from a file, the settings store or the command line at run time.

set(BRIMWALL_BACKEND_BASE_URL "https://127.0.0.1:8443/Brimwall/"
    CACHE STRING "Base URL of the Brimwall backend (https, path /Brimwall/)")
set(BRIMWALL_STATUS_SERVICE_BASE_URL "https://127.0.0.1:8443/server/"
    CACHE STRING "Base URL of the server-status service (https, path /server/)")
set(BRIMWALL_REQUEST_CODE_MULTIPLIER "7919" CACHE STRING "Multiplier of the request code; must equal the backend's")
set(BRIMWALL_EXTRA_CA_FILE ""
    CACHE FILEPATH "PEM certificate embedded at build time and trusted besides the system CAs (optional)")

function(brimwall_check_base_url var path)
    set(url "${${var}}")
    if(NOT url MATCHES "^https://[^/?#]+(/.*)$")
        message(FATAL_ERROR "${var} must be an absolute https:// URL, got '${url}'")
    endif()
    if(NOT CMAKE_MATCH_1 STREQUAL "${path}")
        message(FATAL_ERROR "${var} must have the path '${path}', got '${CMAKE_MATCH_1}'")
    endif()
    if(url MATCHES "[\"\\\\ ]")
        message(FATAL_ERROR "${var} must not contain quotes, backslashes or spaces")
    endif()
endfunction()
brimwall_check_base_url(BRIMWALL_BACKEND_BASE_URL "/Brimwall/")
brimwall_check_base_url(BRIMWALL_STATUS_SERVICE_BASE_URL "/server/")

if(NOT BRIMWALL_REQUEST_CODE_MULTIPLIER MATCHES "^[1-9][0-9]*$")
    message(
        FATAL_ERROR
            "BRIMWALL_REQUEST_CODE_MULTIPLIER must be a positive whole number, got '${BRIMWALL_REQUEST_CODE_MULTIPLIER}'"
    )
endif()
string(LENGTH "${BRIMWALL_REQUEST_CODE_MULTIPLIER}" _len)
if(_len GREATER 9)
    message(FATAL_ERROR "BRIMWALL_REQUEST_CODE_MULTIPLIER is too large: 23 x value must stay below 2^31")
endif()
math(EXPR _max "23 * ${BRIMWALL_REQUEST_CODE_MULTIPLIER}")
if(_max GREATER_EQUAL 2147483648)
    message(
        FATAL_ERROR
            "BRIMWALL_REQUEST_CODE_MULTIPLIER is too large: 23 x ${BRIMWALL_REQUEST_CODE_MULTIPLIER} does not fit in 32 bits"
    )
endif()

# Benchmark builds only: the dashboard's refresh period, shortened for the soak runs
# of bench/run. Any other build keeps the 5 s the operator sees.
set(BRIMWALL_BENCH_REFRESH_MS "5000"
    CACHE STRING "Refresh period of the dashboard in ms (benchmark builds only; default 5000)")
if(NOT BRIMWALL_BENCH_REFRESH_MS MATCHES "^[1-9][0-9]*$" OR BRIMWALL_BENCH_REFRESH_MS GREATER 3600000)
    message(
        FATAL_ERROR
            "BRIMWALL_BENCH_REFRESH_MS must be a whole number of ms from 1 to 3600000, got '${BRIMWALL_BENCH_REFRESH_MS}'"
    )
endif()
if(NOT BRIMWALL_BENCH AND NOT BRIMWALL_BENCH_REFRESH_MS EQUAL 5000)
    message(FATAL_ERROR "BRIMWALL_BENCH_REFRESH_MS is for benchmark builds: set it only with -DBRIMWALL_BENCH=ON")
endif()

set(BRIMWALL_EXTRA_CA_PEM "")
if(BRIMWALL_EXTRA_CA_FILE)
    if(NOT EXISTS "${BRIMWALL_EXTRA_CA_FILE}")
        message(FATAL_ERROR "BRIMWALL_EXTRA_CA_FILE '${BRIMWALL_EXTRA_CA_FILE}' does not exist")
    endif()
    file(READ "${BRIMWALL_EXTRA_CA_FILE}" BRIMWALL_EXTRA_CA_PEM)
    if(NOT BRIMWALL_EXTRA_CA_PEM MATCHES "-----BEGIN CERTIFICATE-----")
        message(FATAL_ERROR "BRIMWALL_EXTRA_CA_FILE holds no PEM certificate")
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${BRIMWALL_EXTRA_CA_FILE}")
endif()

configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${CMAKE_BINARY_DIR}/generated/brimwall/BuildSettings.h
               @ONLY)
