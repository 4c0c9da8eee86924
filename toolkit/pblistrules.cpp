#include "toolkit/pblistrules.h"

#include "platform/inkview.h"

PBListRules::Paging PBListRules::tapPaging(int px, int py, int x, int y, int w, int h) {
    if (!(px > x + 2.0 * w / 3)) return noPaging;
    if (py > y + h * 0.6666666666666666) return pageForward;
    if (py < y + h * 0.3333333333333333) return pageBack;
    return noPaging;
}

PBListRules::Paging PBListRules::keyPaging(int key) {
    if (key == KEY_RIGHT || key == KEY_PREV) return pageForward;
    if (key == KEY_LEFT || key == KEY_NEXT) return pageBack;
    return noPaging;
}

bool PBListRules::latchesRelease(int key) { return key == KEY_RIGHT || key == KEY_LEFT; }
