// The program's stand-in for the C run-time's thread callback.
//
// The MinGW-w64 start-up code's TLS callbacks call __mingw_TLScallback as
// the process starts, and as each thread and the process end. The
// run-time's version keeps a list of destructors that
// ___w64_mingwthr_add_key_dtor registers for thread-local keys, guarded by
// a critical section, and runs them at those ends; called for a thread's
// start, which the start-up code never does, it resets the floating-point
// unit. This program registers no such destructor: nothing in it calls
// ___w64_mingwthr_add_key_dtor, and should anything linked in ever call
// it, the run-time's version would come back with it and the link would
// stop with two definitions of this function. So the list would stay
// empty and its work do nothing; defining the callback here, with the
// same answer and the same reset, keeps the list's code, its critical
// section and their imports out of the file (1 KiB of the 32-bit file).
extern "C" {

void _fpreset();

// Windows' reason for a call: a thread starts.
constexpr unsigned long kThreadAttach = 2;

int __mingw_TLScallback(void*, unsigned long reason, void*) {
  if (reason == kThreadAttach) _fpreset();
  return 1;
}

}  // extern "C"
