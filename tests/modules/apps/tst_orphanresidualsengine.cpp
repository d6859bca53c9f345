#include "appfixtures.h"
#include "applicationlookup.h"
#include "disinstallazioneengine.h"
#include "fixturehome.h"
#include "orphanresidualsengine.h"
#include "signaturesamples.h"

#include <QtTest>

using namespace OrphanResidualsEngine;
using namespace AppFixtures;

namespace {

// The index walks the fixture's three folders for the life of the object.
struct IndexRoots
{
    explicit IndexRoots(const QStringList &roots) { setIndexRootsForTesting(roots); }
    ~IndexRoots() { setIndexRootsForTesting({}); }
};

// A lookup that knows a fixed set of identifiers.
class FixedLookup : public ApplicationLookup
{
public:
    explicit FixedLookup(QSet<QString> known)
        : m_known(std::move(known))
    {
    }
    QString applicationPath(const QString &identifier) const override
    {
        return m_known.contains(identifier) ? QStringLiteral("/Applications/Known.app") : QString();
    }

private:
    QSet<QString> m_known;
};

// The system's register of applications (Launch Services on macOS),
// knowing a fixed set of identifiers.
class FixedRegister : public FixedLookup
{
public:
    using FixedLookup::FixedLookup;
    bool isSystemRegister() const override { return true; }
};

struct LookupScope
{
    explicit LookupScope(QSet<QString> known) { ApplicationLookup::setInstance(std::make_shared<FixedLookup>(known)); }
    ~LookupScope() { ApplicationLookup::setInstance(nullptr); }
};

QByteArray info(const QString &identifier)
{
    return infoPlist({{"CFBundleIdentifier", identifier}});
}

InstalledIndex indexOf(QSet<QString> identifiers, QSet<QString> vendors = {}, QSet<QString> teams = {},
                       QSet<QString> groups = {})
{
    InstalledIndex index;
    index.bundleIdentifiers = std::move(identifiers);
    index.vendors = std::move(vendors);
    index.teams = std::move(teams);
    index.groups = std::move(groups);
    return index;
}

Residual residual(const QString &folder, const QString &name, const QString &identifier, bool evidence,
                  bool byName = false)
{
    return Residual{folder, QUrl::fromLocalFile(QStringLiteral("/L/") + folder + QLatin1Char('/') + name), identifier,
                    evidence, byName};
}

QStringList describe(const QList<Group> &groups)
{
    QStringList lines;
    for (const Group &group : groups) {
        QStringList entries;
        for (const Residual &r : group.residuals)
            entries.push_back(r.folder + QLatin1Char('/') + QFileInfo(r.url.toLocalFile()).fileName() + QLatin1Char('=') +
                              r.identifier + (r.isEvidence ? QStringLiteral(" E") : QString()) +
                              (r.byName ? QStringLiteral(" N") : QString()));
        lines.push_back(group.key + QStringLiteral(": ") + entries.join(QStringLiteral(", ")));
    }
    return lines;
}

// A fake mdfind over a table of applications ("<bundle path>\t<bundle
// identifier>" lines in the file `table`) that follows the documented query
// rules: clauses "kMDItemCFBundleIdentifier == '<value>'" joined by " || ",
// == exact and case-sensitive unless the value carries the c modifier.
// "-0" ends each path found with a NUL. Every run is written to `log`, one
// line each, before anything is checked; a run whose arguments match the
// shell pattern `failOn` fails (status 1, a message on standard error).
QString addMdfind(FakeTools &tools, const QString &table, const QString &log, const QByteArray &failOn = {})
{
    const QByteArray failing =
        failOn.isEmpty() ? QByteArray()
                         : "case \"$*\" in " + failOn +
                               ") echo 'mdfind: query failed' >&2; exit 1 ;; esac\n";
    return tools.add(
        QStringLiteral("mdfind"),
        "printf '%s\\n' \"$*\" >> '" + QFile::encodeName(log) + "'\n" + failing +
        "end=newline; if [ \"$1\" = -0 ]; then end=nul; shift; fi\n"
        "[ $# -eq 1 ] || { echo 'usage: mdfind [-0] query' >&2; exit 64; }\n"
        "out=$(Q=\"$1\" T='" + QFile::encodeName(table) + "' awk '\n"
        "BEGIN {\n"
        "  n = split(ENVIRON[\"Q\"], clauses, / \\|\\| /)\n"
        "  for (i = 1; i <= n; i++) {\n"
        "    c = clauses[i]\n"
        "    if (c !~ /^kMDItemCFBundleIdentifier == \\047[^\\047]*\\047c?$/) { print \"bad query: \" c > \"/dev/stderr\"; exit 2 }\n"
        "    v = substr(c, length(\"kMDItemCFBundleIdentifier == \\047\") + 1)\n"
        "    insensitive[i] = substr(v, length(v)) == \"c\"\n"
        "    if (insensitive[i]) v = substr(v, 1, length(v) - 1)\n"
        "    v = substr(v, 1, length(v) - 1)\n"
        "    wanted[i] = insensitive[i] ? tolower(v) : v\n"
        "  }\n"
        "  while ((getline line < ENVIRON[\"T\"]) > 0) {\n"
        "    split(line, field, \"\\t\")\n"
        "    for (i = 1; i <= n; i++)\n"
        "      if ((insensitive[i] ? tolower(field[2]) : field[2]) == wanted[i]) { print field[1]; break }\n"
        "  }\n"
        "}') || exit $?\n"
        "[ -n \"$out\" ] || exit 0\n"
        "if [ \"$end\" = nul ]; then printf '%s\\n' \"$out\" | tr '\\n' '\\000'; else printf '%s\\n' \"$out\"; fi\n");
}

// Installs the bundles of `apps` (path -> identifier) and writes the table
// the fake mdfind searches.
void installForSpotlight(const QString &table, const QMap<QString, QString> &apps)
{
    QByteArray lines;
    for (auto it = apps.cbegin(); it != apps.cend(); ++it) {
        makeBundle(it.key(), info(it.value()));
        lines += QFile::encodeName(it.key()) + '\t' + it.value().toUtf8() + '\n';
    }
    QFile file(table);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(lines);
}

// "<title> [<warning>]: <item> +|-, ..." per category, + for a ticked item.
QStringList describeCategories(const QList<CleanableCategory> &categories)
{
    QStringList lines;
    for (const CleanableCategory &c : categories) {
        QString warning;
        if (c.warning == spotlightWarning())
            warning = QStringLiteral(" [spotlight]");
        else if (c.warning == noProofWarning())
            warning = QStringLiteral(" [no proof]");
        else if (c.warning)
            warning = QStringLiteral(" [") + *c.warning + QLatin1Char(']');
        QStringList items;
        for (const CleanableItem &item : c.items)
            items.push_back(item.name + (item.isSelected ? QStringLiteral(" +") : QStringLiteral(" -")));
        lines.push_back(c.name + warning + QStringLiteral(": ") + items.join(QStringLiteral(", ")));
    }
    return lines;
}

QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestOrphanResidualsEngine : public QObject
{
    Q_OBJECT

private slots:
    void init() { ApplicationLookup::setInstance(std::make_shared<FixedLookup>(QSet<QString>())); }
    void cleanup() { ApplicationLookup::setInstance(nullptr); }

    // ---- The index --------------------------------------------------------------

    void indexOfFixtureFolders()
    {
        FixtureHome home;
        const QString system = home.filePath(QStringLiteral("System"));
        const QString user = home.filePath(QStringLiteral("Applications"));
        const QString apple = home.filePath(QStringLiteral("SystemApps"));
        makeBundle(system + QStringLiteral("/Acme Editor.app"), info(QStringLiteral("com.Acme.Editor")));
        // An extension and an XPC service inside it count as installed too.
        makeBundle(system + QStringLiteral("/Acme Editor.app/Contents/PlugIns/Share.appex"),
                   info(QStringLiteral("net.sharekit.share")));
        makeBundle(system + QStringLiteral("/Acme Editor.app/Contents/XPCServices/Render.xpc"),
                   info(QStringLiteral("io.render.service")));
        // A framework counts by identifier only; nothing inside it is visited.
        writeFile(system + QStringLiteral("/Acme Editor.app/Contents/Frameworks/Core.framework/Resources/Info.plist"),
                  info(QStringLiteral("org.corekit.Core")));
        makeBundle(system + QStringLiteral("/Acme Editor.app/Contents/Frameworks/Core.framework/Hidden.app"),
                   info(QStringLiteral("org.hidden.app")));
        // Only exactly ".app": an ".App" is a plain folder, entered.
        makeBundle(system + QStringLiteral("/Odd.App"), info(QStringLiteral("com.odd.app")));
        makeBundle(user + QStringLiteral("/Utilities/Tool.app"), info(QStringLiteral("de.tools.Tool")));
        makeBundle(apple + QStringLiteral("/Notes.app"), info(QStringLiteral("com.apple.Notes")));
        // A linked bundle counts by its identifier.
        makeBundle(home.filePath(QStringLiteral("elsewhere/Linked.app")), info(QStringLiteral("com.linked.app")));
        QFile::link(home.filePath(QStringLiteral("elsewhere/Linked.app")), user + QStringLiteral("/Linked.app"));

        const IndexRoots roots({system, user, home.filePath(QStringLiteral("missing")), apple});
        const InstalledIndex index = buildInstalledIndex();
        QCOMPARE(index.bundleIdentifiers,
                 (QSet<QString>{"com.acme.editor", "net.sharekit.share", "io.render.service", "org.corekit.core",
                                "de.tools.tool", "com.apple.notes", "com.linked.app"}));
        QCOMPARE(index.vendors, (QSet<QString>{"com.acme", "net.sharekit", "io.render", "de.tools", "com.linked"}));
        // No codesign on this system (nor in the tool folder): nothing known.
        QVERIFY(index.teams.isEmpty());
        QVERIFY(!index.signaturesRead);
        // What Spotlight must find when it answers: the first application
        // met in each folder, not a link nor one inside another bundle.
        QCOMPARE(index.installedProbes, (QStringList{"com.Acme.Editor", "de.tools.Tool", "com.apple.Notes"}));

        QVERIFY(isInstalled(QStringLiteral("com.acme.other"), index));           // same maker
        QVERIFY(isInstalled(QStringLiteral("COM.Acme.Tool"), index));
        QVERIFY(isInstalled(QStringLiteral("com.apple.Notes.widget"), index));   // prefix indexed
        QVERIFY(!isInstalled(QStringLiteral("com.apple.Safari"), index));        // com.apple is no maker
        QVERIFY(isInstalled(QStringLiteral("org.corekit.Core.sub"), index));
        QVERIFY(!isInstalled(QStringLiteral("org.corekit.other"), index));
        QVERIFY(!isInstalled(QStringLiteral("org.hidden.app"), index));
        QVERIFY(!isInstalled(QStringLiteral("com.odd.app"), index));
    }

    void indexWithSignatureFacts()
    {
        FixtureHome home;
        const QString root = home.filePath(QStringLiteral("Applications"));
        makeBundle(root + QStringLiteral("/Editor.app"), info(QStringLiteral("com.example.editor")));
        makeBundle(root + QStringLiteral("/Plain.app"), info(QStringLiteral("com.example.plain")));
        FakeTools tools;
        writeFile(tools.path() + QStringLiteral("/details.txt"), SignatureSamples::developerIdDetails);
        writeFile(tools.path() + QStringLiteral("/entitlements.xml"), SignatureSamples::entitlementsXml);
        tools.add(QStringLiteral("codesign"),
                  "dir=$(dirname \"$0\")\n"
                  "for last; do :; done\n"
                  "case \"$last\" in *Plain.app) echo \"$last: code object is not signed at all\" >&2; exit 1;; esac\n"
                  "case \"$2\" in --entitlements) cat \"$dir/entitlements.xml\";; *) cat \"$dir/details.txt\" >&2;; esac\n");
        const IndexRoots roots({root});
        const InstalledIndex index = buildInstalledIndex();
        QVERIFY(index.signaturesRead);
        QCOMPARE(index.teams, QSet<QString>{QStringLiteral("ABCDE12345")});
        QCOMPARE(index.groups,
                 (QSet<QString>{QStringLiteral("abcde12345.com.example.editor.shared"),
                                QStringLiteral("group.com.example.editor")}));

        // A failing codesign leaves the facts unread.
        tools.add(QStringLiteral("codesign"), "echo 'something odd' >&2; exit 1\n");
        QVERIFY(!buildInstalledIndex().signaturesRead);
    }

    void vendorAndTexts()
    {
        QCOMPARE(vendor(QStringLiteral("com.Acme.Editor")), QStringLiteral("com.acme"));
        QCOMPARE(vendor(QStringLiteral("acme")), QStringLiteral("acme"));
        QCOMPARE(vendor(QStringLiteral("com..acme.x")), QStringLiteral("com.acme"));
        QVERIFY(looksLikeIdentifier(QStringLiteral("com.acme.app")));
        QVERIFY(!looksLikeIdentifier(QStringLiteral("com..acme")));
        QVERIFY(!looksLikeIdentifier(QStringLiteral("acme")));
        QVERIFY(!looksLikeIdentifier(QStringLiteral("a b.c")));
        QVERIFY(!looksLikeIdentifier(QStringLiteral("my_app.x")));
        QVERIFY(looksLikeIdentifier(QStringLiteral("acme-soft.x")));
        QCOMPARE(normalized(QStringLiteral("Acme-Tool 2")), QStringLiteral("acmetool2"));
        QCOMPARE(nameTokens(QStringLiteral("com.acme"),
                            {residual("Containers", "a", "com.acme.photoeditor", true),
                             residual("Containers", "b", "com.acme.shared", true)}),
                 (QStringList{"acme", "photoeditor"}));
        QCOMPARE(nameTokens(QStringLiteral("acmesoft.app"), {}), QStringList{"acmesoft"});
        QCOMPARE(nameTokens(QStringLiteral("team:ABCDE12345"), {}), QStringList());
    }

    void launchServicesThroughSpotlight_data()
    {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("known");
        QTest::newRow("as installed") << "com.known.app" << true;
        QTest::newRow("other letter case") << "COM.Known.App" << true;
        QTest::newRow("capitals installed") << "com.studio.game" << true;
        QTest::newRow("longer than installed") << "com.known.app.helper" << false;
        QTest::newRow("shorter than installed") << "com.known" << false;
        QTest::newRow("unknown") << "com.unknown.app" << false;
        // An identifier that could change the query is never asked.
        QTest::newRow("quote") << "com.x' || kMDItemFSName == '*" << false;
        QTest::newRow("wildcard") << "com.known.*" << false;
        QTest::newRow("backslash") << "com.known.app\\" << false;
    }

    void launchServicesThroughSpotlight()
    {
        QFETCH(QString, asked);
        QFETCH(bool, known);
        FixtureHome home;
        FakeTools tools;
        const QString log = tools.path() + QStringLiteral("/asked");
        const QString table = home.filePath(QStringLiteral("spotlight.table"));
        addMdfind(tools, table, log);
        installForSpotlight(table, {{home.filePath(QStringLiteral("Games/Known.app")), QStringLiteral("com.known.app")},
                                    {home.filePath(QStringLiteral("Games/Game.app")), QStringLiteral("com.Studio.Game")}});
        QCOMPARE(isRegisteredWithLaunchServices(asked), known);
        const bool safe = isSafeQueryIdentifier(asked);
        QCOMPARE(linesOf(log), safe ? QStringList{QStringLiteral("-0 kMDItemCFBundleIdentifier == '%1'c").arg(asked)}
                                    : QStringList());
    }

    // One query per scan for every identifier the index does not explain,
    // each as written and matched whatever its case: an application
    // installed outside the application folders keeps its data out of the
    // leftovers. (A scan of these 100 candidates used to start one mdfind per
    // candidate and prefix.)
    void oneSpotlightQueryPerScan()
    {
        FixtureHome home;
        FakeTools tools;
        QByteArray layout;
        for (int i = 0; i < 100; ++i)
            layout += "file 10 Library/Containers/com.vendor" + QByteArray::number(i) + ".app/x\n";
        layout += "file 10 Library/Containers/com.Studio.Game/x\n"
                  "file 10 Library/Preferences/com.studio.game.plist\n"
                  "file 10 Library/Saved Application State/com.other.game.savedState/x\n";
        home.layout(QString::fromUtf8(layout));
        QVERIFY(home.ok());
        const QString log = tools.path() + QStringLiteral("/asked");
        const QString table = home.filePath(QStringLiteral("spotlight.table"));
        addMdfind(tools, table, log);
        installForSpotlight(table, {{home.filePath(QStringLiteral("Downloads/Game.app")), QStringLiteral("com.Studio.Game")},
                                    {home.filePath(QStringLiteral("Other/Gamer.app")), QStringLiteral("com.other.gamer")}});
        const IndexRoots roots({home.filePath(QStringLiteral("NoApplications"))});

        const QList<Group> groups = findGroups(home.filePath(QStringLiteral("Library")), buildInstalledIndex());
        const QStringList asked = linesOf(log);
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked.first().startsWith(QStringLiteral("-0 kMDItemCFBundleIdentifier == 'com.Studio.Game'c || ")));
        QVERIFY(asked.first().contains(QStringLiteral(" || kMDItemCFBundleIdentifier == 'com.vendor99'c")));
        QStringList keys;
        for (const Group &group : groups)
            keys.push_back(group.key);
        QCOMPARE(keys.size(), 101);
        QVERIFY(!keys.contains(QStringLiteral("com.studio")));
        QVERIFY(keys.contains(QStringLiteral("com.other"))); // com.other.game is not com.other.gamer
        QVERIFY(keys.contains(QStringLiteral("com.vendor0")));
    }

