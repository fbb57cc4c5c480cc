// The 32-bit link's stand-in for the C run-time's pseudo-relocation pass.
//
// Before main the MinGW-w64 start-up code calls _pei386_runtime_relocator,
// which patches the places where code refers to data imported from a DLL
// without __declspec(dllimport) ("pseudo-relocations" that ld lists for it).
// This program imports only functions, and the build fails right after a
// link whose map shows the list not empty
// (tests/build/check_no_pseudo_relocations.cmake); on an empty list the
// run-time's pass does nothing but look up the file's sections. Defining the
// function here keeps the run-time's version, its section lookup and its
// error reporting (about 2.5 KB with the imports they need) out of the file;
// the start-up code calls this one instead.
extern "C" void _pei386_runtime_relocator() {}
