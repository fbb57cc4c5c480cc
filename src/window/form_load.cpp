// The window's load handler, run while the window is created and before it
// is first shown.
#include "flow/frm_tamsel.h"

namespace tamsel {

void FrmTamsel::Form_Load() {
  // Above every window that is not topmost itself, for the window's whole
  // life. The position passed is 0,0; the window is centred when shown.
  api_.SetWindowPos(form_.Handle(), kHwndTopmost, 0, 0, 0, 0, kSwpNoSize);
}

}  // namespace tamsel
