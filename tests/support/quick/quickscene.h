#pragma once

#include "apptheme.h"

#include <QImage>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>
#include <optional>

// Loads a QML component or screen (Tidora.Ui and Qt Quick available) into a
// window of its own, so that a test can look at it, click it and grab it as
// an image. Works offscreen (QT_QPA_PLATFORM=offscreen with the software
// scene graph, as the tests run) and on a real or virtual display (xvfb-run,
// where shader effects draw too).
//
//   QuickScene scene;
//   QVERIFY2(scene.loadSource("import Tidora.Ui\nUsageBar { width: 200; fraction: 0.5 }"),
//            qPrintable(scene.errors().join('\n')));
//   QImage image = scene.grab();
class QuickScene
{
public:
    struct Options
    {
        // Window size; empty: the root item's size, or its implicit size.
        QSize size;
        // Initial values of the root object's properties.
        QVariantMap properties;
        // Appearance of the theme while the scene exists (restored after).
        std::optional<AppTheme::Appearance> appearance;
        // Window colour behind the content; invalid: the theme's window
        // background.
        QColor background;
    };

    QuickScene();
    ~QuickScene();
    QuickScene(const QuickScene &) = delete;
    QuickScene &operator=(const QuickScene &) = delete;

    // Loads the QML file at `url`; false when it fails (see errors()).
    bool load(const QUrl &url, const Options &options = {});
    // Loads QML text; relative imports resolve against `baseUrl`.
    bool loadSource(const QByteArray &qml, const Options &options = {},
                    const QUrl &baseUrl = QUrl(QStringLiteral("file:///scene.qml")));

    QQmlEngine *engine() const { return m_engine.get(); }
    QQuickWindow *window() const { return m_window; }
    QObject *rootObject() const { return m_root; }
    // The root item (the window's content item when the root is a window).
    QQuickItem *rootItem() const;
    // The first item below the root with this objectName; then the first
    // one anywhere in the window's items (popups, items made by loaders and
    // repeaters, items of a window root).
    QQuickItem *findItem(const QString &objectName) const;

    // Processes events for `milliseconds` (animations, timers, layout).
    void settle(int milliseconds = 50);
    // Renders the window now (after settling `settleMilliseconds`).
    QImage grab(int settleMilliseconds = 100);
    // Left click at the centre of `item` (or at `point` in its coordinates).
    void click(QQuickItem *item, std::optional<QPointF> point = std::nullopt);
    // Moves the pointer over the centre of `item`.
    void hover(QQuickItem *item);

    // Load errors and every QML warning seen since the scene was made.
    QStringList errors() const { return m_errors; }
    QStringList warnings() const { return m_warnings; }

    // The first item named `objectName` in the item tree from `item` on
    // (itself included; visible or not, loaders and repeaters included).
    static QQuickItem *findInItems(QQuickItem *item, const QString &objectName);

private:
    bool finish(QQmlComponent &component, const Options &options);

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_ownWindow;
    QPointer<QQuickWindow> m_window;
    QPointer<QObject> m_root;
    QStringList m_errors;
    QStringList m_warnings;
    std::optional<AppTheme::Appearance> m_previousAppearance;
};

namespace QuickRender {

// True when every pixel of `image` has the same colour (or it is empty).
bool isBlank(const QImage &image);
// Number of distinct colours, counted up to `limit`.
int distinctColours(const QImage &image, int limit = 1000);
// The two images side by side (left, right) on `background`.
QImage sideBySide(const QImage &left, const QImage &right, const QColor &background = Qt::black);

} // namespace QuickRender
