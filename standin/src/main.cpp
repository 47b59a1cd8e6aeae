#include "cli.hpp"

int main(int argc, char** argv) { return brimwall::standin::runCli(argc, argv); }
