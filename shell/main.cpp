/*
 * Hands the program's arguments to RunShelfy and returns its exit code.
 */
#include "shelfy_app.h"

int main(int argc, char** argv) { return shelfy::RunShelfy(argc, argv); }