    // An item found whose Info.plist cannot be read tells nothing: the
    // identifiers it may carry are asked one by one.
    void spotlightItemsThatCannotBeToldApart()
    {
        FixtureHome home;
        FakeTools tools;
        const QString log = tools.path() + QStringLiteral("/asked");
        const QString table = home.filePath(QStringLiteral("spotlight.table"));
        addMdfind(tools, table, log);
        installForSpotlight(table, {{home.filePath(QStringLiteral("Games/Game.app")), QStringLiteral("com.Studio.Game")}});
        QVERIFY(QFile::remove(home.filePath(QStringLiteral("Games/Game.app/Contents/Info.plist"))));
        const QSet<QString> known = registeredWithLaunchServices(
            {QStringLiteral("com.studio.game"), QStringLiteral("com.other.app"), QStringLiteral("COM.Studio.Game")});
        QCOMPARE(known, QSet<QString>{QStringLiteral("com.studio.game")});
        QCOMPARE(linesOf(log).size(), 3); // all at once, then each of the two
    }

    // mdfind's answer is split on its NULs before it is decoded: a hit whose
    // path is not UTF-8 is left out alone, and the others still count.
    void spotlightHitNotUtf8()
    {
        FixtureHome home;
        FakeTools tools;
        const QString found = home.filePath(QStringLiteral("Apps/Found.app"));
        const QString second = home.filePath(QStringLiteral("Apps/Second.app"));
        makeBundle(found, info(QStringLiteral("com.found.app")));
        makeBundle(second, info(QStringLiteral("com.second.app")));
        QVERIFY(writeFile(tools.path() + QStringLiteral("/mdfind.out"),
                          QFile::encodeName(found) + '\0' + QFile::encodeName(home.filePath(QStringLiteral("Apps")))
                              + "/Caf\xe9.app" + '\0' + QFile::encodeName(second) + '\0'));
        tools.add(QStringLiteral("mdfind"), "cat \"$(dirname \"$0\")/mdfind.out\"\n");
        const SystemAnswer answer =
            askSystem({QStringLiteral("com.found.app"), QStringLiteral("com.second.app")}, {});
        QCOMPARE(answer.known, (QSet<QString>{QStringLiteral("com.found.app"), QStringLiteral("com.second.app")}));
        QVERIFY(answer.unanswered.isEmpty());
    }

