#include "led_key_filter.h"

#include "led_char_table.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>

#include <utility>

namespace {
// Keys that type no character into a one-line box: cursor movement, Delete,
// Insert, function keys and modifiers, focus movement with Tab, and the
// clipboard and undo shortcuts. They work as in any text box; what pasting
// brings in is checked again before it is sent. Return, Enter and Escape do
// type a control character and are judged like any other.
bool typesNoCharacter(const QKeyEvent& key) {
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return false;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        break;
    }
    if (key.key() >= Qt::Key_Escape && key.key() < Qt::Key_unknown) {
        return true; // Qt's codes for keys without a character of their own
    }
    for (const auto standard : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo}) {
        if (key.matches(standard)) {
            return true;
        }
    }
    return key.text().isEmpty();
}

// The character codes a key types. Return, Enter and Escape count with their
// control codes even where the platform sends them without text.
QString typedCodes(const QKeyEvent& key) {
    if (!key.text().isEmpty()) {
        return key.text();
    }
    if (key.key() == Qt::Key_Escape) {
        return QStringLiteral("\x1b");
    }
    return QStringLiteral("\r");
}
} // namespace

LedKeyFilter::LedKeyFilter(QObject* parent, std::function<const QStringList&()> charSet,
                           std::function<void()> refused)
    : QObject(parent), charSet_(std::move(charSet)), refused_(std::move(refused)) {}

bool LedKeyFilter::accepts(const QKeyEvent& key) const {
    if (key.key() == Qt::Key_Backspace) {
        return true;
    }
    if (typesNoCharacter(key)) {
        return true;
    }
    const QStringList& charSet = charSet_();
    for (const QChar character : typedCodes(key)) {
        if (!ledKeyAccepted(charSet, character.unicode())) {
            return false;
        }
    }
    return true;
}

void LedKeyFilter::filterCommit(QInputMethodEvent& input) const {
    const QStringList& charSet = charSet_();
    QString kept;
    int dropped = 0;
    for (const QChar character : input.commitString()) {
        if (ledKeyAccepted(charSet, character.unicode())) {
            kept.append(character);
        } else {
            ++dropped;
        }
    }
    if (dropped == 0) {
        return;
    }
    input.setCommitString(kept, input.replacementStart(), input.replacementLength());
    for (int i = 0; i < dropped; ++i) {
        refused_();
    }
}

bool LedKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::InputMethod) {
        // Characters an input method commits are typed characters too; its
        // composing text and cursor updates pass as they are.
        filterCommit(*static_cast<QInputMethodEvent*>(event));
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    if (accepts(*static_cast<QKeyEvent*>(event))) {
        return false;
    }
    refused_();
    return true;
}
