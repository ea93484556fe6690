#pragma once

// The integer contract of a message box: a style is buttons + icon + default button, and the
// result names the button pressed. Every program and model of the tool set speaks these values.
namespace host::mb {

// Buttons
inline constexpr int OkOnly = 0;
inline constexpr int OkCancel = 1;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;

// Icons
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;

// Default button: the second one instead of the first
inline constexpr int DefaultButton2 = 256;

// Results
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Yes = 6;
inline constexpr int No = 7;

inline constexpr int buttonsOf(int style) { return style & 0x0F; }
inline constexpr int iconOf(int style) { return style & 0xF0; }
inline constexpr bool secondIsDefault(int style) { return (style & 0x300) == DefaultButton2; }

} // namespace host::mb
