// The recovery journal as the person meets it: kept from start-up on, and
// a journal a killed editor left offered with the platform's question.
#ifndef KESTO_APP_COMMANDS_RECOVERYOFFER_H
#define KESTO_APP_COMMANDS_RECOVERYOFFER_H

class Editor;

// Start-up, right after the main screen is built: the keeper follows its
// document and writes before every repaint.
void keepRecoveryJournal(Editor& editor);
// At start-up, after the start file is loaded: asks about a journal left
// for the document (a new document's when no file was given). A damaged or
// foreign journal is refused with a message and left where it is.
void offerRecovery(Editor& editor);
// After every handled event: the command's changes go to the journal, and
// a file just opened that has a journal left is asked about.
void afterCommand(Editor& editor);
// The question's answer: recover (a repaint shows the text), or keep the
// journal aside.
void answerRecovery(Editor& editor, bool recover);
// Quit drops the changes: their journal goes too.
void dropChanges(Editor& editor);

#endif
