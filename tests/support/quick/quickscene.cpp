#include "quickscene.h"

#include "keyboard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlError>
#include <QSet>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Tidora_UiPlugin)

QuickScene::QuickScene()
    : m_engine(std::make_unique<QQmlEngine>())
{
    // Return, Enter and Tab as in the programs.
    Keyboard::install();
    // Modules kept at their URI path in the resources (Tidora.App) import
    // from files outside them through the resource root.
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, m_engine.get(), [this](const QList<QQmlError> &list) {
        for (const QQmlError &error : list)
            m_warnings.append(error.toString());
    });
}

QuickScene::~QuickScene()
{
    if (m_window)
        m_window->hide();
    if (m_root && m_root.data() != static_cast<QObject *>(m_window.data()))
        delete m_root.data();
    m_ownWindow.reset();
    if (m_window) // a window that the component made itself
        delete m_window.data();
    if (m_previousAppearance)
        AppTheme::instance()->setAppearance(*m_previousAppearance);
}

bool QuickScene::load(const QUrl &url, const Options &options)
{
    QQmlComponent component(m_engine.get(), url, QQmlComponent::PreferSynchronous);
    return finish(component, options);
}

bool QuickScene::loadSource(const QByteArray &qml, const Options &options, const QUrl &baseUrl)
{
    QQmlComponent component(m_engine.get());
    component.setData(qml, baseUrl);
    return finish(component, options);
}

bool QuickScene::finish(QQmlComponent &component, const Options &options)
{
    if (options.appearance) {
        if (!m_previousAppearance)
            m_previousAppearance = AppTheme::instance()->appearance();
        AppTheme::instance()->setAppearance(*options.appearance);
    }
    if (component.isLoading()) {
        QElapsedTimer waited;
        waited.start();
        while (component.isLoading() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (!component.isReady()) {
        for (const QQmlError &error : component.errors())
            m_errors.append(error.toString());
        if (m_errors.isEmpty())
            m_errors.append(QStringLiteral("the component did not load"));
        return false;
    }
    QObject *object = component.createWithInitialProperties(options.properties);
    if (!object) {
        for (const QQmlError &error : component.errors())
            m_errors.append(error.toString());
        return false;
    }
    m_root = object;

    if (auto *window = qobject_cast<QQuickWindow *>(object)) {
        m_window = window;
        if (!options.size.isEmpty())
            window->resize(options.size);
    } else if (auto *item = qobject_cast<QQuickItem *>(object)) {
        m_ownWindow = std::make_unique<QQuickWindow>();
        m_window = m_ownWindow.get();
        item->setParentItem(m_window->contentItem());
        QSize size = options.size;
        if (size.isEmpty()) {
            const qreal width = item->width() > 0 ? item->width() : item->implicitWidth();
            const qreal height = item->height() > 0 ? item->height() : item->implicitHeight();
            size = QSize(qMax(1, qCeil(width)), qMax(1, qCeil(height)));
        } else {
            item->setSize(size);
        }
        m_window->resize(size);
    } else {
        m_errors.append(QStringLiteral("the root object is neither an item nor a window"));
        return false;
    }
    m_window->setColor(options.background.isValid() ? options.background
                                                    : AppTheme::instance()->windowBackground());
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window)) {
        m_errors.append(QStringLiteral("the window was not shown"));
        return false;
    }
    return true;
}

QQuickItem *QuickScene::rootItem() const
{
    if (auto *item = qobject_cast<QQuickItem *>(m_root.data()))
        return item;
    return m_window ? m_window->contentItem() : nullptr;
}

QQuickItem *QuickScene::findItem(const QString &objectName) const
{
    QQuickItem *root = rootItem();
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    if (QQuickItem *child = root->findChild<QQuickItem *>(objectName))
        return child;
    return m_window ? findInItems(m_window->contentItem(), objectName) : nullptr;
}

QQuickItem *QuickScene::findInItems(QQuickItem *item, const QString &objectName)
{
    if (!item)
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findInItems(child, objectName))
            return found;
    }
    return nullptr;
}

void QuickScene::settle(int milliseconds)
{
    QTest::qWait(milliseconds);
}

QImage QuickScene::grab(int settleMilliseconds)
{
    if (!m_window)
        return {};
    settle(settleMilliseconds);
    return m_window->grabWindow();
}

void QuickScene::click(QQuickItem *item, std::optional<QPointF> point)
{
    if (!item || !m_window)
        return;
    const QPointF local = point.value_or(QPointF(item->width() / 2, item->height() / 2));
    const QPoint at = item->mapToScene(local).toPoint();
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, at);
    settle(20);
}

void QuickScene::hover(QQuickItem *item)
{
    if (!item || !m_window)
        return;
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseMove(m_window, at);
    settle(20);
}

namespace QuickRender {

bool isBlank(const QImage &image)
{
    return distinctColours(image, 2) < 2;
}

int distinctColours(const QImage &image, int limit)
{
    if (image.isNull())
        return 0;
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> seen;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            seen.insert(line[x]);
            if (seen.size() >= limit)
                return int(seen.size());
        }
    }
    return int(seen.size());
}

QImage sideBySide(const QImage &left, const QImage &right, const QColor &background)
{
    QImage result(left.width() + right.width(), qMax(left.height(), right.height()), QImage::Format_ARGB32);
    result.fill(background);
    QPainter painter(&result);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width(), 0, right);
    return result;
}

} // namespace QuickRender
