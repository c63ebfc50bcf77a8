#pragma once

// Leaves the user's terminal usable after the display: attributes reset,
// cursor visible, alternate screen left. Safe to call more than once.
void ReleaseTerminal();
