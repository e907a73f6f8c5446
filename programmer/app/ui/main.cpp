#include "programmer/app/ui/run_program.h"

int main(int argc, char** argv) { return brennik::RunBrennik(argc, argv); }
