// A placeholder for the editor: it shows the first lines of the file named
// on the command line and the last event it received, and holding OK or a
// long tap opens a small menu. Enough to try the emulator with; the editor
// replaces it.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cmdline.h"
#include "app/textfile.h"
#include "platform/inkview.h"

namespace {

constexpr int kMargin = 16;
constexpr int kTitleHeight = 56;
constexpr int kStatusHeight = 40;
constexpr size_t kMaxLines = 200;  // more never fit on a panel

const char* startFile = nullptr;  // points into argv
std::string body;                 // what the page shows under the title
std::string status = "No event yet";
ifont* textFont = nullptr;   // owned by the platform, kept for the process
ifont* titleFont = nullptr;  // likewise
bool menuOpenedThisPress = false;

char aboutText[] = "About";
char quitText[] = "Quit";
char headerText[] = "Kesto";
imenu mainMenu[] = {
    {ITEM_HEADER, 0, headerText, nullptr},
    {ITEM_ACTIVE, 1, aboutText, nullptr},
    {ITEM_ACTIVE, 2, quitText, nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

const char* keyName(int key) {
    switch (key) {
        case KEY_POWER: return "POWER";
        case KEY_DELETE: return "DELETE";
        case KEY_OK: return "OK";
        case KEY_UP: return "UP";
        case KEY_DOWN: return "DOWN";
        case KEY_LEFT: return "LEFT";
        case KEY_RIGHT: return "RIGHT";
        case KEY_MINUS: return "MINUS";
        case KEY_PLUS: return "PLUS";
        case KEY_MENU: return "MENU";
        case KEY_PREV: return "PREV";
        case KEY_NEXT: return "NEXT";
        case KEY_BACK: return "BACK";
        case KEY_PREV2: return "PREV2";
        case KEY_NEXT2: return "NEXT2";
        case KEY_MUSIC: return "MUSIC";
        default: return "key";
    }
}

// One line naming an input event, or "" for the events the page does not
// report (init, show, exit).
std::string describe(int type, int p1, int p2) {
    char buf[96];
    switch (type) {
        case EVT_KEYPRESS:
            std::snprintf(buf, sizeof buf, "Key press %s (%d)", keyName(p1), p1);
            break;
        case EVT_KEYREPEAT:
            std::snprintf(buf, sizeof buf, "Key repeat %s (%d), count %d", keyName(p1), p1, p2);
            break;
        case EVT_KEYRELEASE:
            std::snprintf(buf, sizeof buf, "Key release %s (%d)", keyName(p1), p1);
            break;
        case EVT_POINTERDOWN: std::snprintf(buf, sizeof buf, "Pointer down %d,%d", p1, p2); break;
        case EVT_POINTERMOVE: std::snprintf(buf, sizeof buf, "Pointer move %d,%d", p1, p2); break;
        case EVT_POINTERUP: std::snprintf(buf, sizeof buf, "Pointer up %d,%d", p1, p2); break;
        case EVT_POINTERLONG: std::snprintf(buf, sizeof buf, "Long press %d,%d", p1, p2); break;
        case EVT_POINTERHOLD: std::snprintf(buf, sizeof buf, "Pointer hold %d,%d", p1, p2); break;
        default: return "";
    }
    return buf;
}

void loadStartFile() {
    if (!startFile) {
        body = "No file given. Start it as: kesto FILE";
        return;
    }
    std::vector<std::string> lines;
    bool ok = readTextLines(startFile, [&lines](std::string& line) {
        if (lines.size() < kMaxLines) lines.push_back(line);
    });
    if (!ok) {
        body = std::string("Can't open file:") + startFile;
        return;
    }
    body.clear();
    for (const std::string& l : lines) body += l + "\n";
}

void openFonts() {
    textFont = OpenFont("LiberationMono", 22, 1);
    titleFont = OpenFont("LiberationSans-Bold", 36, 1);
    if (!titleFont) titleFont = textFont;
    if (!textFont) std::fprintf(stderr, "kesto: font LiberationMono not found; text not shown\n");
}

void drawStatus(bool update) {
    int w = ScreenWidth(), h = ScreenHeight();
    int y = h - kStatusHeight;
    FillArea(0, y, w, kStatusHeight, WHITE);
    DrawLine(0, y, w - 1, y, BLACK);
    if (textFont) {
        SetFont(textFont, BLACK);
        DrawTextRect(kMargin, y + 1, w - 2 * kMargin, kStatusHeight - 1, status.c_str(),
                     ALIGN_LEFT | VALIGN_MIDDLE);
    }
    if (update) PartialUpdate(0, y, w, kStatusHeight);
}

void drawPage() {
    int w = ScreenWidth(), h = ScreenHeight();
    FillArea(0, 0, w, h, WHITE);
    if (titleFont) {
        SetFont(titleFont, BLACK);
        DrawTextRect(kMargin, 0, w - 2 * kMargin, kTitleHeight, "Kesto",
                     ALIGN_LEFT | VALIGN_MIDDLE);
    }
    DrawLine(kMargin, kTitleHeight, w - kMargin - 1, kTitleHeight, BLACK);
    int top = kTitleHeight + kMargin / 2, bottom = h - kStatusHeight - kMargin / 2;
    if (textFont && bottom > top) {
        // The text wraps to the page; what does not fit is cut at the status line.
        SetClip(kMargin, top, w - 2 * kMargin, bottom - top);
        SetFont(textFont, BLACK);
        DrawTextRect(kMargin, top, w - 2 * kMargin, bottom - top, body.c_str(), ALIGN_LEFT);
        SetClip(0, 0, w, h);
    }
    drawStatus(false);
    PartialUpdate(0, 0, w, h);
}

void menu_handler(int index) {
    if (index == 1) {
        Message(ICON_INFORMATION, "About",
                "Kesto\nA line-oriented text editor for e-ink readers.\n"
                "This page stands in for the editor until it lands.",
                10000);
    } else if (index == 2) {
        CloseApp();
    }
}

void openMenu(int x, int y) {
    menuOpenedThisPress = true;
    OpenMenu(mainMenu, 1, x, y, menu_handler);
}

int main_iv_handler(int type, int par1, int par2) {
    switch (type) {
        case EVT_INIT:
            openFonts();
            loadStartFile();
            return 1;
        case EVT_SHOW: drawPage(); return 1;
        case EVT_EXIT: return 1;
        default: break;
    }
    std::string line = describe(type, par1, par2);
    if (line.empty()) return 0;
    if (type == EVT_KEYPRESS) menuOpenedThisPress = false;
    status = line;
    drawStatus(true);
    // A held OK repeats: open the menu once per press, not at every repeat.
    if (type == EVT_KEYREPEAT && par1 == KEY_OK && !menuOpenedThisPress) {
        openMenu(ScreenWidth() / 3, ScreenHeight() * 3 / 5);
    } else if (type == EVT_POINTERLONG) {
        openMenu(par1, par2);
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    OpenScreen();
    startFile = parseCommandLine(argc, argv).startFile;
    InkViewMain(main_iv_handler);
    return 0;
}
