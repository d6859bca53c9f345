#pragma once

// Going round a screen with the keyboard, as a keyboard user does: Tab from
// control to control, looking at each one reached (is its focus ring drawn,
// is it in view).
//
//   QVERIFY(KeyboardTour::activate(scene));
//   const QList<KeyboardTour::Stop> stops = KeyboardTour::round(scene);
//   QVERIFY2(KeyboardTour::problems(stops).isEmpty(), qPrintable(KeyboardTour::problems(stops).join('\n')));

#include "quickscene.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>

#include <functional>

namespace KeyboardTour {

struct Stop
{
    QPointer<QQuickItem> item;
    // objectName, else the type and text, for messages.
    QString name;
    // The control's own focus ring is shown.
    bool ringShown = false;
    // The ring's band has the theme's focus colour in the window's picture.
    bool ringDrawn = false;
    // The control lies inside the window and inside the shown part of every
    // list around it.
    bool inView = false;
};

// Activates the scene's window: keys reach only an active window (under X).
bool activate(QuickScene &scene);

// Presses Tab (Shift+Tab going backwards) until the focus comes back to the
// first control reached, at most `limit` times, and notes each control;
// `atEachStop` sees each one while it has the focus (a list's row may be
// gone once the list has scrolled on).
QList<Stop> round(QuickScene &scene, int limit = 80, bool forward = true,
                  const std::function<void(QQuickItem *)> &atEachStop = {});

// Presses Tab until `item` has the focus (at most `limit` times).
bool tabTo(QuickScene &scene, QQuickItem *item, int limit = 80);

// One line per control without a drawn ring or out of view.
QStringList problems(const QList<Stop> &stops);
// The stops' names, in order.
QStringList namesOf(const QList<Stop> &stops);

// The rows of a test's data for both appearances: an int column
// "appearance", rows "light" and "dark".
void appearanceRows();

// The focus ring that belongs to `item` (the nearest one in its items).
QQuickItem *ringOf(QQuickItem *item);
// Whether `item` lies inside the window and the shown part of every list
// around it.
bool isInView(QQuickItem *item);
// A name for messages.
QString nameOf(QQuickItem *item);

// The controls (buttons, fields, anything Tab stops at) shown at and below
// `root` that are cut: partly outside the window or nearer to its edge than
// `margin`, or partly outside a list or clipping item around them. A
// control that a list has scrolled wholly out of its shown part is not
// cut. One line per control, with its place in the window.
QStringList cutControls(QQuickItem *root, qreal margin = 0);

} // namespace KeyboardTour
