// The program `menu` (startup/menu_main.h).
#include "startup/menu_main.h"

int main(int argc, char** argv) { return startup::MenuMain(argc, argv); }
