// The outline commands, menu actions 39 to 55.
#ifndef KESTO_APP_OUTLINE_H
#define KESTO_APP_OUTLINE_H

// Runs outline action index. For now only the indentation unit (54: 2,
// 55: 4) is served; the outline view and the subtree commands (39 to 53)
// are not built yet and do nothing.
void outlineAction(int index);

#endif
