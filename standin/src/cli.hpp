#pragma once

namespace brimwall::standin {

// brimwall-standin <command> [options]; returns the process exit code.
int runCli(int argc, char** argv);

} // namespace brimwall::standin
