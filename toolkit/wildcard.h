// File-name patterns: * ? [classes] {alternatives} and \ escapes; plain
// bytes compare without regard to ASCII case.
#ifndef KESTO_TOOLKIT_WILDCARD_H
#define KESTO_TOOLKIT_WILDCARD_H

// True when the whole name matches the whole pattern. Both are NUL-terminated
// and neither is read past its NUL; a null string counts as empty.
bool wildcardMatch(const char* name, const char* pattern);

#endif
