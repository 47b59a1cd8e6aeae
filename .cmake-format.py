# The one format of the repository's CMake files (Debian's cmake-format); scripts/test
# checks it. Comments are left as written.
with section("parse"):
    # The project's own functions, so that their keywords group as CMake's do.
    additional_commands = {
        "brimwall_add_layer": {
            "flags": ["QT"],
            "kwargs": {
                "NAME": 1,
                "TARGET": 1,
                "DEPENDS": "*",
                "PRIVATE_DEPENDS": "*",
                "ALSO_INCLUDES": "*",
                "SOURCES": "*",
            },
        },
        "brimwall_add_test": {"pargs": "1+"},
        "brimwall_add_qt_test": {"pargs": "1+"},
        "brimwall_add_hostile_test": {"pargs": "1+"},
        "brimwall_add_fuzzer": {"pargs": "1+"},
        "standin_test": {"pargs": "1+"},
        # Qt's, which cmake-format does not know.
        "qt_add_executable": {"pargs": "1+", "flags": ["WIN32", "MACOSX_BUNDLE", "MANUAL_FINALIZATION"]},
        "qt_add_library": {
            "pargs": "1+",
            "flags": ["STATIC", "SHARED", "MODULE", "INTERFACE", "OBJECT", "MANUAL_FINALIZATION"],
        },
        "qt_add_qml_module": {
            "pargs": 1,
            "flags": ["NO_PLUGIN", "NO_PLUGIN_OPTIONAL", "NO_LINT", "NO_CACHEGEN", "NO_GENERATE_QMLTYPES", "STATIC",
                      "SHARED", "NO_RESOURCE_TARGET_PATH", "NO_CREATE_PLUGIN_TARGET", "NO_IMPORT_SCAN"],
            "kwargs": {
                "URI": 1,
                "VERSION": 1,
                "RESOURCE_PREFIX": 1,
                "OUTPUT_DIRECTORY": 1,
                "PLUGIN_TARGET": 1,
                "CLASS_NAME": 1,
                "TYPEINFO": 1,
                "QML_FILES": "*",
                "SOURCES": "*",
                "RESOURCES": "*",
                "IMPORTS": "*",
                "OPTIONAL_IMPORTS": "*",
                "DEPENDENCIES": "*",
                "IMPORT_PATH": "*",
            },
        },
        "qt_standard_project_setup": {},
    }

with section("format"):
    line_width = 120
    tab_size = 4
    dangle_parens = False
    max_subgroups_hwrap = 3
    max_pargs_hwrap = 8

with section("markup"):
    enable_markup = False