    // An item found at a path that is not UTF-8 cannot be told apart (its
    // Info.plist cannot be opened by that name): whatever identifier it
    // carries is unanswered, never "not installed" - in a batch answer split
    // on its NULs (the others are asked alone, and the one whose answer
    // holds that path stays unanswered) and in an answer without NULs (one
    // path that cannot be read, for every identifier asked). An installed
    // application's data is never ticked.
    void spotlightHitsThatCannotBeRead_data()
    {
        QTest::addColumn<bool>("withNuls");
        QTest::addColumn<QStringList>("listed");
        const QString player = QStringLiteral("Player [spotlight]: Containers/com.gone.player -, "
                                              "Application Support/com.gone.player -, Caches/com.gone.player -, "
                                              "Preferences/com.gone.player.plist -");
        QTest::newRow("batch answer, one path not UTF-8")
            << true << QStringList{player, QStringLiteral("Gone: Containers/com.really.gone +")};
        QTest::newRow("answer without NULs")
            << false
            << QStringList{player, QStringLiteral("App [spotlight]: Containers/com.found.app -"),
                           QStringLiteral("Gone [spotlight]: Containers/com.really.gone -")};
    }

    void spotlightHitsThatCannotBeRead()
    {
        QFETCH(bool, withNuls);
        QFETCH(QStringList, listed);
        FixtureHome home;
        home.layout(QStringLiteral("file 150000 Library/Containers/com.gone.player/data\n"
                                   "file 10 Library/Application Support/com.gone.player/x\n"
                                   "file 10 Library/Caches/com.gone.player/x\n"
                                   "file 10 Library/Preferences/com.gone.player.plist\n"
                                   "file 150000 Library/Containers/com.really.gone/data\n"
                                   "file 150000 Library/Containers/com.found.app/data\n"));
        QVERIFY2(home.ok(), qPrintable(home.errors().join(QLatin1Char('\n'))));
        const QString found = home.filePath(QStringLiteral("Desktop/Found.app"));
        makeBundle(found, info(QStringLiteral("com.found.app")));
        // Spotlight finds the player in a folder whose name is Latin-1.
        const QByteArray player = QFile::encodeName(home.filePath(QStringLiteral("Desktop"))) + "/Caf\xe9/Player.app";
        FakeTools tools;
        if (withNuls) {
            const QString table = home.filePath(QStringLiteral("spotlight.table"));
            QVERIFY(writeFile(table, QFile::encodeName(found) + "\tcom.found.app\n" + player + "\tcom.gone.player\n"));
            addMdfind(tools, table, tools.path() + QStringLiteral("/asked"));
        } else {
            // Every query answered with the same two lines, no NUL anywhere.
            QVERIFY(writeFile(tools.path() + QStringLiteral("/mdfind.out"), QFile::encodeName(found) + '\n' + player + '\n'));
            tools.add(QStringLiteral("mdfind"), "cat \"$(dirname \"$0\")/mdfind.out\"\n");
        }
        const IndexRoots roots({home.filePath(QStringLiteral("Applications"))});

        QCOMPARE(describeCategories(scan({})), listed);
    }

