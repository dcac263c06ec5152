/*
 * Starts the program, runs its event loop and releases its state before handing back the loop's
 * exit code.
 */
#include "app/App.h"
#include "app/Startup.h"

int main(int argc, char** argv) {
  Startup::EarlyStartup();
  const Int32 exitCode = App()->Run(argc, argv);
  Startup::Finalize();
  return exitCode;
}
