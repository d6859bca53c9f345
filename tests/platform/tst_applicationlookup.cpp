#include "applicationlookup.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <plist/plist.h>

namespace {

QByteArray xmlInfo(const char *identifier)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>CFBundleIdentifier</key><string>")
           + identifier + "</string></dict></plist>\n";
}

QByteArray binaryInfo(const char *identifier)
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "CFBundleIdentifier", plist_new_string(identifier));
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    const QByteArray data(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    plist_free(root);
    return data;
}

class Fixed : public ApplicationLookup
{
public:
    QString applicationPath(const QString &) const override { return QStringLiteral("/fixed.app"); }
};

} // namespace

class TestApplicationLookup : public QObject
{
    Q_OBJECT

private slots:
    void findsBundlesByIdentifier()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        QVERIFY(writeFile(first.filePath(QStringLiteral("Notes.app/Contents/Info.plist")), xmlInfo("com.example.notes")));
        QVERIFY(writeFile(first.filePath(QStringLiteral("Utilities/Tool.app/Contents/Info.plist")),
                          binaryInfo("com.example.tool")));
        QVERIFY(writeFile(first.filePath(QStringLiteral("Broken.app/Contents/Info.plist")), "not a plist"));
        QVERIFY(writeFile(first.filePath(QStringLiteral("a/b/Deep.app/Contents/Info.plist")), xmlInfo("com.example.deep")));
        // The same identifier later in the folder order loses.
        QVERIFY(writeFile(second.filePath(QStringLiteral("Notes Copy.app/Contents/Info.plist")),
                          xmlInfo("com.example.notes")));
        QVERIFY(writeFile(second.filePath(QStringLiteral("Other.app/Contents/Info.plist")), xmlInfo("com.example.other")));

        const FolderApplicationLookup lookup({first.path(), QStringLiteral("/nonexistent"), second.path()});
        QCOMPARE(lookup.applicationPath(QStringLiteral("com.example.notes")),
                 first.filePath(QStringLiteral("Notes.app")));
        QCOMPARE(lookup.applicationPath(QStringLiteral("com.example.tool")),
                 first.filePath(QStringLiteral("Utilities/Tool.app")));
        QCOMPARE(lookup.applicationPath(QStringLiteral("com.example.other")),
                 second.filePath(QStringLiteral("Other.app")));
        QCOMPARE(lookup.applicationPath(QStringLiteral("com.example.deep")), QString()); // two levels down
        QCOMPARE(lookup.applicationPath(QStringLiteral("com.example.NOTES")), QString());
        QCOMPARE(lookup.applicationPath(QString()), QString());
    }

    void standardFoldersFollowHome()
    {
        ScopedHome home;
        QVERIFY(FolderApplicationLookup::standardFolders().contains(home.filePath(QStringLiteral("Applications"))));
        QVERIFY(writeFile(home.filePath(QStringLiteral("Applications/Mine.app/Contents/Info.plist")),
                          xmlInfo("com.example.mine.test")));
        QCOMPARE(ApplicationLookup::instance()->applicationPath(QStringLiteral("com.example.mine.test")),
                 home.filePath(QStringLiteral("Applications/Mine.app")));
    }

    void installedLookupWins()
    {
        ApplicationLookup::setInstance(std::make_shared<Fixed>());
        QCOMPARE(ApplicationLookup::instance()->applicationPath(QStringLiteral("x")), QStringLiteral("/fixed.app"));
        ApplicationLookup::setInstance(nullptr);
        QVERIFY(ApplicationLookup::instance()->applicationPath(QStringLiteral("com.example.none.test")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestApplicationLookup)
#include "tst_applicationlookup.moc"
