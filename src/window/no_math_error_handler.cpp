// The program's stand-ins for the C run-time's math error handler.
//
// The MinGW-w64 start-up code installs _matherr as msvcrt's handler of
// math errors only when the program sets _MINGW_INSTALL_DEBUG_MATHERR to 1;
// this program does not (the run-time's own definition is 0), and calls no
// math function either. Still the start-up code names both functions, so
// the run-time's versions came into the file: a _matherr that prints to
// the console, which a window program does not have, with its texts and
// the imports of fprintf and the console's streams, and the function that
// installs it. Defining both here, as functions that are never called,
// keeps those out of the file (about half a kilobyte).
extern "C" {

struct _exception;

int _matherr(_exception*) { return 0; }

void __mingw_setusermatherr(int (*)(_exception*)) {}

}  // extern "C"
