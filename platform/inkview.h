// The application platform of the reader, as Kesto uses it.
//
// app/ and toolkit/ include this header and nothing else of the platform:
// a build for the device links the device's library instead of the host
// emulator under platform/host/, and nothing above this line changes.
#ifndef KESTO_PLATFORM_INKVIEW_H
#define KESTO_PLATFORM_INKVIEW_H

#include <dirent.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

// Events: handler(type, par1, par2). Keys carry the key code in par1, the
// repeat count of a held key in par2; pointer events carry x, y.
enum {
    EVT_INIT = 21,
    EVT_EXIT = 22,
    EVT_SHOW = 23,
    EVT_KEYPRESS = 25,
    EVT_KEYRELEASE = 26,
    EVT_KEYREPEAT = 28,
    EVT_POINTERUP = 29,
    EVT_POINTERDOWN = 30,
    EVT_POINTERMOVE = 31,
    EVT_POINTERLONG = 34,
    EVT_POINTERHOLD = 35,
};

// Device key codes.
enum {
    KEY_POWER = 1,
    KEY_DELETE = 8,
    KEY_OK = 10,
    KEY_UP = 17,
    KEY_DOWN = 18,
    KEY_LEFT = 19,
    KEY_RIGHT = 20,
    KEY_MINUS = 21,
    KEY_PLUS = 22,
    KEY_MENU = 23,
    KEY_PREV = 24,
    KEY_NEXT = 25,
    KEY_BACK = 27,
    KEY_PREV2 = 28,
    KEY_NEXT2 = 29,
    KEY_MUSIC = 30,
};

// Grey levels as 0xRRGGBB; the screen keeps 8-bit grey.
#define BLACK 0x000000
#define DGRAY 0x555555
#define LGRAY 0xAAAAAA
#define WHITE 0xFFFFFF

// DrawTextRect flags. Without a horizontal flag text is left-aligned;
// without VALIGN_MIDDLE it starts at the top of the rectangle.
enum {
    ALIGN_LEFT = 1,
    ALIGN_CENTER = 2,
    ALIGN_RIGHT = 4,
    VALIGN_TOP = 0x10,
    VALIGN_MIDDLE = 0x20,
};

// Icons of Message and Dialog.
enum {
    ICON_INFORMATION = 1,
    ICON_QUESTION = 2,
    ICON_WARNING = 3,
    ICON_ERROR = 4,
};

// Menu record kinds. ITEM_INACTIVE may be combined with an entry kind.
enum {
    ITEM_END = 0,
    ITEM_HEADER = 1,
    ITEM_ACTIVE = 2,
    ITEM_SUBMENU = 5,
    ITEM_SEPARATOR = 6,
    ITEM_BULLET = 7,
    ITEM_INACTIVE = 128,
};

typedef int (*iv_handler)(int type, int par1, int par2);
typedef void (*iv_menuhandler)(int index);
// text is the confirmed buffer, or NULL when the keyboard was cancelled.
typedef void (*iv_keyboardhandler)(char* text);
typedef void (*iv_dialoghandler)(int button);
typedef void (*iv_timerproc)(void);
typedef void (*iv_rotatehandler)(int orientation);
// font: the chosen font as "name,size".
typedef void (*iv_fontselecthandler)(char* font);
// position: the chosen entry's position, negative when the view was closed.
typedef void (*iv_tochandler)(long long position);

typedef struct imenu_s {
    short type;
    short index;
    char* text;
    struct imenu_s* submenu;  // for ITEM_SUBMENU: the records of the submenu
} imenu;

typedef struct tocentry_s {
    int level;
    int page;
    long long position;
    char* text;
} tocentry;

// A font handle. Owned by the platform; the program never frees it.
typedef struct ifont_s {
    char* name;    // the name it was opened by
    char* family;  // the face's family
    int size;      // pixel size
    unsigned char aa;
    unsigned char isbold;
    unsigned char isitalic;
    unsigned char _pad;
    int height;  // line height in pixels
    int linespacing;
    int baseline;  // ascent in pixels
    void* fdata;   // platform data
} ifont;

