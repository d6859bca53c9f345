#pragma once

// Pictures of a screen under test, for looking at it: screens/<name>.png in
// the test's build folder, the light and the dark appearance side by side.
// Header only: the folder is the including test's own (QT_TESTCASE_BUILDDIR).

#include "apptheme.h"
#include "quickscene.h"

#include <QDir>
#include <QImage>
#include <QTest>

namespace ViewPictures {

inline QString screensFolder()
{
    const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/screens");
    QDir().mkpath(folder);
    return folder;
}

// Draws the scene dark, then light, and leaves it dark.
inline void savePicture(QuickScene &scene, const QString &name)
{
    const QImage dark = scene.grab(300);
    AppTheme::instance()->setAppearance(AppTheme::Appearance::Light);
    const QImage light = scene.grab(300);
    AppTheme::instance()->setAppearance(AppTheme::Appearance::Dark);
    QVERIFY(!QuickRender::isBlank(dark));
    QVERIFY(QuickRender::sideBySide(light, dark).save(screensFolder() + QLatin1Char('/') + name + QStringLiteral(".png")));
}

} // namespace ViewPictures
