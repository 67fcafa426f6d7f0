// PC scan codes of the extended keys, as the keyboard buffer reports them.
#pragma once

namespace platform {

inline constexpr int scanUp = 72;
inline constexpr int scanDown = 80;
inline constexpr int scanLeft = 75;
inline constexpr int scanRight = 77;
inline constexpr int scanHome = 71;
inline constexpr int scanEnd = 79;
inline constexpr int scanPageUp = 73;
inline constexpr int scanPageDown = 81;
inline constexpr int scanInsert = 82;
inline constexpr int scanDelete = 83;

// F1..F10 are 59..68; F11 and F12 came later and sit at 133 and 134.
constexpr int functionKeyScan(int n) { return n <= 10 ? 58 + n : 122 + n; }

}  // namespace platform
