// The program `menu`: takes its one optional argument, builds the objects of
// the run and hands over to the start-up sequence.
#ifndef STARTUP_MENU_MAIN_H_
#define STARTUP_MENU_MAIN_H_

namespace startup {

// The whole run of `menu`; returns its exit code (StartUp::Run's).
int MenuMain(int argc, char** argv);

}  // namespace startup

#endif  // STARTUP_MENU_MAIN_H_
