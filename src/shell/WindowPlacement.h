#pragma once
// Window placement shared by the shell's windows.

class QWidget;

namespace polcaro::shell {

// Moves a top-level window to the centre of the screen it is on (the primary screen when it
// has none yet).
void centreOnScreen(QWidget* window);

}  // namespace polcaro::shell
