# The one place for warning flags: every target of the repository, tests included.
# BRIMWALL_WERROR (on in the builds of scripts/test) makes them errors.
option(BRIMWALL_WERROR "Treat compiler warnings as errors" OFF)
add_compile_options(-Wall -Wextra -Wpedantic)
if(BRIMWALL_WERROR)
    add_compile_options(-Werror)
endif()
