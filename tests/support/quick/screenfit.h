#pragma once

// Whether a screen fits the space it is given: every control and every text
// whole, inside the screen and the window, inside its card, over nothing
// else.
//
//   const QStringList faults = ScreenFit::faults(screen);
//   QVERIFY2(faults.isEmpty(), qPrintable(ScreenFit::report(faults)));

#include "quickscene.h"

#include <QQuickItem>
#include <QSize>
#include <QString>
#include <QStringList>

namespace ScreenFit {

// The main window's size the fit checks are made at: its smallest,
// 900 × 600; another with TIDORA_FIT_WINDOW=WIDTHxHEIGHT in the environment
// (1100x700, the default size, to look at it the same way).
QSize windowSize();
// The space a module screen has in the main window of that size: the window
// less the toolbar, the sidebar and the credit line under the screen
// (tst_mainwindow checks that it is so).
QSize screenSize();

// With TIDORA_FIT_PICTURES=FOLDER in the environment, draws the scene light
// and dark into FOLDER/<name>-<window size>-light.png and -dark.png, and
// leaves the appearance as it was; otherwise does nothing (the checks do
// not need pictures).
void savePictures(QuickScene &scene, const QString &name);

// The room in view a scrolling area (a list, a column that scrolls) must
// have for its rows, when its content is as tall: a category's header and
// a row.
inline constexpr qreal listRoom = 80;

// Awaits the window's layout, then lists the faults of what `screen` shows
// (its items, the toast over it, an alert or a popup open in its window),
// one line each, with its place in the window:
// - a control (a button, a field, anything Tab stops at) or a text that lies
//   partly outside the screen or the window;
// - one that a list or a clipping item around it cuts, other than where the
//   list scrolls (the part of a scrolling list that lies outside its shown
//   part can be scrolled into view, as long as it lies within the list's
//   content);
// - one that lies partly outside its card: the nearest item around it that
//   draws a background (a glass card, a button, a shape, an item with a
//   glass or shape background filling it);
// - a text squeezed to nothing, or into a column so narrow that it wraps
//   after every word or two (three lines or more);
// - a text cut short (elided, or shrunk to its smallest size and still
//   elided: `truncated`), unless the whole text is the tooltip of the text
//   or of an item around it inside its card;
// - a control or a text that lies over another control or text of the
//   same layer (the screen, its toast, an alert or a popup over it);
// - a main action (the round button of a start card, a control of the
//   screen's footer: the card marked ToastPlacement.neverCovered) that a
//   scrolling area or a clipping item cuts: it is whole in view, or wholly
//   out of it, never drawn half;
// - a scrolling area (a list, a column that scrolls) given no room for its
//   rows: less of it in view than its content or `listRoom`; one of texts
//   alone (a long message, a start card's texts), than three lines.
// Symbols count as texts only for the screen, the window and the card.
// Items scrolled wholly out of a list's shown part, hidden or transparent
// are not looked at.
QStringList faults(QQuickItem *screen);

// Writes each fault on a line of the test's output (a failure message
// shows only its first thousand characters) and says how many there are.
QString report(const QStringList &faults);

// The rows of a test's data for both interface languages: a QString
// column "language", rows "it" and "en".
void languageRows();

// A screen looked at in each state a test brings it to: the faults found,
// each with its state, and (with TIDORA_FIT_PICTURES) its pictures,
// <name>-<state>-<language>.
//   ScreenFit::Tour tour(scene, QStringLiteral("applicazioni"), language);
//   tour.look(QStringLiteral("elenco"));
//   …
//   QVERIFY2(tour.faults().isEmpty(), qPrintable(ScreenFit::report(tour.faults())));
class Tour
{
public:
    Tour(QuickScene &scene, QString name, QString language);
    // Looks at `screen` (the scene's root item when none).
    void look(const QString &state, QQuickItem *screen = nullptr);
    const QStringList &faults() const { return m_faults; }

private:
    QuickScene &m_scene;
    QString m_name;
    QString m_language;
    QStringList m_faults;
};

} // namespace ScreenFit
