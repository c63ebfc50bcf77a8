#pragma once

// Links each entity's target to the first entity carrying that targetname,
// warns about unmatched targets and passes the target's style on.
void LinkTargets();
