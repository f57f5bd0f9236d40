// A drawing surface widget: the window's 画板_ controls. It keeps its picture in
// an image of its own size, so hidden canvases can be drawn on and copied from.
#ifndef QX_LED_CANVAS_H
#define QX_LED_CANVAS_H

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QByteArray;
class QString;

class LedCanvas : public QWidget {
  public:
    explicit LedCanvas(QWidget* parent = nullptr);

    // Fills the whole surface with the background colour, then lays the
    // background picture (if any) over it from the top left corner.
    void clear();

    // Writes text with its top left corner at `at`, in the canvas's font and
    // text colour. The line behind the text, from `at` to the right edge, is
    // painted in the background colour first, so a narrow character never
    // leaves part of a wider one written there before.
    void writeText(QPoint at, const QString& text);

    // Plain copy of `source` (in this canvas) to `to` on `target`.
    void copyRectTo(const QRect& source, LedCanvas& target, QPoint to) const;

    // Makes a decoded picture (BMP file bytes) the background picture and shows
    // it. Returns false, changing nothing, when the bytes are not a picture.
    bool setBackgroundPicture(const QByteArray& imageFile);

    void setTextColour(const QColor& colour) { textColour_ = colour; }
    QColor textColour() const { return textColour_; }
    void setBackgroundColour(const QColor& colour);
    QColor backgroundColour() const { return backgroundColour_; }

    // The current picture, always of the widget's size.
    QImage surface() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void fitSurface() const;

    mutable QImage surface_;
    QImage background_;
    QColor backgroundColour_{Qt::black};
    QColor textColour_{Qt::black};
};

#endif