// An open configuration store; opaque to the program.
typedef struct iconfig_s iconfig;
// Optional description of a settings dialog; Kesto passes none.
typedef struct iconfigedit_s iconfigedit;

// Application.
void OpenScreen(void);
void InkViewMain(iv_handler handler);
iv_handler GetEventHandler(void);
// Installs handler and hands it EVT_SHOW at once.
void SetEventHandler(iv_handler handler);
void CloseApp(void);

// Screen.
int ScreenWidth(void);
int ScreenHeight(void);
// 0 portrait, 1 and 2 landscape, 3 portrait upside down; other codes are
// ignored.
void SetOrientation(int orientation);
int GetOrientation(void);
void OpenRotateBox(iv_rotatehandler handler);

// Drawing into the frame buffer; nothing shows until an update.
void SetClip(int x, int y, int w, int h);
void FillArea(int x, int y, int w, int h, int color);
void DrawRect(int x, int y, int w, int h, int color);
void DrawLine(int x1, int y1, int x2, int y2, int color);
void DrawSelection(int x, int y, int w, int h, int color);
void DrawTextRect(int x, int y, int w, int h, const char* s, int flags);
void ClearScreen(void);
void PartialUpdate(int x, int y, int w, int h);
void FullUpdate(void);

// Fonts. OpenFont returns NULL for an unknown font or an unusable size.
ifont* OpenFont(const char* name, int size, int aa);
void CloseFont(ifont* f);
void SetFont(ifont* font, int color);
ifont* GetFont(void);
int StringWidth(const char* s);
int CharWidth(unsigned short c);
int TextRectHeight(int width, const char* s, int flags);

// The platform's own UIs. Each answers only through its callback, called
// from the loop after the UI has closed.
void OpenMenu(imenu* menu, int pos, int x, int y, iv_menuhandler handler);
// size counts the terminating zero; the text never grows past it.
void OpenKeyboard(const char* title, char* buffer, int size, int flags, iv_keyboardhandler handler);
void Message(int icon, const char* title, const char* text, int timeout);
void Dialog(int icon, const char* title, const char* text, const char* button1, const char* button2,
            iv_dialoghandler handler);
// font: the current font as "file,size".
void OpenFontSelector(const char* title, const char* font, int with_size,
                      iv_fontselecthandler handler);
void OpenContents(tocentry* toc, int count, long long position, iv_tochandler handler);

// Configuration store: key=value lines.
iconfig* OpenConfig(const char* path, iconfigedit* ce);
const char* ReadString(iconfig* cfg, const char* name, const char* deflt);
int ReadInt(iconfig* cfg, const char* name, int deflt);
void WriteString(iconfig* cfg, const char* name, const char* value);
void WriteInt(iconfig* cfg, const char* name, int value);
// Returns 1 when the store reached its file.
int SaveConfig(iconfig* cfg);
void CloseConfig(iconfig* cfg);

// Timers, fired from the loop. Arming a timer again re-arms it.
void SetWeakTimer(const char* name, iv_timerproc proc, int ms);
void ClearTimer(iv_timerproc proc);

// Files.
FILE* iv_fopen(const char* path, const char* mode);
int iv_fseek(FILE* f, long offset, int whence);
size_t iv_fwrite(const void* data, size_t size, size_t count, FILE* f);
int iv_fclose(FILE* f);
DIR* iv_opendir(const char* path);
struct dirent* iv_readdir(DIR* dir);
int iv_closedir(DIR* dir);
// The path of the data file the reader keeps for a book (a static buffer).
char* GetAssociatedFile(const char* book, int index);
void OpenBook(const char* path, const char* parameters, int flags);

// Case-insensitive UTF-8 substring search: a pointer into text where
// pattern starts, or NULL.
char* utfcasestr(const char* text, const char* pattern);

#ifdef __cplusplus
}
#endif

#endif
