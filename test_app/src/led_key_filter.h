// The key filter of the LED text box: only characters the reader's digits can
// show get into the box.
#ifndef QX_LED_KEY_FILTER_H
#define QX_LED_KEY_FILTER_H

#include <QObject>
#include <QStringList>

#include <functional>

class QInputMethodEvent;
class QKeyEvent;

class LedKeyFilter : public QObject {
  public:
    // `charSet` is read at every key, so the filter follows the window's
    // current character set; `refused` runs once for every key it drops.
    LedKeyFilter(QObject* parent, std::function<const QStringList&()> charSet,
                 std::function<void()> refused);

    // Judges one key press: true lets it through to the box.
    bool accepts(const QKeyEvent& key) const;

    // Drops from an input method's committed text every character the box
    // does not take, once refused for each.
    void filterCommit(QInputMethodEvent& input) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<const QStringList&()> charSet_;
    std::function<void()> refused_;
};

#endif
