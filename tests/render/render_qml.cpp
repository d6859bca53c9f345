// Draws a QML file into a PNG, to look at a screen or a component by eye.
//
//   render_qml FILE.qml OUT.png [--size WxH] [--appearance dark|light|both]
//              [--settle MS] [--set NAME=VALUE]... [--language it|en] [--strict]
//
// --appearance both puts the light rendering left of the dark one. --set
// gives an initial value to a property of the root object (numbers and
// true/false are converted). --strict fails on any QML warning or a blank
// picture. Offscreen: QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software;
// for shader effects run it under xvfb-run -a -s "-screen 0 1400x900x24".
#include "applanguage.h"
#include "quickscene.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

#include <optional>

#include <QtQml/QQmlExtensionPlugin>
#ifdef TIDORA_RENDER_CLEANING
Q_IMPORT_QML_PLUGIN(Tidora_CleaningPlugin)
#endif
#ifdef TIDORA_RENDER_MYMAC
Q_IMPORT_QML_PLUGIN(Tidora_MyMacPlugin)
#endif
#ifdef TIDORA_RENDER_MENUBARPANEL
Q_IMPORT_QML_PLUGIN(Tidora_MenuBarPlugin)
#endif
#ifdef TIDORA_RENDER_APP
Q_IMPORT_QML_PLUGIN(Tidora_AppPlugin)
#endif
#ifdef TIDORA_RENDER_APPS
Q_IMPORT_QML_PLUGIN(Tidora_AppsPlugin)
#endif
#ifdef TIDORA_RENDER_FILES
Q_IMPORT_QML_PLUGIN(Tidora_FilesPlugin)
#endif
#ifdef TIDORA_RENDER_UPDATES
Q_IMPORT_QML_PLUGIN(Tidora_UpdatesPlugin)
#endif

namespace {

QVariant parsedValue(const QString &text)
{
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (ok)
        return number;
    if (text == QLatin1String("true") || text == QLatin1String("false"))
        return text == QLatin1String("true");
    return text;
}

struct Rendered
{
    QImage image;
    QStringList problems;
};

Rendered render(const QUrl &url, QuickScene::Options options, int settle)
{
    Rendered result;
    QuickScene scene;
    if (!scene.load(url, options)) {
        result.problems = scene.errors();
        return result;
    }
    result.image = scene.grab(settle);
    result.problems = scene.warnings();
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws a QML file into a PNG."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("QML file"));
    parser.addPositionalArgument(QStringLiteral("out"), QStringLiteral("PNG to write"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Window size WxH"), QStringLiteral("size"));
    const QCommandLineOption appearanceOption(QStringLiteral("appearance"), QStringLiteral("dark, light or both"),
                                              QStringLiteral("appearance"), QStringLiteral("dark"));
    const QCommandLineOption settleOption(QStringLiteral("settle"), QStringLiteral("Milliseconds to let animations run"),
                                          QStringLiteral("ms"), QStringLiteral("600"));
    const QCommandLineOption setOption(QStringLiteral("set"), QStringLiteral("Root property NAME=VALUE"),
                                       QStringLiteral("assignment"));
    const QCommandLineOption languageOption(QStringLiteral("language"), QStringLiteral("it or en"),
                                            QStringLiteral("language"), QStringLiteral("it"));
    const QCommandLineOption strictOption(QStringLiteral("strict"), QStringLiteral("Fail on QML warnings or a blank picture"));
    parser.addOptions({sizeOption, appearanceOption, settleOption, setOption, languageOption, strictOption});
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 2) {
        err << "usage: render_qml FILE.qml OUT.png [options]\n";
        return 2;
    }
    // The translators and the interface language that language-dependent
    // texts (the legal documents, dates) follow.
    AppLanguage::installInterfaceLanguageCode(parser.value(languageOption));

    QuickScene::Options options;
    if (parser.isSet(sizeOption)) {
        const QStringList parts = parser.value(sizeOption).split(QLatin1Char('x'));
        if (parts.size() == 2)
            options.size = QSize(parts[0].toInt(), parts[1].toInt());
    }
    for (const QString &assignment : parser.values(setOption)) {
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        if (equals > 0)
            options.properties.insert(assignment.left(equals), parsedValue(assignment.mid(equals + 1)));
    }
    const int settle = parser.value(settleOption).toInt();
    const QUrl url = QUrl::fromUserInput(positional[0], QDir::currentPath(), QUrl::AssumeLocalFile);

    const QString appearance = parser.value(appearanceOption);
    QList<AppTheme::Appearance> appearances;
    if (appearance == QLatin1String("both"))
        appearances = {AppTheme::Appearance::Light, AppTheme::Appearance::Dark};
    else
        appearances = {appearance == QLatin1String("light") ? AppTheme::Appearance::Light : AppTheme::Appearance::Dark};

    QImage picture;
    QStringList problems;
    for (AppTheme::Appearance each : appearances) {
        options.appearance = each;
        Rendered rendered = render(url, options, settle);
        problems += rendered.problems;
        if (rendered.image.isNull()) {
            for (const QString &problem : problems)
                err << problem << '\n';
            return 1;
        }
        picture = picture.isNull() ? rendered.image : QuickRender::sideBySide(picture, rendered.image);
    }
    for (const QString &problem : problems)
        err << problem << '\n';
    if (!picture.save(positional[1])) {
        err << "cannot write " << positional[1] << '\n';
        return 1;
    }
    err << "wrote " << positional[1] << " (" << picture.width() << "x" << picture.height() << ")\n";
    if (parser.isSet(strictOption) && (!problems.isEmpty() || QuickRender::isBlank(picture))) {
        err << (problems.isEmpty() ? "the picture is blank\n" : "QML warnings\n");
        return 1;
    }
    return 0;
}
