#pragma once

// A scene of two warnings for lumo-mapbuild: a light aimed at a target no
// entity has (one warning in three lines) and a floor under five styles
// (one warning). Each warning ends with one pause.
inline constexpr char kTwoWarningScene[] =
    "world 0 0 0 128 128 256\n"
    "light 64 64 8 40\n"
    "light 60 64 8 40 style 1\n"
    "light 68 64 8 40 style 2\n"
    "light 64 60 8 40 style 3\n"
    "light 64 68 8 40 style 4 target nowhere\n";
