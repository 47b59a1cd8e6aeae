# The two test trees of scripts/test, for it and scripts/stress-test to source: the
# -Werror build and the one with AddressSanitizer and UBSan, with the options that run
# its tests. Expects to be run from the top of the repository.

suites=(build build-asan)

# The sanitizer options, exported for the sanitizer tree's tests.
sanitizer_env() {
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
}

# Configures and builds one of the trees; its dev certificates are embedded as the extra CA.
build_suite() {
  local build=$1
  local extra=()
  [ "$build" = build-asan ] && extra=(-DBRIMWALL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
  scripts/make-dev-certs "$build/dev-certs" >/dev/null
  cmake -S . -B "$build" -G Ninja -DBRIMWALL_WERROR=ON -DBRIMWALL_EXTRA_CA_FILE="$PWD/$build/dev-certs/ca.pem" "${extra[@]}" >/dev/null
  cmake --build "$build" -j "$(nproc)"
}

# Runs one tree's ctest suite, with more ctest options after the tree.
run_ctest() {
  local build=$1; shift
  ctest --test-dir "$build" -j "$(nproc)" --timeout 600 "$@"
}
