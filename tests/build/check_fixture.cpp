// The files that the checks of the built program must refuse, each built
// from this one source with one thing wrong (tests/build/check_fixtures.cmake):
// with TAMSEL_FIXTURE_WRITABLE_CODE a section both writable and executable,
// with TAMSEL_FIXTURE_DATA_IMPORT a reference to data imported from
// msvcrt.dll without __declspec(dllimport), which needs a pseudo-relocation,
// with TAMSEL_FIXTURE_SHELL_IMPORT a function imported from shell32.dll;
// without any, a plain program (its faults are in how it is linked).
#if defined(TAMSEL_FIXTURE_WRITABLE_CODE)
asm(".section .wxcode,\"wx\"\n ret\n .text\n");
#endif

#if defined(TAMSEL_FIXTURE_DATA_IMPORT)
extern "C" int _osver;
#endif

#if defined(TAMSEL_FIXTURE_SHELL_IMPORT)
extern "C" __declspec(dllimport) int __stdcall IsUserAnAdmin();
#endif

int main() {
#if defined(TAMSEL_FIXTURE_DATA_IMPORT)
  return _osver == 0 ? 1 : 0;
#elif defined(TAMSEL_FIXTURE_SHELL_IMPORT)
  return IsUserAnAdmin();
#else
  return 0;
#endif
}
