#pragma once

#include <string>

#include "common/status.h"

// Where the file named by path really lives: path itself, or the end of the
// chain of symbolic links that starts there. Each link is read on its own and
// a relative one is taken from the folder of the link that holds it, so
// nothing is made absolute and no limit on the length of the working
// directory applies. A name that does not exist (yet), or that a link points
// to without anything there, is the target itself: it is where a new file
// would go. Fails with "Error opening PATH: REASON" (PATH as given) after as
// many links as the system itself follows, or when a name cannot be looked
// at.
Status FollowSymbolicLinks(const std::string& path, std::string* target);

// "Error opening PATH: REASON", the message of every file lumo cannot open,
// with the reason for the system error number.
Status OpenError(const std::string& path, int error);