    void launchServicesWithoutSpotlight()
    {
        const LookupScope lookup({QStringLiteral("com.known.app")});
        QVERIFY(isRegisteredWithLaunchServices(QStringLiteral("com.known.app")));
        QVERIFY(!isRegisteredWithLaunchServices(QStringLiteral("com.other.app")));
    }

    // ---- When Spotlight cannot answer ---------------------------------------------

    void indexingStatus_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("state");
        const int enabled = int(Indexing::enabled);
        const int disabled = int(Indexing::disabled);
        const int unknown = int(Indexing::unknown);
        QTest::newRow("enabled") << "/:\n\tIndexing enabled. \n" << enabled;
        QTest::newRow("disabled") << "/:\n\tIndexing disabled.\n" << disabled;
        QTest::newRow("searching disabled") << "/:\n\tIndexing and searching disabled.\n" << disabled;
        QTest::newRow("server disabled") << "/:\n\tSpotlight server is disabled.\n" << disabled;
        QTest::newRow("error") << "/:\n\tError: unknown indexing state.\n" << unknown;
        QTest::newRow("another volume") << "/Volumes/Backup:\n\tIndexing disabled.\n" << unknown;
        QTest::newRow("two statuses") << "/:\n\tIndexing enabled. \n\tIndexing disabled.\n" << unknown;
        QTest::newRow("status without its volume") << "\tIndexing disabled.\n" << unknown;
        QTest::newRow("status not indented") << "/:\nIndexing enabled.\n" << unknown;
        QTest::newRow("nothing") << "" << unknown;
    }

    void indexingStatus()
    {
        QFETCH(QString, output);
        QFETCH(int, state);
        QCOMPARE(int(indexingFromStatus(output, QStringLiteral("/"))), state);
    }

    // An application installed outside the folders walked (here ~/Desktop)
    // is known only through Spotlight. When Spotlight fails or cannot answer,
    // the leftovers its answer could have cleared are offered unticked with
    // the reason; an installed application's data is never ticked.
    void spotlightThatCannotAnswer_data()
    {
        QTest::addColumn<QByteArray>("failOn");   // mdfind runs that fail (shell pattern)
        QTest::addColumn<QStringList>("indexed"); // the applications Spotlight finds
        QTest::addColumn<QByteArray>("mdutil");   // what `mdutil -s /` prints; empty: no mdutil
        QTest::addColumn<QStringList>("listed");
        const QByteArray on = "/:\n\tIndexing enabled. \n";
        const QByteArray off = "/:\n\tIndexing disabled.\n";
        const QStringList both{QStringLiteral("Kept"), QStringLiteral("Elsewhere")};
        const QString gone = QStringLiteral("Player, Shared +1: Containers/com.gone.player +, "
                                            "Group Containers/ABCDE12345.com.gone.shared +, "
                                            "Group Containers/ABCDE12345.Notes +");
        const QStringList silent{QStringLiteral("Editor [spotlight]: Containers/com.elsewhere.editor -, "
                                                "Preferences/com.elsewhere.editor.plist -"),
                                 QStringLiteral("Player, Shared +1 [spotlight]: Containers/com.gone.player -, "
                                                "Group Containers/ABCDE12345.com.gone.shared -, "
                                                "Group Containers/ABCDE12345.Notes -")};
        QTest::newRow("answering") << QByteArray() << both << on << QStringList{gone};
        QTest::newRow("answering, no mdutil") << QByteArray() << both << QByteArray() << QStringList{gone};
        QTest::newRow("mdfind fails") << QByteArray("*") << both << on << silent;
        QTest::newRow("indexing off") << QByteArray() << QStringList() << off << silent;
        QTest::newRow("indexing off, found on another disk")
            << QByteArray() << QStringList{QStringLiteral("Elsewhere")} << off << QStringList{silent.at(1)};
        QTest::newRow("installed application not found") << QByteArray() << QStringList() << on << silent;
        QTest::newRow("installed application not found, no mdutil")
            << QByteArray() << QStringList() << QByteArray() << silent;
    }

    void spotlightThatCannotAnswer()
    {
        QFETCH(QByteArray, failOn);
        QFETCH(QStringList, indexed);
        QFETCH(QByteArray, mdutil);
        QFETCH(QStringList, listed);
        FixtureHome home;
        home.layout(QStringLiteral("file 200000 Library/Containers/com.elsewhere.editor/data\n"
                                   "file 10 Library/Preferences/com.elsewhere.editor.plist\n"
                                   "file 150000 Library/Containers/com.gone.player/data\n"
                                   "file 10 Library/Group Containers/ABCDE12345.com.gone.shared/x\n"
                                   "file 10 Library/Group Containers/ABCDE12345.Notes/x\n"
                                   "file 150000 Library/Containers/com.kept.app/data\n"));
        QVERIFY2(home.ok(), qPrintable(home.errors().join(QLatin1Char('\n'))));
        const QMap<QString, QString> apps{
            {home.filePath(QStringLiteral("Applications/Kept.app")), QStringLiteral("com.kept.app")},
            {home.filePath(QStringLiteral("Desktop/Elsewhere.app")), QStringLiteral("com.elsewhere.editor")}};
        QMap<QString, QString> found;
        for (auto it = apps.cbegin(); it != apps.cend(); ++it) {
            makeBundle(it.key(), info(it.value()));
            if (indexed.contains(QFileInfo(it.key()).completeBaseName()))
                found.insert(it.key(), it.value());
        }
        FakeTools tools;
        const QString table = home.filePath(QStringLiteral("spotlight.table"));
        installForSpotlight(table, found);
        addMdfind(tools, table, tools.path() + QStringLiteral("/asked"), failOn);
        const QString mdutilLog = tools.path() + QStringLiteral("/mdutil.asked");
        if (!mdutil.isEmpty()) {
            QVERIFY(writeFile(tools.path() + QStringLiteral("/mdutil.out"), mdutil));
            tools.add(QStringLiteral("mdutil"), "printf '%s\\n' \"$*\" >> '" + QFile::encodeName(mdutilLog) +
                                                    "'\n"
                                                    "[ \"$1\" = -s ] || { echo 'usage: mdutil -s volume' >&2; exit 64; }\n"
                                                    "cat \"$(dirname \"$0\")/mdutil.out\"\n");
        }
        const IndexRoots roots({home.filePath(QStringLiteral("Applications"))});

        QCOMPARE(describeCategories(scan({})), listed);
        if (!mdutil.isEmpty() && failOn.isEmpty())
            QCOMPARE(linesOf(mdutilLog), QStringList{QStringLiteral("-s /")});
    }

    // Where the application lookup is the system's register of applications
    // (Launch Services on macOS), it answers for the applications that the
    // walk does not explain, wherever they lie (here ~/Desktop): Spotlight is
    // not asked, and no group carries its warning, even where Spotlight could
    // not have answered (here it fails and its indexing is off).
    void systemRegisterInsteadOfSpotlight()
    {
        FixtureHome home;
        home.layout(QStringLiteral("file 200000 Library/Containers/com.elsewhere.editor/data\n"
                                   "file 10 Library/Preferences/com.elsewhere.editor.plist\n"
                                   "file 150000 Library/Containers/com.gone.player/data\n"
                                   "file 10 Library/Group Containers/ABCDE12345.com.gone.shared/x\n"
                                   "file 150000 Library/Containers/com.kept.app/data\n"));
        QVERIFY2(home.ok(), qPrintable(home.errors().join(QLatin1Char('\n'))));
        makeBundle(home.filePath(QStringLiteral("Applications/Kept.app")), info(QStringLiteral("com.kept.app")));
        makeBundle(home.filePath(QStringLiteral("Desktop/Elsewhere.app")), info(QStringLiteral("com.elsewhere.editor")));
        FakeTools tools;
        const QString asked = tools.path() + QStringLiteral("/asked");
        addMdfind(tools, home.filePath(QStringLiteral("spotlight.table")), asked, "*");
        tools.add(QStringLiteral("mdutil"), "printf '/:\\n\\tIndexing disabled.\\n'\n");
        ApplicationLookup::setInstance(std::make_shared<FixedRegister>(QSet<QString>{QStringLiteral("com.elsewhere.editor")}));
        const IndexRoots roots({home.filePath(QStringLiteral("Applications"))});

        QCOMPARE(describeCategories(scan({})),
                 QStringList{QStringLiteral("Player, Shared: Containers/com.gone.player +, "
                                            "Group Containers/ABCDE12345.com.gone.shared +")});
        QVERIFY(linesOf(asked).isEmpty());
    }

    // Only the identifiers of a run of mdfind that failed are unanswered; an
    // identifier that Spotlight found, or did not find while it answered,
    // is not.
    void spotlightAnswersPerQuery_data()
    {
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QByteArray>("failOn");
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QStringList>("unanswered");
        QStringList many{QStringLiteral("com.found.app")};
        QStringList secondQuery;
        for (int i = 0; i < 300; ++i) {
            many.push_back(QStringLiteral("com.vendor%1").arg(i));
            if (many.size() > 256)
                secondQuery.push_back(many.last());
        }
        QTest::newRow("second of two queries fails")
            << many << QByteArray("*\"'com.vendor299'c\"*") << QStringList{"com.found.app"} << secondQuery;
        QTest::newRow("every query fails") << QStringList{"com.found.app", "com.other.app"} << QByteArray("*")
                                           << QStringList() << QStringList{"com.found.app", "com.other.app"};
        // Game.app cannot be told apart: each identifier is asked alone.
        QTest::newRow("one of the single queries fails")
            << QStringList{"com.studio.game", "com.other.app", "com.third.app"}
            << QByteArray("\"-0 kMDItemCFBundleIdentifier == 'com.other.app'c\"") << QStringList{"com.studio.game"}
            << QStringList{"com.other.app"};
    }

    void spotlightAnswersPerQuery()
    {
        QFETCH(QStringList, asked);
        QFETCH(QByteArray, failOn);
        QFETCH(QStringList, known);
        QFETCH(QStringList, unanswered);
        FixtureHome home;
        FakeTools tools;
        const QString table = home.filePath(QStringLiteral("spotlight.table"));
        addMdfind(tools, table, tools.path() + QStringLiteral("/asked"), failOn);
        installForSpotlight(table, {{home.filePath(QStringLiteral("Apps/Found.app")), QStringLiteral("com.found.app")},
                                    {home.filePath(QStringLiteral("Games/Game.app")), QStringLiteral("com.Studio.Game")}});
        QVERIFY(QFile::remove(home.filePath(QStringLiteral("Games/Game.app/Contents/Info.plist"))));
        const SystemAnswer answer = askSystem(asked, {});
        const auto sorted = [](const QSet<QString> &set) {
            QStringList list(set.cbegin(), set.cend());
            list.sort();
            return list;
        };
        QCOMPARE(sorted(answer.known), known);
        unanswered.sort();
        QCOMPARE(sorted(answer.unanswered), unanswered);
    }

    // ---- Groups -------------------------------------------------------------------

    void groupsOfALibrary()
    {
        FixtureHome home;
        home.layout(QStringLiteral(
            "file 10 Library/Preferences/com.apple.Safari.plist\n"
            "file 10 Library/Group Containers/group.com.apple.notes/x\n"
            "file 10 Library/Group Containers/ABCDE12345.com.apple.stocks/x\n"
            "file 10 Library/Containers/com.acme.Editor/x\n"
            "file 10 Library/Group Containers/ABCDE12345.com.acme.shared/x\n"
            "file 10 Library/Group Containers/ABCDE12345.Office/x\n"
            "file 10 Library/Group Containers/abcde12345.Office/x\n"
            "file 10 Library/Group Containers/QWERT67890.Sync/x\n"
            "file 10 Library/Group Containers/group.com.installed.sync/x\n"
            "file 10 Library/Preferences/com.acme.editor.plist\n"
            "file 10 Library/Saved Application State/com.acme.editor.savedState/x\n"
            "file 10 Library/HTTPStorages/com.acme.editor.binarycookies\n"
            "file 10 Library/Caches/Acme Cache/x\n"
            "file 10 Library/Application Support/Acme Photo/x\n"
            "file 10 Library/Application Support/App/x\n"
            "file 10 Library/Application Support/.hidden.thing/x\n"
            "file 10 Library/Caches/com.installed.helper/x\n"
            "file 10 Library/Caches/com.known.tool/x\n"
            "file 10 Library/Logs/org.cups.log\n"));
        home.symlink(QStringLiteral("Library/Caches/com.linked.data"), home.filePath(QStringLiteral("Library/Logs")));
        QVERIFY2(home.ok(), qPrintable(home.errors().join(QLatin1Char('\n'))));

        InstalledIndex index = indexOf({QStringLiteral("com.installed.app")}, {QStringLiteral("com.installed")}, {},
                                       {QStringLiteral("group.com.installed.sync")});
        index.isKnownToSystem = [](const QString &id) { return id == QLatin1String("com.known.tool"); };
        const QList<Group> groups = findGroups(home.filePath(QStringLiteral("Library")), index);
        QCOMPARE(describe(groups),
                 (QStringList{
                     "abcde12345.office: Group Containers/abcde12345.Office=abcde12345.Office E",
                     "com.acme: Containers/com.acme.Editor=com.acme.Editor E, "
                     "Group Containers/ABCDE12345.com.acme.shared=com.acme.shared E, "
                     "Preferences/com.acme.editor.plist=com.acme.editor, "
                     "Saved Application State/com.acme.editor.savedState=com.acme.editor E, "
                     "HTTPStorages/com.acme.editor.binarycookies=com.acme.editor, "
                     "Group Containers/ABCDE12345.Office=Office E, "
                     "Application Support/Acme Photo=Acme Photo N",
                     "team:QWERT67890: Group Containers/QWERT67890.Sync=Sync E",
                 }));

        // Teams of installed applications are skipped.
        const InstalledIndex withTeam = indexOf({}, {}, {QStringLiteral("QWERT67890")});
        const QStringList keys = [&] {
            QStringList k;
            for (const Group &g : findGroups(home.filePath(QStringLiteral("Library")), withTeam))
                k.push_back(g.key);
            return k;
        }();
        QVERIFY(!keys.contains(QStringLiteral("team:QWERT67890")));
        QVERIFY(keys.contains(QStringLiteral("com.installed")));
    }

    void nameCandidateJoinsFirstKey()
    {
        FixtureHome home;
        home.layout(QStringLiteral("file 10 Library/Containers/com.zeta.photo/x\n"
                                   "file 10 Library/Containers/com.alpha.photo/x\n"
                                   "file 10 Library/Application Support/Photo Studio/x\n"));
        const QList<Group> groups = findGroups(home.filePath(QStringLiteral("Library")), InstalledIndex());
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(0).key, QStringLiteral("com.alpha"));
        QCOMPARE(groups.at(0).residuals.size(), 2);
        QVERIFY(groups.at(0).residuals.last().byName);
        QCOMPARE(groups.at(1).residuals.size(), 1);
    }

    // ---- Categories ---------------------------------------------------------------

    void floors_data()
    {
        QTest::addColumn<bool>("evidence");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("made");
        QTest::newRow("evidence below") << true << qint64(99'999) << false;
        QTest::newRow("evidence at") << true << qint64(100'000) << true;
        QTest::newRow("no evidence below") << false << qint64(999'999) << false;
        QTest::newRow("no evidence at") << false << qint64(1'000'000) << true;
    }

    void floors()
    {
        QFETCH(bool, evidence);
        QFETCH(qint64, bytes);
        QFETCH(bool, made);
        const Residual r = evidence ? residual("Containers", "com.acme.x", "com.acme.x", true)
                                    : residual("Caches", "com.acme.x", "com.acme.x", false);
        const Group group{QStringLiteral("com.acme"), {r}};
        const std::optional<CleanableCategory> c = category(group, {{r.url, bytes}});
        QCOMPARE(c.has_value(), made);
        if (!c)
            return;
        QCOMPARE(c->icon, QStringLiteral("shippingbox"));
        QVERIFY(!c->isExpanded);
        QCOMPARE(c->items.first().name, r.folder + QStringLiteral("/com.acme.x"));
        QCOMPARE(c->items.first().isSelected, evidence);
        QCOMPARE(c->warning.has_value(), !evidence);
        if (!evidence)
            QCOMPARE(*c->warning, noProofWarning());
    }

    void nameMatchedFolderUnticked()
    {
        const Residual a = residual("Containers", "com.acme.x", "com.acme.x", true);
        const Residual b = residual("Application Support", "Acme", "Acme", false, true);
        const std::optional<CleanableCategory> c =
            category(Group{QStringLiteral("com.acme"), {a, b}}, {{a.url, 60'000}, {b.url, 60'000}});
        QVERIFY(c);
        QVERIFY(c->items.at(0).isSelected);
        QVERIFY(!c->items.at(1).isSelected);
        QCOMPARE(*c->warning, OrphanResidualsEngine::nameMatchWarning());
    }

    // A group holding an unanswered leftover has nothing ticked, and says
    // why, also where it would have carried another warning.
    void unansweredGroup()
    {
        Residual silent = residual("Containers", "com.acme.x", "com.acme.x", true);
        silent.unanswered = true;
        const Residual answered = residual("Containers", "com.acme.y", "com.acme.y", true);
        const std::optional<CleanableCategory> c =
            category(Group{QStringLiteral("com.acme"), {answered, silent}}, {{answered.url, 60'000}, {silent.url, 60'000}});
        QVERIFY(c);
        QVERIFY(!c->items.at(0).isSelected);
        QVERIFY(!c->items.at(1).isSelected);
        QCOMPARE(*c->warning, spotlightWarning());
        QCOMPARE(spotlightWarning(), QStringLiteral("Spotlight non ha risposto: controlla che l'app non sia installata altrove"));

        Residual cache = residual("Caches", "com.acme.x", "com.acme.x", false);
        cache.unanswered = true;
        QCOMPARE(*category(Group{QStringLiteral("com.acme"), {cache}}, {{cache.url, 2'000'000}})->warning,
                 spotlightWarning());
    }

    void teamGroupWithoutSignatureFacts()
    {
        // Without the installed applications' signatures a team may be theirs:
        // nothing of its group is ticked.
        const Residual r = residual("Group Containers", "UBF8T346G9.Office", "Office", true);
        const Group group{QStringLiteral("team:UBF8T346G9"), {r}};
        const std::optional<CleanableCategory> read = category(group, {{r.url, 500'000}}, true);
        QVERIFY(read && read->items.first().isSelected && !read->warning);
        const std::optional<CleanableCategory> unread = category(group, {{r.url, 500'000}}, false);
        QVERIFY(unread);
        QCOMPARE(unread->name, QStringLiteral("Office"));
        QVERIFY(!unread->items.first().isSelected);
        QCOMPARE(*unread->warning, noProofWarning());
        // A maker's group is not affected.
        const Residual m = residual("Containers", "com.acme.x", "com.acme.x", true);
        QVERIFY(category(Group{QStringLiteral("com.acme"), {m}}, {{m.url, 500'000}}, false)->items.first().isSelected);
    }

    void titles_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QList<Residual>>("residuals");
        QTest::addColumn<QString>("title");
        const auto ev = [](const char *id) { return residual("Containers", id, id, true); };
        const auto plain = [](const char *id) { return residual("Caches", id, id, false); };
        QTest::newRow("two words") << "com.acme" << QList<Residual>{plain("com.acme.sync"), ev("com.acme.photoeditor-mac")}
                                   << "Photoeditor, Sync";
        QTest::newRow("folder spelling") << "com.acme"
                                         << QList<Residual>{ev("com.acme.photoeditor-mac"), plain("com.acme.sync"),
                                                            residual("Application Support", "PhotoEditor", "PhotoEditor",
                                                                     false, true)}
                                         << "PhotoEditor, Sync";
        QTest::newRow("four") << "com.acme"
                              << QList<Residual>{ev("com.acme.a"), ev("com.acme.b"), ev("com.acme.c"), ev("com.acme.d")}
                              << "A, B +2";
        QTest::newRow("six") << "com.acme"
                             << QList<Residual>{ev("com.acme.a"), ev("com.acme.b"), ev("com.acme.c"), ev("com.acme.d"),
                                                ev("com.acme.e"), ev("com.acme.f")}
                             << "A, B +4";
        QTest::newRow("team") << "team:ABCDE12345" << QList<Residual>{ev("Office")} << "Office";
        QTest::newRow("two pieces take the first") << "com.acme" << QList<Residual>{ev("com.acme")} << "Com";
        QTest::newRow("suffix alone kept") << "com.acme" << QList<Residual>{ev("com.acme.-mac")} << "-mac";
        QTest::newRow("case folded") << "com.acme" << QList<Residual>{ev("com.acme.Editor"), ev("com.acme.editor")}
                                     << "Editor";
        QTest::newRow("no word: folder") << "team:ABCDE12345"
                                         << QList<Residual>{ev("..."),
                                                            residual("Application Support", "Acme", "Acme", false, true)}
                                         << "Acme";
        QTest::newRow("no word: key") << "team:ABCDE12345" << QList<Residual>{ev("...")} << "team:ABCDE12345";
    }

    void titles()
    {
        QFETCH(QString, key);
        QFETCH(QList<Residual>, residuals);
        QFETCH(QString, title);
        QCOMPARE(displayName(key, residuals), title);
    }

    void categoriesMeasuredAndOrdered()
    {
        FixtureHome home;
        home.file(QStringLiteral("Library/Containers/com.beta.x/data"), 200'000)
            .file(QStringLiteral("Library/Containers/com.alpha.x/data"), 200'000)
            .file(QStringLiteral("Library/Containers/com.gamma.x/data"), 300'000)
            .file(QStringLiteral("Library/Containers/com.small.x/data"), 1'000);
        const QList<Group> groups = findGroups(home.filePath(QStringLiteral("Library")), InstalledIndex());
        const QList<CleanableCategory> categories = buildCategories(groups);
        QStringList names;
        for (const CleanableCategory &c : categories)
            names.push_back(c.name + QLatin1Char(' ') + QString::number(c.totalBytes()));
        QCOMPARE(names, (QStringList{"X 300000", "X 200000", "X 200000"}));
        QCOMPARE(categories.at(1).items.first().url.toLocalFile(),
                 home.filePath(QStringLiteral("Library/Containers/com.alpha.x")));
    }

    void scanReportsItsSteps()
    {
        FixtureHome home;
        home.file(QStringLiteral("Library/Containers/com.gone.app/data"), 150'000);
        makeBundle(home.filePath(QStringLiteral("Applications/Kept.app")), info(QStringLiteral("com.kept.app")));
        home.file(QStringLiteral("Library/Containers/com.kept.app/data"), 150'000);
        const IndexRoots roots({home.filePath(QStringLiteral("Applications"))});
        QList<std::pair<double, QString>> steps;
        const QList<CleanableCategory> categories =
            scan([&steps](double fraction, const QString &text) { steps.push_back({fraction, text}); });
        QCOMPARE(steps.size(), 3);
        QCOMPARE(steps.at(0).first, 0.1);
        QCOMPARE(steps.at(1).first, 0.5);
        QCOMPARE(steps.at(2).first, 0.75);
        QCOMPARE(steps.at(0).second, QStringLiteral("Leggo le app installate…"));
        QCOMPARE(categories.size(), 1);
        QCOMPARE(categories.first().items.first().name, QStringLiteral("Containers/com.gone.app"));

        // An empty Library: nothing, after the same three steps.
        QDir(home.filePath(QStringLiteral("Library"))).removeRecursively();
        steps.clear();
        QVERIFY(scan([&steps](double f, const QString &t) { steps.push_back({f, t}); }).isEmpty());
        QCOMPARE(steps.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestOrphanResidualsEngine)
#include "tst_orphanresidualsengine.moc"
