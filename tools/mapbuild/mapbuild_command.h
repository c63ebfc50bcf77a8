#pragma once

#include <string>

// The builder's command line: SCENE OUT.bsp, or --help.
enum class MapbuildCommand { RUN, SHOW_HELP, USAGE_ERROR };

// Exit status after the usage text for bad arguments, the same as lumo's and
// lumo-view's.
constexpr int MAPBUILD_USAGE_STATUS = 255;

extern const char MAPBUILD_USAGE[];

// Reads the arguments after the program name. "--help" anywhere asks for the
// usage text. On USAGE_ERROR, error holds a one-line reason.
MapbuildCommand ParseMapbuildArguments(int argumentCount, const char* const* arguments, std::string& scenePath,
                                       std::string& outPath, std::string& error);
