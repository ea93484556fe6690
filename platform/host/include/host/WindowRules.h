#pragma once

class QApplication;

namespace host {

// The keyboard and focus rules of the desktop the programs were made for, kept in every window of
// a program:
// - Enter (the keypad's too) presses the push button that has the focus, in every window, dialog
//   or not. Where no push button has the focus, Enter does what the control or dialog does with it
//   (a dialog's default button, a new line in a text box).
// - When a window or message box closes, the window that opened it becomes the active window again
//   and its last focused control has the focus, unless another window of the program has become
//   active meanwhile (a modal window still open wins over the one that opened it). The window that
//   opened another is the one that was active when the other was shown, else the other's parent's
//   window; when that one has closed too, its own opener, and so on. Window managers differ in
//   where they put the focus when a window goes; without this, the program may have no active
//   window at all, and the keyboard reaches nothing until a click.
// Installed once per program as it starts (ProgramStart); installing it again changes nothing.
void installWindowRules(QApplication& application);

} // namespace host
