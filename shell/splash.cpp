/*
 * Shows a picture in a topmost window of exactly its size; a left click hides the window without
 * destroying it, so its owner can still close it.
 */
#include "shell/splash.h"

#include "resources/pictures.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace kelmar {

SplashWindow::SplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_bitmap(QString::fromLatin1(kSplashPath))
{
    setObjectName(QStringLiteral("splash"));
    // The size must be set before the move, which reads it through rect().
    setFixedSize(m_bitmap.size());
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_bitmap);
}

void SplashWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) hide();
}

}  // namespace kelmar
