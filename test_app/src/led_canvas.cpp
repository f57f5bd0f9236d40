/*
 * Keeps each canvas's picture in an off-screen RGB32 image, surface_, which every drawing call and
 * paint first fits to the widget's current size, so hidden or not yet laid-out canvases can still
 * be drawn on. clear, writeText and copyRectTo draw into surface_ and ask for a repaint.
 * paintEvent only copies the exposed part of surface_ to the screen. Copies between canvases go
 * image to image, which is how glyphs move from the source canvases to the display.
 */
#include "led_canvas.h"

#include <QByteArray>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QString>

LedCanvas::LedCanvas(QWidget* parent) : QWidget(parent) {
    // Opaque painting holds because paintEvent covers every exposed pixel from surface_.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LedCanvas::fitSurface() const {
    const QSize wanted = size();
    if (surface_.size() == wanted && !surface_.isNull()) {
        return;
    }
    // A resize keeps what was drawn; new area shows the background colour.
    QImage resized(wanted.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    resized.fill(backgroundColour_);
    if (!surface_.isNull()) {
        QPainter painter(&resized);
        painter.drawImage(QPoint(0, 0), surface_);
    }
    surface_ = resized;
}

void LedCanvas::clear() {
    fitSurface();
    surface_.fill(backgroundColour_);
    if (!background_.isNull()) {
        QPainter painter(&surface_);
        painter.drawImage(QPoint(0, 0), background_);
    }
    update();
}

void LedCanvas::writeText(QPoint at, const QString& text) {
    fitSurface();
    QPainter painter(&surface_);
    painter.setFont(font());
    const QFontMetrics metrics(painter.font());
    // The cleared band is one font height tall from at.y. For example, at (1,1) with a 20-pixel
    // font it clears rows 1 to 20 up to the right edge.
    painter.fillRect(QRect(at.x(), at.y(), surface_.width() - at.x(), metrics.height()),
                     backgroundColour_);
    painter.setPen(textColour_);
    painter.drawText(QPoint(at.x(), at.y() + metrics.ascent()), text);
    update();
}

void LedCanvas::copyRectTo(const QRect& source, LedCanvas& target, QPoint to) const {
    fitSurface();
    target.fitSurface();
    const QImage piece = surface_.copy(source);
    QPainter painter(&target.surface_);
    // Source mode copies pixels as they are instead of blending, so the target's old content never
    // shows through.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(to, piece);
    target.update();
}

bool LedCanvas::setBackgroundPicture(const QByteArray& imageFile) {
    QImage picture;
    // loadFromData detects the format from the bytes themselves.
    if (!picture.loadFromData(imageFile)) {
        return false;
    }
    background_ = picture.convertToFormat(QImage::Format_RGB32);
    clear();
    return true;
}

void LedCanvas::setBackgroundColour(const QColor& colour) {
    backgroundColour_ = colour;
}

QImage LedCanvas::surface() const {
    fitSurface();
    return surface_;
}

void LedCanvas::paintEvent(QPaintEvent* event) {
    fitSurface();
    QPainter painter(this);
    painter.drawImage(event->rect(), surface_, event->rect());
}
