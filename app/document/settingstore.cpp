/*
 * The default's type selects the string or integer read, and a null store never reaches either
 * library call.
 */
#include "app/document/settingstore.h"

const char* readSetting(iconfig* store, const char* key, const char* deflt) {
    return store ? ReadString(store, key, deflt) : deflt;
}

int readSetting(iconfig* store, const char* key, int deflt) {
    return store ? ReadInt(store, key, deflt) : deflt;
}
