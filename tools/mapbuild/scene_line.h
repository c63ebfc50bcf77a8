#pragma once

#include <string>
#include <vector>

// Splits one scene line into tokens: runs of non-blank characters, or text in
// double quotes (which may hold blanks and "#"; the quotes are dropped). A "#"
// outside quotes ends the line. Returns false when a quote is left open.
bool SplitSceneLine(const std::string& line, std::vector<std::string>& tokens);
