#pragma once

// Both routines treat '/' as the only separator and never take the first
// character of the path as the dot of an extension.

// Appends extension (".bsp") unless the last path component has one. The
// caller provides room for it.
void AppendExtensionIfMissing(char* path, const char* extension);

// Cuts the extension of the last path component, dot included, if it has one.
void RemoveExtension(char* path);
