#include "screenfit.h"

#include "apptheme.h"
#include "keyboard.h"
#include "toast.h"

#include <QDebug>
#include <QDir>
#include <QRegularExpression>

#include <QtQuickTest/quicktest.h>
#include <QQuickWindow>
#include <QtQml/qqml.h>
#include <QtTest>

#include <algorithm>
#include <utility>

namespace ScreenFit {

QSize windowSize()
{
    const QByteArray asked = qgetenv("TIDORA_FIT_WINDOW");
    const QList<QByteArray> sides = asked.split('x');
    if (sides.size() == 2 && sides[0].toInt() >= 900 && sides[1].toInt() >= 600)
        return QSize(sides[0].toInt(), sides[1].toInt());
    return QSize(900, 600);
}

QSize screenSize()
{
    // Less the sidebar (240), and the toolbar above and the credit line with
    // its margin below (82 together).
    const QSize window = windowSize();
    return QSize(window.width() - 240, window.height() - 82);
}

void savePictures(QuickScene &scene, const QString &name)
{
    const QString folder = qEnvironmentVariable("TIDORA_FIT_PICTURES");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const QSize window = windowSize();
    const QString stem = QStringLiteral("%1/%2-%3x%4-").arg(folder, name).arg(window.width()).arg(window.height());
    AppTheme *theme = AppTheme::instance();
    const AppTheme::Appearance before = theme->appearance();
    theme->setAppearance(AppTheme::Appearance::Light);
    scene.grab(300).save(stem + QStringLiteral("light.png"));
    theme->setAppearance(AppTheme::Appearance::Dark);
    scene.grab(300).save(stem + QStringLiteral("dark.png"));
    theme->setAppearance(before);
}

namespace {

// The QML type of `item` ("GlassCard"), or its C++ class.
QString fitTypeName(const QQuickItem *item)
{
    QString name = QString::fromLatin1(item->metaObject()->className());
    const qsizetype cut = name.indexOf(QLatin1String("_QMLTYPE_"));
    if (cut > 0)
        name.truncate(cut);
    const qsizetype cut2 = name.indexOf(QLatin1String("_QML_"));
    if (cut2 > 0)
        name.truncate(cut2);
    return name;
}

bool fitIsType(const QQuickItem *item, const char *type)
{
    return fitTypeName(item) == QLatin1String(type);
}

bool fitIsControl(const QQuickItem *item)
{
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput")
           || item->inherits("QQuickTextEdit") || item->activeFocusOnTab();
}

bool fitIsText(const QQuickItem *item)
{
    return item->inherits("QQuickText") && !item->property("text").toString().isEmpty();
}

bool fitIsSymbol(const QQuickItem *item)
{
    return fitIsType(item, "SymbolIcon");
}

bool fitIsFlickable(const QQuickItem *item)
{
    return item->inherits("QQuickFlickable");
}

// A main action of a screen: the round button of a start card, a control of
// the screen's footer (the card marked ToastPlacement.neverCovered).
bool fitIsMainAction(const QQuickItem *item)
{
    if (fitIsType(item, "HeroRoundButton"))
        return true;
    if (!item->inherits("QQuickAbstractButton"))
        return false;
    for (const QQuickItem *around = item->parentItem(); around; around = around->parentItem()) {
        const auto *placement =
            qobject_cast<ToastPlacementAttached *>(qmlAttachedPropertiesObject<ToastPlacement>(around, false));
        if (placement && placement->neverCovered())
            return true;
    }
    return false;
}

QRectF fitSceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Where the item draws: a text's laid-out lines (which a text too narrow
// for a word spills out of), else its rectangle.
QRectF fitDrawnRect(const QQuickItem *item)
{
    if (item->inherits("QQuickText"))
        return item->mapRectToScene(item->boundingRect());
    return fitSceneRect(item);
}

bool fitContains(const QRectF &outer, const QRectF &inner)
{
    return outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(inner);
}

bool fitIsShape(const QQuickItem *item)
{
    return item->inherits("ThemeShape") || fitIsType(item, "GlassBackground");
}

// Whether `item` draws a background that its content lies on: a control, a
// shape, or an item with a shape filling it.
bool fitDrawsBackground(const QQuickItem *item)
{
    if (item->inherits("QQuickControl") || fitIsShape(item))
        return true;
    const QList<QQuickItem *> children = item->childItems();
    for (const QQuickItem *child : children) {
        if (child->isVisible() && fitIsShape(child) && child->x() <= 1 && child->y() <= 1
            && child->width() >= item->width() - 2 && child->height() >= item->height() - 2 && item->width() > 0
            && item->height() > 0)
            return true;
    }
    return false;
}

// Where a card's content may lie: a control's rectangle less its padding,
// any other card's whole rectangle.
QRectF fitInside(const QQuickItem *card)
{
    QRectF inside(0, 0, card->width(), card->height());
    if (card->inherits("QQuickControl")) {
        inside.adjust(card->property("leftPadding").toReal(), card->property("topPadding").toReal(),
                      -card->property("rightPadding").toReal(), -card->property("bottomPadding").toReal());
    }
    return card->mapRectToScene(inside);
}

qreal fitOpacity(const QQuickItem *item)
{
    qreal opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

QString fitRect(const QRectF &rect)
{
    return QStringLiteral("%1,%2 %3×%4")
        .arg(qRound(rect.x()))
        .arg(qRound(rect.y()))
        .arg(qRound(rect.width()))
        .arg(qRound(rect.height()));
}

// A name for messages: its type, its text and the nearest name around it.
QString fitName(const QQuickItem *item)
{
    QString name = item->objectName().isEmpty() ? fitTypeName(item) : item->objectName();
    if (item->inherits("QQuickText") && !fitIsSymbol(item)) {
        QString text = item->property("text").toString().simplified();
        if (text.size() > 40)
            text = text.left(39) + QChar(0x2026);
        name += QStringLiteral(" «%1»").arg(text);
    } else if (fitIsControl(item)) {
        const QString text = item->property("text").toString();
        if (!text.isEmpty())
            name += QStringLiteral(" «%1»").arg(text.simplified().left(40));
    }
    for (const QQuickItem *around = item->parentItem(); around; around = around->parentItem()) {
        if (!around->objectName().isEmpty()) {
            name += QStringLiteral(" in %1").arg(around->objectName());
            break;
        }
    }
    return name;
}

// Whether the whole of a cut text is shown as a tooltip: its own, or that
// of an item around it up to `card`.
bool fitHasFullTextTip(const QQuickItem *text, const QQuickItem *card)
{
    const QString full = text->property("text").toString();
    for (const QQuickItem *item = text; item; item = item->parentItem()) {
        const QObjectList children = item->children();
        for (const QObject *child : children) {
            if (child->inherits("QQuickToolTipAttached") && child->property("text").toString() == full)
                return true;
        }
        if (item == card)
            break;
    }
    return false;
}

// A text wrapped into a column too narrow for it: three lines or more of
// a word or two each.
bool fitIsSqueezedColumn(const QQuickItem *item)
{
    if (!item->inherits("QQuickText") || fitIsSymbol(item))
        return false;
    const int lines = item->property("lineCount").toInt();
    const qsizetype words =
        item->property("text").toString().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size();
    return lines >= 3 && words >= 6 && 2 * lines > words;
}

// Where `item` holds texts and no control: the height of a line of its
// smallest text; otherwise 0.
qreal fitLineOfTextsAlone(const QQuickItem *item)
{
    qreal line = 0;
    QList<const QQuickItem *> items{item};
    while (!items.isEmpty()) {
        const QQuickItem *next = items.takeFirst();
        if (!next->isVisible())
            continue;
        if (fitIsControl(next))
            return 0;
        const int lines = next->property("lineCount").toInt();
        if (fitIsText(next) && !fitIsSymbol(next) && lines > 0)
            line = line > 0 ? std::min(line, next->height() / lines) : next->height() / lines;
        const QList<QQuickItem *> children = next->childItems();
        for (const QQuickItem *child : children)
            items.push_back(child);
    }
    return line;
}

struct Piece
{
    QQuickItem *item = nullptr;
    int layer = 0;
    bool symbol = false;
    QRectF shown; // the part not cut by a list or a clipping item
};

class Walk
{
public:
    explicit Walk(QQuickItem *screen)
        : m_screen(screen)
    {
    }

    QStringList run()
    {
        QQuickWindow *window = m_screen->window();
        const QRectF windowRect(0, 0, window->width(), window->height());
        const QRectF screenRect = fitSceneRect(m_screen).intersected(windowRect);
        m_names.push_back(QStringLiteral("screen"));
        collect(m_screen, 0, screenRect);
        // Popups open in the window (confirmations, menus), each a layer
        // of its own over the whole window.
        const QList<QQuickItem *> top = window->contentItem()->childItems();
        for (QQuickItem *overlay : top) {
            if (!overlay->inherits("QQuickOverlay"))
                continue;
            const QList<QQuickItem *> popups = overlay->childItems();
            for (QQuickItem *popup : popups) {
                if (popup->inherits("QQuickPopupItem") && popup->isVisible() && popup->opacity() > 0) {
                    m_names.push_back(QStringLiteral("window"));
                    collect(popup, int(m_names.size()) - 1, windowRect);
                }
            }
        }
        overlaps();
        return m_faults;
    }

private:
    bool startsLayer(QQuickItem *item) const
    {
        if (fitIsType(item, "ToastOverlay"))
            return true;
        const auto *keyboard = qobject_cast<KeyboardAttached *>(qmlAttachedPropertiesObject<Keyboard>(item, false));
        return keyboard && keyboard->holdsFocus();
    }

    void collect(QQuickItem *item, int layer, const QRectF &bounds)
    {
        // Flying particles leave their card on purpose, clipped by it.
        if (!item->isVisible() || item->opacity() <= 0 || fitIsType(item, "CleaningParticlesOverlay"))
            return;
        if (item != m_screen && startsLayer(item)) {
            m_names.push_back(m_names[layer]);
            layer = int(m_names.size()) - 1;
        }
        if ((fitIsControl(item) || fitIsText(item)) && fitOpacity(item) > 0)
            look(item, layer, bounds);
        if (fitIsFlickable(item) && item != m_screen && fitOpacity(item) > 0)
            lookAtList(item, bounds);
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            collect(child, layer, bounds);
    }

    // A scrolling area (a list, a column that scrolls) shows rows: as much
    // of its content as it holds, up to room for a couple of rows, in view
    // (inside the areas and clipping items around it and the screen).
    void lookAtList(QQuickItem *list, const QRectF &bounds)
    {
        const qreal contentHeight = list->property("contentHeight").toReal();
        // Texts alone (a long message held to a few lines, a start card's
        // texts): three lines of them.
        auto *content = list->property("contentItem").value<QQuickItem *>();
        const qreal textLine = content ? fitLineOfTextsAlone(content) : 0;
        const qreal room = textLine > 0 ? 3 * textLine : ScreenFit::listRoom;
        const qreal wanted = std::min(contentHeight, room);
        if (wanted <= 0)
            return;
        QRectF shown = fitSceneRect(list).intersected(bounds);
        for (QQuickItem *around = list->parentItem(); around; around = around->parentItem()) {
            if (fitIsFlickable(around) || around->clip())
                shown = shown.intersected(fitSceneRect(around));
        }
        const qreal inView = shown.isValid() ? shown.height() : 0;
        if (inView < wanted - 0.5)
            m_faults << QStringLiteral("%1 at %2: shows %3 of its rows (%4 high), no room for them")
                            .arg(fitName(list), fitRect(fitSceneRect(list)))
                            .arg(qRound(inView))
                            .arg(qRound(contentHeight));
    }

    void look(QQuickItem *item, int layer, const QRectF &bounds)
    {
        QRectF shown = fitDrawnRect(item);
        const QString name = fitName(item);
        const bool mainAction = fitIsMainAction(item);
        if (item->inherits("QQuickText") && (item->width() < 1 || item->height() < 1)) {
            m_faults << QStringLiteral("%1 at %2: squeezed to nothing").arg(name, fitRect(fitSceneRect(item)));
            return;
        }
        // Lists and clipping items around it.
        for (QQuickItem *around = item->parentItem(); around; around = around->parentItem()) {
            if (!fitIsFlickable(around) && !around->clip())
                continue;
            const QRectF area = fitSceneRect(around);
            const QRectF inView = area.intersected(shown);
            if (inView.width() < 1 || inView.height() < 1)
                return; // scrolled out of view, or hidden by the clip
            if (fitContains(area, shown))
                continue;
            // Drawn half where the screen lies at rest: only the part out
            // of view says what it does.
            if (mainAction)
                m_faults << QStringLiteral("%1 at %2: a main action drawn half, cut by %3 at %4")
                                .arg(name, fitRect(shown), fitName(around), fitRect(area));
            bool cut = true;
            if (fitIsFlickable(around)) {
                const bool outVertically = shown.top() < area.top() - 0.5 || shown.bottom() > area.bottom() + 0.5;
                const bool outHorizontally = shown.left() < area.left() - 0.5 || shown.right() > area.right() + 0.5;
                const qreal contentWidth = around->property("contentWidth").toReal();
                const qreal contentHeight = around->property("contentHeight").toReal();
                const bool scrollsVertically = contentHeight > around->height() + 0.5;
                const bool scrollsHorizontally = contentWidth > around->width() + 0.5;
                // A list view's content size is an estimate from the
                // delegates made so far: its rows lie within it anyway.
                auto *content = around->property("contentItem").value<QQuickItem *>();
                const bool estimated = around->inherits("QQuickItemView");
                const QRectF extent = content && !estimated
                                          ? content->mapRectToScene(QRectF(around->property("originX").toReal(),
                                                                           around->property("originY").toReal(),
                                                                           contentWidth, contentHeight))
                                          : shown;
                cut = (outVertically && !scrollsVertically) || (outHorizontally && !scrollsHorizontally)
                      || !fitContains(extent, shown);
            }
            if (cut)
                m_faults << QStringLiteral("%1 at %2: cut by %3 at %4")
                                .arg(name, fitRect(shown), fitName(around), fitRect(area));
            shown = inView;
        }
        if (!fitContains(bounds, shown))
            m_faults << QStringLiteral("%1 at %2: outside the %3 at %4")
                            .arg(name, fitRect(shown), m_names[layer], fitRect(bounds));
        // Its card.
        const QQuickItem *card = nullptr;
        for (QQuickItem *around = item->parentItem(); around && around != m_screen; around = around->parentItem()) {
            if (fitDrawsBackground(around)) {
                card = around;
                break;
            }
        }
        if (card && !fitContains(fitInside(card), shown))
            m_faults << QStringLiteral("%1 at %2: outside its card %3 (inside its padding: %4)")
                            .arg(name, fitRect(shown), fitName(card), fitRect(fitInside(card)));
        if (item->inherits("QQuickText") && item->property("truncated").toBool()
            && !fitHasFullTextTip(item, card))
            m_faults << QStringLiteral("%1 at %2: cut short").arg(name, fitRect(shown));
        if (fitIsSqueezedColumn(item))
            m_faults << QStringLiteral("%1 at %2: a word or two a line, %3 lines")
                            .arg(name, fitRect(shown))
                            .arg(item->property("lineCount").toInt());
        m_pieces.push_back(Piece{item, layer, fitIsSymbol(item), shown});
    }

    void overlaps()
    {
        for (qsizetype i = 0; i < m_pieces.size(); ++i) {
            const Piece &a = m_pieces[i];
            if (a.symbol)
                continue;
            for (qsizetype j = i + 1; j < m_pieces.size(); ++j) {
                const Piece &b = m_pieces[j];
                if (b.symbol || a.layer != b.layer)
                    continue;
                const QRectF common = a.shown.intersected(b.shown);
                if (common.width() <= 1 || common.height() <= 1)
                    continue;
                if (a.item->isAncestorOf(b.item) || b.item->isAncestorOf(a.item))
                    continue;
                m_faults << QStringLiteral("%1 at %2 lies over %3 at %4")
                                .arg(fitName(b.item), fitRect(b.shown), fitName(a.item), fitRect(a.shown));
            }
        }
    }

    QQuickItem *m_screen;
    // Per layer: what bounds it ("screen", "window").
    QStringList m_names;
    QList<Piece> m_pieces;
    QStringList m_faults;
};

} // namespace

QStringList faults(QQuickItem *screen)
{
    if (!screen || !screen->window())
        return {QStringLiteral("no screen in a window")};
    if (!QQuickTest::qWaitForPolish(screen->window()))
        return {QStringLiteral("the window's layout did not settle")};
    return Walk(screen).run();
}

QString report(const QStringList &faults)
{
    for (const QString &fault : faults)
        qWarning().noquote() << fault;
    return QStringLiteral("%1 faults (listed above)").arg(faults.size());
}

void languageRows()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("it") << QStringLiteral("it");
    QTest::newRow("en") << QStringLiteral("en");
}

Tour::Tour(QuickScene &scene, QString name, QString language)
    : m_scene(scene)
    , m_name(std::move(name))
    , m_language(std::move(language))
{
}

void Tour::look(const QString &state, QQuickItem *screen)
{
    const QStringList found = ScreenFit::faults(screen ? screen : m_scene.rootItem());
    for (const QString &fault : found)
        m_faults << state + QStringLiteral(": ") + fault;
    savePictures(m_scene, QStringLiteral("%1-%2-%3").arg(m_name, state, m_language));
}

} // namespace ScreenFit
