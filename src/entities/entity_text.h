#pragma once

// Rewrites bspData.entityText from entityTable and sets entityTextSize.
void WriteEntityText();
