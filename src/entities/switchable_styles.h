#pragma once

#include <cstdint>

constexpr int MAX_SWITCHABLE_STYLES = 32;
constexpr int FIRST_SWITCHABLE_STYLE = 32;

extern char switchNames[MAX_SWITCHABLE_STYLES][64];
extern int32_t switchCount;

// 32 + the name's place in switchNames; -1 when absent and add is 0.
int32_t SwitchableStyleFor(const char* name, int add);
