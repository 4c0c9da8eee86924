// The action index of every menu entry: what the menu records carry (a
// 16-bit number) and what menu_handler receives. The values are the menu's
// table and never change; a number no entry carries does nothing.
#ifndef KESTO_APP_SCREEN_MENUACTIONS_H
#define KESTO_APP_SCREEN_MENUACTIONS_H

enum MenuAction : short {
    actionOpen = 0,
    actionSave = 1,
    actionInsertFileAfter = 2,
    // "New" in the File menu and "New Line" in the main menu.
    actionNew = 3,
    actionAbout = 4,
    actionQuit = 5,
    actionEditLine = 6,
    actionCopyLine = 7,
    actionInsertBefore = 8,
    actionInsertAfter = 9,
    actionDelete = 10,
    actionUndo = 11,
    actionGoToLine = 12,
    actionFind = 13,
    // 14 names no entry.
    actionShowLineNumbers = 15,
    actionOpenLast = 16,
    actionSelectFont = 17,
    actionOrientation = 18,
    actionEnableOutline = 19,
    actionKeyBindings = 20,
    // The "Last Opened" title; its entries are the recent files, entry k
    // carrying actionRecentFile + k.
    actionLastOpened = 21,
    actionRecentFile = 22,
    actionLastRecentFile = 31,
    // The titles "Convert from" and "Convert to".
    actionConvert = 32,
    actionConvertFromCp1251 = 33,
    actionConvertFromCp866 = 34,
    actionConvertFromKoi8r = 35,
    actionConvertToCp1251 = 36,
    actionConvertToCp866 = 37,
    actionConvertToKoi8r = 38,
    // The outline commands: every index from here on goes to outlineAction.
    actionViewOutline = 39,
    actionInsertChildLine = 40,
    actionInsertSiblingLine = 41,
    actionDeleteSubtree = 42,
    actionExportSubtree = 43,
    actionImportSiblingSubtree = 44,
    actionImportChildSubtree = 45,
    actionCopySubtree = 46,
    actionCutSubtree = 47,
    actionPasteSubtree = 48,
    // 49 names no entry.
    actionPromoteSubtree = 50,
    actionDemoteSubtree = 51,
    actionMoveSubtreeUp = 52,
    actionMoveSubtreeDown = 53,
    actionIndent2 = 54,
    actionIndent4 = 55,
};

#endif
