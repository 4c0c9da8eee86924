// Reading the settings store, which may be missing: when it could not be
// opened the editor runs on its defaults.
#ifndef KESTO_APP_DOCUMENT_SETTINGSTORE_H
#define KESTO_APP_DOCUMENT_SETTINGSTORE_H

#include "platform/inkview.h"

// A key's value in store, or deflt when there is no store or no such key.
const char* readSetting(iconfig* store, const char* key, const char* deflt);
int readSetting(iconfig* store, const char* key, int deflt);

#endif
