#include "led_key_filter.h"

#include "led_char_table.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <utility>

namespace {
// Keys that move the cursor or the focus or use the clipboard type no
// character: they work as in any text box. What they bring in by pasting is
// checked again before it is sent.
bool isEditingKey(const QKeyEvent& key) {
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) {
        return true;
    }
    for (const auto standard : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo}) {
        if (key.matches(standard)) {
            return true;
        }
    }
    return key.text().isEmpty();
}
} // namespace

LedKeyFilter::LedKeyFilter(QObject* parent, std::function<const QStringList&()> charSet,
                           std::function<void()> refused)
    : QObject(parent), charSet_(std::move(charSet)), refused_(std::move(refused)) {}

bool LedKeyFilter::accepts(const QKeyEvent& key) const {
    if (key.key() == Qt::Key_Backspace) {
        return true;
    }
    if (isEditingKey(key)) {
        return true;
    }
    const QStringList& charSet = charSet_();
    for (const QChar character : key.text()) {
        if (!ledKeyAccepted(charSet, character.unicode())) {
            return false;
        }
    }
    return true;
}

bool LedKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    if (accepts(*static_cast<QKeyEvent*>(event))) {
        return false;
    }
    refused_();
    return true;
}
