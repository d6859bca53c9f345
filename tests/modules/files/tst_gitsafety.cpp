#include "fixturehome.h"
#include "gitsafety.h"
#include "testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>
#include <thread>

#include <csignal>

#include <sys/stat.h>

using GitSafety::State;

namespace {

const QString realGit = QStringLiteral("/usr/bin/git");

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestGitSafety : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScopedHome> m_home;
    QTemporaryDir m_elsewhere; // another disk, reached through a link
    QStringList m_errors;

    QString at(const QString &relative) const { return m_home->filePath(relative); }

    // Runs the real git in `folder`; a failure is kept for initTestCase.
    void git(const QString &folder, const QStringList &arguments)
    {
        QProcess process;
        process.setProgram(realGit);
        process.setArguments(QStringList{QStringLiteral("-C"), folder} + arguments);
        process.start();
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            m_errors.push_back(QStringLiteral("git %1 in %2: %3")
                                   .arg(arguments.join(QLatin1Char(' ')), folder,
                                        QString::fromUtf8(process.readAllStandardError())));
    }

    void write(const QString &relative, const QByteArray &contents = "x\n")
    {
        if (!writeFile(at(relative), contents))
            m_errors.push_back(QStringLiteral("cannot write ") + relative);
    }

    // A repository with one commit pushed to its own bare remote, tracking it.
    QString repository(const QString &name, const QStringList &initOptions = {})
    {
        const QString path = at(name);
        const QString remote = at(QStringLiteral("remotes/") + name + QStringLiteral(".git"));
        QDir().mkpath(path);
        QDir().mkpath(remote);
        git(remote, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare")});
        git(path, QStringList{QStringLiteral("init"), QStringLiteral("-q")} + initOptions);
        write(name + QStringLiteral("/README.md"), "# " + name.toUtf8() + "\n");
        git(path, {QStringLiteral("add"), QStringLiteral("-A")});
        git(path, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Start")});
        git(path, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), remote});
        git(path, {QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("origin"), QStringLiteral("main")});
        return path;
    }

    void commitAll(const QString &path, const QString &message)
    {
        git(path, {QStringLiteral("add"), QStringLiteral("-A")});
        git(path, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message});
    }

    void push(const QString &path) { git(path, {QStringLiteral("push"), QStringLiteral("-q")}); }

    // The output of the real git in `folder` (failures kept as by git()).
    QString gitOutput(const QString &folder, const QStringList &arguments)
    {
        QProcess process;
        process.start(realGit, QStringList{QStringLiteral("-C"), folder} + arguments);
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            m_errors.push_back(QStringLiteral("git %1 in %2").arg(arguments.join(QLatin1Char(' ')), folder));
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // Git left to itself, whatever it ends with: the fixtures' soundness.
    static void plainGit(const QString &folder, const QStringList &arguments)
    {
        QProcess process;
        process.start(realGit, QStringList{QStringLiteral("-C"), folder} + arguments);
        if (!process.waitForFinished(30000))
            process.kill();
    }

    // Removes the loose object `object` of the repository at `path`.
    void dropObject(const QString &path, const QString &object)
    {
        if (!QFile::remove(path + QStringLiteral("/.git/objects/") + object.left(2) + QLatin1Char('/') + object.mid(2)))
            m_errors.push_back(QStringLiteral("cannot remove object ") + object);
    }

    // Removes the objects that the store at `objects` holds itself, loose
    // and packed, leaving those it borrows.
    void giveAwayObjects(const QString &objects)
    {
        QDirIterator files(objects, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            if (QFileInfo(file).dir().dirName() != QLatin1String("info") && !QFile::remove(file))
                m_errors.push_back(QStringLiteral("cannot remove ") + file);
        }
    }

    // An executable script that creates `marker` when it runs.
    QString markerScript(const QString &name, const QString &marker)
    {
        const QString script = at(name);
        if (!writeFile(script, "#!/bin/sh\ntouch '" + QFile::encodeName(marker) + "'\ncat\n")
            || !QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            m_errors.push_back(QStringLiteral("cannot write ") + name);
        return script;
    }

    // The folder of the "loose/bytes" fixture whose name is not UTF-8.
    QByteArray nonUtf8Scope() const
    {
        return QFile::encodeName(at(QStringLiteral("loose/bytes/node_modules"))) + "/sc\xffpe";
    }

    // Sets the modification time of a file back by an hour: git has to read
    // it again to know whether it changed.
    void age(const QString &relative)
    {
        QFile file(at(relative));
        if (!file.open(QIODevice::ReadWrite)
            || !file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime))
            m_errors.push_back(QStringLiteral("cannot age ") + relative);
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(realGit).isExecutable(), "git is needed (scripts/install-deps.sh installs it)");
        m_home = std::make_unique<ScopedHome>();
        // Our own identity and settings only: nothing of the machine's.
        const QString config = at(QStringLiteral(".gitconfig-test"));
        QVERIFY(writeFile(config, "[user]\n\tname = Tidora Test\n\temail = test@example.invalid\n"
                                  "[init]\n\tdefaultBranch = main\n[advice]\n\tdetachedHead = false\n"));
        qputenv("GIT_CONFIG_GLOBAL", QFile::encodeName(config));
        qputenv("GIT_CONFIG_NOSYSTEM", "1");

        // A home folder under version control itself.
        QVERIFY(QDir().mkpath(at(QStringLiteral(".git"))));

        QString path = repository(QStringLiteral("clean"));
        write(QStringLiteral("clean/node_modules/left-pad/index.js"));

        path = repository(QStringLiteral("ignored"));
        write(QStringLiteral("ignored/.gitignore"), "node_modules/\n");
        commitAll(path, QStringLiteral("Ignore"));
        push(path);
        write(QStringLiteral("ignored/node_modules/a.js"));

        repository(QStringLiteral("edited"));
        write(QStringLiteral("edited/README.md"), "changed\n");
        write(QStringLiteral("edited/node_modules/a.js"));

        repository(QStringLiteral("newfile"));
        write(QStringLiteral("newfile/notes.txt"));

        path = repository(QStringLiteral("pods"));
        write(QStringLiteral("pods/Pods/Manifest.lock"), "PODS: 1\n");
        commitAll(path, QStringLiteral("Pods"));
        push(path);
        write(QStringLiteral("pods/Pods/Manifest.lock"), "PODS: 2\n");

        path = repository(QStringLiteral("podsnew"));
        write(QStringLiteral("podsnew/Pods/Manifest.lock"), "PODS: 1\n");
        commitAll(path, QStringLiteral("Pods"));
        push(path);
        write(QStringLiteral("podsnew/Pods/Target/new.o"));

        path = repository(QStringLiteral("ahead"));
        write(QStringLiteral("ahead/main.c"));
        commitAll(path, QStringLiteral("Local work"));

        path = repository(QStringLiteral("nobranch"));
        git(path, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});

        path = repository(QStringLiteral("gone"));
        git(path, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("feature")});
        git(path, {QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-u"), QStringLiteral("origin"), QStringLiteral("feature")});
        git(path, {QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral("--delete"), QStringLiteral("feature")});

        path = repository(QStringLiteral("behind"));
        write(QStringLiteral("behind/more.txt"));
        commitAll(path, QStringLiteral("More"));
        push(path);
        git(path, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"), QStringLiteral("HEAD~1")});

        write(QStringLiteral("plain/node_modules/a.js"));

        QVERIFY(QDir().mkpath(at(QStringLiteral("gitdirs"))));
        repository(QStringLiteral("gitfile"), {QStringLiteral("--separate-git-dir=") + at(QStringLiteral("gitdirs/gitfile.git"))});
        write(QStringLiteral("gitfile/target/debug/app"));

        repository(QStringLiteral("mono"));
        write(QStringLiteral("mono/web/package.json"), "{}\n");
        write(QStringLiteral("mono/web/node_modules/a.js"));

        path = repository(QStringLiteral("mono2"));
        write(QStringLiteral("mono2/web/package.json"), "{}\n");
        commitAll(path, QStringLiteral("Web"));
        push(path);
        write(QStringLiteral("mono2/web/node_modules/a.js"));

        repository(QStringLiteral("progetto città"));
        write(QStringLiteral("progetto città/build-è/app.o"));

        repository(QStringLiteral("caffè"));
        write(QStringLiteral("caffè/però.txt"));
        write(QStringLiteral("caffè/node_modules/a.js"));

        write(QStringLiteral("broken/.git/HEAD"), "nonsense\n");
        write(QStringLiteral("broken/node_modules/a.js"));

        path = repository(QStringLiteral("hidden"));
        git(path, {QStringLiteral("config"), QStringLiteral("status.showUntrackedFiles"), QStringLiteral("no")});
        write(QStringLiteral("hidden/never-committed.txt"));
        write(QStringLiteral("hidden/node_modules/a.js"));

        // ~/Code is a link to a folder on another disk.
        QVERIFY(m_elsewhere.isValid());
        const QString linked = m_elsewhere.filePath(QStringLiteral("Code/app"));
        QVERIFY(QDir().mkpath(linked));
        git(linked, {QStringLiteral("init"), QStringLiteral("-q")});
        QVERIFY(writeFile(linked + QStringLiteral("/README.md"), "# app\n"));
        commitAll(linked, QStringLiteral("Start"));
        QVERIFY(writeFile(linked + QStringLiteral("/README.md"), "edited\n"));
        QVERIFY(writeFile(linked + QStringLiteral("/node_modules/a.js"), "x\n"));
        QVERIFY(QFile::link(m_elsewhere.filePath(QStringLiteral("Code")), at(QStringLiteral("Code"))));

        // Dependencies edited in place: repositories inside node_modules.
        repository(QStringLiteral("depedited"));
        repository(QStringLiteral("depedited/node_modules/dep"));
        write(QStringLiteral("depedited/node_modules/dep/index.js"), "patched\n");
        repository(QStringLiteral("depscoped"));
        path = repository(QStringLiteral("depscoped/node_modules/@scope/dep"));
        write(QStringLiteral("depscoped/node_modules/@scope/dep/fix.js"));
        commitAll(path, QStringLiteral("Local fix"));
        repository(QStringLiteral("deppushed"));
        repository(QStringLiteral("deppushed/node_modules/dep"));
        write(QStringLiteral("plain/other/node_modules/dep/index.js"));
        git(at(QStringLiteral("plain/other/node_modules/dep")), {QStringLiteral("init"), QStringLiteral("-q")});

        // Local work of a dependency that only a stash or a detached HEAD
        // holds; in the project itself a stash is not counted.
        repository(QStringLiteral("depstash"));
        path = repository(QStringLiteral("depstash/node_modules/dep"));
        write(QStringLiteral("depstash/node_modules/dep/README.md"), "patched\n");
        git(path, {QStringLiteral("stash"), QStringLiteral("-q")});
        repository(QStringLiteral("depdetached"));
        path = repository(QStringLiteral("depdetached/node_modules/dep"));
        git(path, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach")});
        write(QStringLiteral("depdetached/node_modules/dep/fix.js"));
        commitAll(path, QStringLiteral("Fix on no branch"));
        path = repository(QStringLiteral("projectstash"));
        write(QStringLiteral("projectstash/README.md"), "tried\n");
        git(path, {QStringLiteral("stash"), QStringLiteral("-q")});
        write(QStringLiteral("projectstash/node_modules/a.js"));

        // A work tree elsewhere than the project folder, where new work lies;
        // and one that names the project folder itself.
        path = repository(QStringLiteral("worktree-foreign"));
        write(QStringLiteral("worktree-elsewhere/README.md"), "# worktree-foreign\n");
        git(path, {QStringLiteral("config"), QStringLiteral("core.worktree"), at(QStringLiteral("worktree-elsewhere"))});
        write(QStringLiteral("worktree-foreign/new-work.txt"));
        write(QStringLiteral("worktree-foreign/node_modules/a.js"));
        path = repository(QStringLiteral("worktree-own"));
        git(path, {QStringLiteral("config"), QStringLiteral("core.worktree"), QStringLiteral("..")});
        write(QStringLiteral("worktree-own/node_modules/a.js"));

        // Repositories in the build folders of projects that are not
        // repositories themselves (under "loose": nothing to warn of reads
        // notARepo there): work of a dependency that only a tag holds, or
        // two local branches that track each other; tags of pushed work are
        // no work.
        path = repository(QStringLiteral("loose/tag/node_modules/dep"));
        write(QStringLiteral("loose/tag/node_modules/dep/fix.js"));
        commitAll(path, QStringLiteral("Fix kept on a tag"));
        git(path, {QStringLiteral("tag"), QStringLiteral("local-fix")});
        git(path, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"), QStringLiteral("HEAD~1")});
        path = repository(QStringLiteral("loose/branches/node_modules/dep"));
        git(path, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("a")});
        write(QStringLiteral("loose/branches/node_modules/dep/fix.js"));
        commitAll(path, QStringLiteral("Fix on two branches"));
        git(path, {QStringLiteral("branch"), QStringLiteral("b")});
        git(path, {QStringLiteral("branch"), QStringLiteral("--set-upstream-to=b"), QStringLiteral("a")});
        git(path, {QStringLiteral("branch"), QStringLiteral("--set-upstream-to=a"), QStringLiteral("b")});
        git(path, {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
        path = repository(QStringLiteral("loose/tagpushed/node_modules/dep"));
        git(path, {QStringLiteral("tag"), QStringLiteral("v1.0.0")});

        // A bare repository, the only copy of a commit ("ahead" has not
        // pushed it); a package manager's mirror of a remote, whose refs are
        // the remote's.
        const QString backup = at(QStringLiteral("loose/backup/node_modules/backup.git"));
        QVERIFY(QDir().mkpath(backup));
        git(backup, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare")});
        git(at(QStringLiteral("ahead")), {QStringLiteral("push"), QStringLiteral("-q"), backup, QStringLiteral("main")});
        git(at(QStringLiteral("clean")), {QStringLiteral("clone"), QStringLiteral("-q"), QStringLiteral("--mirror"),
                                          at(QStringLiteral("remotes/clean.git")),
                                          at(QStringLiteral("loose/mirror/.build/repositories/clean-1"))});

        // A remote's fetch refspec says where fetches write, not what came
        // from it: work that only a local tag holds in a dependency whose
        // remote fetches tags (what --prune-tags stands for); a mirror kept
        // as a backup, which someone pushed a branch to that exists nowhere
        // else.
        path = repository(QStringLiteral("loose/tagrefspec/node_modules/dep"));
        git(path, {QStringLiteral("config"), QStringLiteral("--add"), QStringLiteral("remote.origin.fetch"),
                   QStringLiteral("+refs/tags/*:refs/tags/*")});
        write(QStringLiteral("loose/tagrefspec/node_modules/dep/fix.js"));
        commitAll(path, QStringLiteral("Fix kept on a tag"));
        git(path, {QStringLiteral("tag"), QStringLiteral("local-fix")});
        git(path, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"), QStringLiteral("HEAD~1")});
        const QString mirrorBackup = at(QStringLiteral("loose/mirrorbackup/node_modules/clean.git"));
        git(at(QStringLiteral("clean")),
            {QStringLiteral("clone"), QStringLiteral("-q"), QStringLiteral("--mirror"), at(QStringLiteral("remotes/clean.git")),
             mirrorBackup});
        git(at(QStringLiteral("ahead")), {QStringLiteral("push"), QStringLiteral("-q"), mirrorBackup,
                                          QStringLiteral("main:refs/heads/only-here")});

        // A Swift package kept in git, clean and pushed, whose .build holds
        // the package manager's cache: a mirror of each dependency in
        // repositories/, and the checkout made from it with shared objects.
        path = repository(QStringLiteral("swiftpkg"));
        write(QStringLiteral("swiftpkg/.gitignore"), ".build/\n");
        write(QStringLiteral("swiftpkg/Package.swift"), "// swift-tools-version:5.9\n");
        commitAll(path, QStringLiteral("Package"));
        push(path);
        const QString swiftMirror = at(QStringLiteral("swiftpkg/.build/repositories/clean-5e1f0a2b"));
        git(path, {QStringLiteral("clone"), QStringLiteral("-q"), QStringLiteral("--mirror"),
                   at(QStringLiteral("remotes/clean.git")), swiftMirror});
        git(path, {QStringLiteral("clone"), QStringLiteral("-q"), QStringLiteral("--shared"), QStringLiteral("--no-checkout"),
                   swiftMirror, at(QStringLiteral("swiftpkg/.build/checkouts/clean"))});
        git(at(QStringLiteral("swiftpkg/.build/checkouts/clean")),
            {QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("--detach"), QStringLiteral("main")});

        // The project's own git folder inside its build folder (".git" is a
        // file naming it), with a stash and with nothing but pushed work; a
        // dependency whose git folder lies beside it in the build folder.
        for (const QString &name : {QStringLiteral("gitinside"), QStringLiteral("gitinside-pushed")}) {
            QVERIFY(QDir().mkpath(at(name + QStringLiteral("/node_modules/.store"))));
            write(name + QStringLiteral("/.gitignore"), "node_modules/\n");
            repository(name, {QStringLiteral("--separate-git-dir=") + at(name + QStringLiteral("/node_modules/.store/repo"))});
        }
        write(QStringLiteral("gitinside/README.md"), "tried\n");
        git(at(QStringLiteral("gitinside")), {QStringLiteral("stash"), QStringLiteral("-q")});
        QVERIFY(QDir().mkpath(at(QStringLiteral("loose/store/node_modules/.store"))));
        repository(QStringLiteral("loose/store/node_modules/dep"),
                   {QStringLiteral("--separate-git-dir=") + at(QStringLiteral("loose/store/node_modules/.store/dep.git"))});

        // Projects that live on objects kept in their build folder, each
        // clean and pushed: a clone made with --shared from a repository
        // there, an alternates file naming one with a relative path, an
        // objects folder that is a link into it, and a submodule whose
        // objects lie there; and a clone that borrows from elsewhere.
        QVERIFY(QDir().mkpath(at(QStringLiteral("borrow-shared/node_modules"))));
        const QString source = at(QStringLiteral("borrow-shared/node_modules/src"));
        git(at(QStringLiteral("borrow-shared")),
            {QStringLiteral("clone"), QStringLiteral("-q"), at(QStringLiteral("remotes/clean.git")), source});
        git(source, {QStringLiteral("clone"), QStringLiteral("-q"), QStringLiteral("--shared"), QStringLiteral("--no-checkout"),
                     source, at(QStringLiteral("borrow-shared-clone"))});
        QVERIFY(QDir().rename(at(QStringLiteral("borrow-shared-clone/.git")), at(QStringLiteral("borrow-shared/.git"))));
        QVERIFY(QDir().rmdir(at(QStringLiteral("borrow-shared-clone"))));
        git(at(QStringLiteral("borrow-shared")), {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard")});

        path = repository(QStringLiteral("borrow-alternates"));
        git(path, {QStringLiteral("clone"), QStringLiteral("-q"), at(QStringLiteral("remotes/borrow-alternates.git")),
                   at(QStringLiteral("borrow-alternates/node_modules/store"))});
        write(QStringLiteral("borrow-alternates/.git/objects/info/alternates"), "../../node_modules/store/.git/objects\n");
        giveAwayObjects(at(QStringLiteral("borrow-alternates/.git/objects")));

        repository(QStringLiteral("borrow-link"));
        QVERIFY(QDir().mkpath(at(QStringLiteral("borrow-link/node_modules/.cache"))));
        QVERIFY(QDir().rename(at(QStringLiteral("borrow-link/.git/objects")),
                              at(QStringLiteral("borrow-link/node_modules/.cache/objects"))));
        QVERIFY(QFile::link(at(QStringLiteral("borrow-link/node_modules/.cache/objects")),
                            at(QStringLiteral("borrow-link/.git/objects"))));

        path = repository(QStringLiteral("borrow-submodule"));
        repository(QStringLiteral("borrow-submodule-lib"));
        const QString library = at(QStringLiteral("remotes/borrow-submodule-lib.git"));
        git(path, {QStringLiteral("-c"), QStringLiteral("protocol.file.allow=always"), QStringLiteral("submodule"),
                   QStringLiteral("add"), QStringLiteral("-q"), library, QStringLiteral("lib")});
        commitAll(path, QStringLiteral("Library"));
        push(path);
        const QString store = at(QStringLiteral("borrow-submodule/node_modules/lib-store"));
        git(path, {QStringLiteral("clone"), QStringLiteral("-q"), library, store});
        const QString libraryObjects =
            gitOutput(path + QStringLiteral("/lib"),
                      {QStringLiteral("rev-parse"), QStringLiteral("--path-format=absolute"), QStringLiteral("--git-path"),
                       QStringLiteral("objects")});
        QVERIFY(writeFile(libraryObjects + QStringLiteral("/info/alternates"),
                          QFile::encodeName(store) + "/.git/objects\n"));
        giveAwayObjects(libraryObjects);

        git(at(QStringLiteral("clean")), {QStringLiteral("clone"), QStringLiteral("-q"), QStringLiteral("--shared"),
                                          at(QStringLiteral("clean")), at(QStringLiteral("borrow-outside"))});
        write(QStringLiteral("borrow-outside/node_modules/a.js"));

        // Tracked files of a build folder edited behind the marks that hide
        // them from git status, in the project and in a dependency; marked
        // files that are unchanged (only touched), missing, or outside the
        // build folder.
        for (const QString &mark : {QStringLiteral("skip-worktree"), QStringLiteral("assume-unchanged")}) {
            const QString name = QStringLiteral("hidden-") + mark;
            path = repository(name);
            write(name + QStringLiteral("/Pods/Manifest.lock"), "PODS: 1\n");
            commitAll(path, QStringLiteral("Pods"));
            push(path);
            git(path, {QStringLiteral("update-index"), QStringLiteral("--") + mark, QStringLiteral("Pods/Manifest.lock")});
            write(name + QStringLiteral("/Pods/Manifest.lock"), "PODS: 2\n");
        }
        path = repository(QStringLiteral("loose/hidden/node_modules/dep"));
        git(path, {QStringLiteral("update-index"), QStringLiteral("--assume-unchanged"), QStringLiteral("README.md")});
        write(QStringLiteral("loose/hidden/node_modules/dep/README.md"), "patched\n");
        path = repository(QStringLiteral("marked"));
        write(QStringLiteral("marked/Pods/same.lock"));
        write(QStringLiteral("marked/Pods/gone.lock"));
        write(QStringLiteral("marked/settings.json"), "{}\n");
        commitAll(path, QStringLiteral("Pods"));
        push(path);
        git(path, {QStringLiteral("update-index"), QStringLiteral("--skip-worktree"), QStringLiteral("Pods/same.lock"),
                   QStringLiteral("Pods/gone.lock")});
        git(path, {QStringLiteral("update-index"), QStringLiteral("--assume-unchanged"), QStringLiteral("settings.json")});
        age(QStringLiteral("marked/Pods/same.lock"));
        QVERIFY(QFile::remove(at(QStringLiteral("marked/Pods/gone.lock"))));
        write(QStringLiteral("marked/settings.json"), "{\"local\": true}\n");

        // Work that takes long to look at: a build folder of many folders in
        // a project that is no repository, and a large file of a tracked
        // build folder, unchanged behind a skip-worktree mark, which has to be
        // read whole to know that.
        for (int i = 0; i < 150; ++i)
            QVERIFY(QDir().mkpath(at(QStringLiteral("loose/slowwalk/node_modules/pkg-%1/lib").arg(i))));
        path = repository(QStringLiteral("slowhash"));
        write(QStringLiteral("slowhash/Pods/Payload.bin"), QByteArray(16 << 20, 'p'));
        commitAll(path, QStringLiteral("Pods"));
        push(path);
        git(path, {QStringLiteral("update-index"), QStringLiteral("--skip-worktree"), QStringLiteral("Pods/Payload.bin")});
        age(QStringLiteral("slowhash/Pods/Payload.bin"));

        // A dependency under a folder whose name is not UTF-8: git cannot be
        // pointed at it.
        QVERIFY(QDir().mkpath(at(QStringLiteral("loose/bytes/node_modules/scope/dep"))));
        git(at(QStringLiteral("loose/bytes/node_modules/scope/dep")), {QStringLiteral("init"), QStringLiteral("-q")});
        QCOMPARE(::rename(QFile::encodeName(at(QStringLiteral("loose/bytes/node_modules/scope"))).constData(),
                          nonUtf8Scope().constData()),
                 0);

        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
    }

    void cleanupTestCase()
    {
        // Qt's removal of the fixture home does not see that name.
        ::rename(nonUtf8Scope().constData(),
                 QFile::encodeName(at(QStringLiteral("loose/bytes/node_modules/scope"))).constData());
    }

    void statesOfRealRepositories_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<State>("expected");
        QTest::newRow("untracked build folder") << "clean/node_modules" << State::safe;
        QTest::newRow("ignored build folder") << "ignored/node_modules" << State::safe;
        QTest::newRow("edited file") << "edited/node_modules" << State::uncommitted;
        QTest::newRow("untracked file elsewhere") << "newfile/node_modules" << State::uncommitted;
        QTest::newRow("edit inside a tracked build folder") << "pods/Pods" << State::uncommitted;
        QTest::newRow("untracked file inside a tracked build folder") << "podsnew/Pods" << State::safe;
        QTest::newRow("commit not pushed") << "ahead/node_modules" << State::unpushed;
        QTest::newRow("branch without upstream") << "nobranch/node_modules" << State::unpushed;
        QTest::newRow("upstream gone") << "gone/node_modules" << State::unpushed;
        QTest::newRow("only behind") << "behind/node_modules" << State::safe;
        QTest::newRow("home under version control") << "plain/node_modules" << State::notARepo;
        QTest::newRow(".git is a file") << "gitfile/target" << State::safe;
        QTest::newRow("project untracked as a whole") << "mono/web/node_modules" << State::uncommitted;
        QTest::newRow("two levels below the root") << "mono2/web/node_modules" << State::safe;
        QTest::newRow("non-ASCII names") << "progetto città/build-è" << State::safe;
        QTest::newRow("non-ASCII change") << "caffè/node_modules" << State::uncommitted;
        QTest::newRow("damaged repository") << "broken/node_modules" << State::unknown;
        QTest::newRow("untracked files hidden by the repository") << "hidden/node_modules" << State::uncommitted;
        QTest::newRow("project under a linked folder") << "Code/app/node_modules" << State::uncommitted;
        QTest::newRow("edited dependency") << "depedited/node_modules" << State::uncommitted;
        QTest::newRow("dependency with a local commit") << "depscoped/node_modules" << State::unpushed;
        QTest::newRow("dependency pushed") << "deppushed/node_modules" << State::safe;
        QTest::newRow("dependency repository, project none") << "plain/other/node_modules" << State::uncommitted;
        QTest::newRow("dependency with a stash") << "depstash/node_modules" << State::unpushed;
        QTest::newRow("dependency with a commit on no branch") << "depdetached/node_modules" << State::unpushed;
        QTest::newRow("stash in the project itself") << "projectstash/node_modules" << State::safe;
        QTest::newRow("work tree elsewhere") << "worktree-foreign/node_modules" << State::unknown;
        QTest::newRow("work tree named, the project's own") << "worktree-own/node_modules" << State::safe;
        QTest::newRow("dependency with work only on a tag") << "loose/tag/node_modules" << State::unpushed;
        QTest::newRow("dependency with work on branches tracking each other") << "loose/branches/node_modules"
                                                                               << State::unpushed;
        QTest::newRow("dependency with tags of pushed work") << "loose/tagpushed/node_modules" << State::notARepo;
        QTest::newRow("bare repository in the build folder") << "loose/backup/node_modules" << State::unpushed;
        QTest::newRow("a mirror of a remote in the build folder") << "loose/mirror/.build" << State::notARepo;
        QTest::newRow("dependency with work only on a tag its remote fetches") << "loose/tagrefspec/node_modules"
                                                                              << State::unpushed;
        QTest::newRow("a mirror backup pushed to") << "loose/mirrorbackup/node_modules" << State::unpushed;
        QTest::newRow("a Swift build folder with its cache of mirrors") << "swiftpkg/.build" << State::safe;
        QTest::newRow("objects borrowed from outside the build folder") << "borrow-outside/node_modules" << State::safe;
        QTest::newRow("the project's git folder in the build folder, a stash") << "gitinside/node_modules"
                                                                               << State::unpushed;
        QTest::newRow("the project's git folder in the build folder, all pushed") << "gitinside-pushed/node_modules"
                                                                                  << State::unpushed;
        QTest::newRow("dependency whose git folder lies beside it") << "loose/store/node_modules" << State::notARepo;
        QTest::newRow("edit hidden by skip-worktree") << "hidden-skip-worktree/Pods" << State::uncommitted;
        QTest::newRow("edit hidden by assume-unchanged") << "hidden-assume-unchanged/Pods" << State::uncommitted;
        QTest::newRow("dependency with an edit hidden from status") << "loose/hidden/node_modules" << State::uncommitted;
        QTest::newRow("marked files unchanged, missing or outside") << "marked/Pods" << State::safe;
        QTest::newRow("dependency under a name that is not UTF-8") << "loose/bytes/node_modules" << State::unknown;
    }

    void statesOfRealRepositories()
    {
        QFETCH(QString, build);
        QFETCH(State, expected);
        QCOMPARE(GitSafety::check(at(build), m_home->path()), expected);
    }

    // A repository of the project that borrows its objects from inside the
    // build folder is broken by the folder's removal, however clean and
    // pushed.
    void borrowedObjectsLeaveWithTheBuildFolder_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("borrower");
        QTest::newRow("cloned with --shared") << "borrow-shared" << "borrow-shared";
        QTest::newRow("alternates, a relative path") << "borrow-alternates" << "borrow-alternates";
        QTest::newRow("objects folder a link") << "borrow-link" << "borrow-link";
        QTest::newRow("a submodule's alternates") << "borrow-submodule" << "borrow-submodule/lib";
    }

    void borrowedObjectsLeaveWithTheBuildFolder()
    {
        QFETCH(QString, project);
        QFETCH(QString, borrower);
        const QString build = at(project + QStringLiteral("/node_modules"));
        QCOMPARE(GitSafety::check(build, m_home->path()), State::unpushed);

        // The fixture is sound: without the build folder, git can no longer
        // read the borrower's last commit.
        const QString away = at(project + QStringLiteral("-away"));
        QVERIFY(QDir().rename(build, away));
        QProcess process;
        process.start(realGit, {QStringLiteral("-C"), at(borrower), QStringLiteral("cat-file"), QStringLiteral("-e"),
                                QStringLiteral("HEAD^{tree}")});
        const bool readable = process.waitForFinished(30000) && process.exitCode() == 0;
        QVERIFY(QDir().rename(away, build));
        QVERIFY(!readable);
    }

    // A folder of the build folder that cannot be listed, or one that can
    // be listed but not entered (whose ".git" cannot be looked at), may hold
    // a repository with work. Looked at with an unprivileged user's
    // permissions (root enters every folder); git itself runs as the
    // repositories' owner.
    void aFolderThatCannotBeLookedIntoIsUnknown_data()
    {
        QTest::addColumn<QString>("project");
        QTest::addColumn<QString>("dependency");
        QTest::addColumn<QString>("closed");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("localCommit");
        QTest::addColumn<State>("open");
        QTest::newRow("cannot be listed") << "locked" << "node_modules/private/dep" << "node_modules/private" << 0
                                          << true << State::unpushed;
        QTest::newRow("listed, not entered") << "unentered" << "node_modules/dep2" << "node_modules/dep2" << 0444
                                             << false << State::safe;
    }

    void aFolderThatCannotBeLookedIntoIsUnknown()
    {
        QFETCH(QString, project);
        QFETCH(QString, dependency);
        QFETCH(QString, closed);
        QFETCH(int, mode);
        QFETCH(bool, localCommit);
        QFETCH(State, open);
        const QString path = repository(project);
        const QString inner = repository(project + QLatin1Char('/') + dependency);
        if (localCommit) {
            write(project + QLatin1Char('/') + dependency + QStringLiteral("/fix.js"));
            commitAll(inner, QStringLiteral("Local fix"));
        }
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));

        // The way to the project is open to the unprivileged user.
        const QByteArray home = QFile::encodeName(m_home->path());
        struct stat homeInfo;
        QCOMPARE(::stat(home.constData(), &homeInfo), 0);
        QCOMPARE(::chmod(home.constData(), 0755), 0);
        const auto closeHome = qScopeGuard([&] { ::chmod(home.constData(), homeInfo.st_mode & 07777); });
        const auto checkUnprivileged = [&]() -> std::optional<State> {
            UnprivilegedThreadAccess unprivileged;
            if (!unprivileged.active())
                return std::nullopt;
            return GitSafety::check(path + QStringLiteral("/node_modules"), m_home->path());
        };

        // Open, the dependency is looked at.
        const std::optional<State> opened = checkUnprivileged();
        if (!opened)
            QSKIP("cannot take an unprivileged user's permissions here");
        QCOMPARE(*opened, open);

        const QByteArray hidden = QFile::encodeName(at(project + QLatin1Char('/') + closed));
        QCOMPARE(::chmod(hidden.constData(), mode_t(mode)), 0);
        const auto reopen = qScopeGuard([&] { ::chmod(hidden.constData(), 0755); });
        const std::optional<State> shut = checkUnprivileged();
        QVERIFY(shut);
        QCOMPARE(*shut, State::unknown);
    }

    // The whole check of a folder has a time limit, measured here on a
    // clock that moves on by a second each time it is read: a walk through
    // the build folder, or the reading of a file, that runs past it stops
    // there, and the folder is unknown. Within a longer limit the same
    // folders read as they are.
    void aCheckPastItsTimeLimitIsUnknown_data()
    {
        QTest::addColumn<QString>("build");
        QTest::addColumn<State>("inTime");
        QTest::newRow("a walk through many folders") << "loose/slowwalk/node_modules" << State::notARepo;
        QTest::newRow("the reading of a large file") << "slowhash/Pods" << State::safe;
    }

    void aCheckPastItsTimeLimitIsUnknown()
    {
        QFETCH(QString, build);
        QFETCH(State, inTime);
        auto reads = std::make_shared<int>(0);
        GitSafety::Limits limits;
        limits.clock = [reads] { return std::chrono::steady_clock::time_point(std::chrono::seconds(++*reads)); };
        limits.folderTimeLimit = std::chrono::hours(1);
        QCOMPARE(GitSafety::check(at(build), m_home->path(), realGit, limits), inTime);
        // The fixture is sound: the whole check takes far more than the
        // limit below.
        QVERIFY2(*reads > 200, qPrintable(QString::number(*reads)));

        *reads = 0;
        limits.folderTimeLimit = std::chrono::seconds(50);
        QCOMPARE(GitSafety::check(at(build), m_home->path(), realGit, limits), State::unknown);
        // It ended when its time was up.
        QVERIFY2(*reads <= 52, qPrintable(QString::number(*reads)));
    }

    // A stop request ends the check: asked before it starts, no git runs;
    // asked while git runs, git is ended at once, well within its own time
    // limit.
    void aStopRequestEndsTheCheck_data()
    {
        QTest::addColumn<bool>("whileGitRuns");
        QTest::newRow("asked before") << false;
        QTest::newRow("asked while git runs") << true;
    }

    void aStopRequestEndsTheCheck()
    {
        QFETCH(bool, whileGitRuns);
        QTemporaryDir tools;
        const QString fake = tools.filePath(QStringLiteral("git"));
        const QString started = tools.filePath(QStringLiteral("started"));
        QVERIFY(writeFile(fake, "#!/bin/sh\ntouch '" + QFile::encodeName(started) + "'\nexec sleep 60\n"));
        QVERIFY(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        StopSource source;
        GitSafety::Limits limits;
        limits.commandTimeLimit = std::chrono::minutes(1);
        limits.folderTimeLimit = std::chrono::minutes(2);
        limits.stop = source.token();

        std::thread asker;
        if (whileGitRuns) {
            asker = std::thread([&source, started] {
                QElapsedTimer waited;
                waited.start();
                while (!QFileInfo::exists(started) && waited.elapsed() < 20000)
                    QThread::msleep(10);
                source.requestStop();
            });
        } else {
            source.requestStop();
        }
        QElapsedTimer timer;
        timer.start();
        const State state = GitSafety::check(at(QStringLiteral("clean/node_modules")), m_home->path(), fake, limits);
        const qint64 took = timer.elapsed();
        if (asker.joinable())
            asker.join();
        QCOMPARE(state, State::unknown);
        QCOMPARE(QFileInfo::exists(started), whileGitRuns);
        QVERIFY2(took < 30000, qPrintable(QString::number(took)));
    }

    void neverStartsTheMonitorNorRewritesTheIndex()
    {
        const QString path = repository(QStringLiteral("monitored"));
        write(QStringLiteral("monitored/node_modules/a.js"));
        const QString marker = at(QStringLiteral("fsmonitor-ran"));
        const QString hook = at(QStringLiteral("fsmonitor-hook"));
        QVERIFY(writeFile(hook, "#!/bin/sh\ntouch '" + QFile::encodeName(marker) + "'\nexit 1\n"));
        QVERIFY(QFile::setPermissions(hook, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        git(path, {QStringLiteral("config"), QStringLiteral("core.fsmonitor"), hook});
        // A file whose time no longer matches the index: a plain status
        // would refresh the index and write it back.
        QFile readme(at(QStringLiteral("monitored/README.md")));
        QVERIFY(readme.open(QIODevice::ReadWrite));
        QVERIFY(readme.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        readme.close();
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));
        const QByteArray index = readBytes(at(QStringLiteral("monitored/.git/index")));

        QCOMPARE(GitSafety::check(at(QStringLiteral("monitored/node_modules")), m_home->path()), State::safe);
        QVERIFY(!QFileInfo::exists(marker));
        QCOMPARE(readBytes(at(QStringLiteral("monitored/.git/index"))), index);

        // The fixture is sound: git left to itself does both.
        git(path, {QStringLiteral("status"), QStringLiteral("--porcelain")});
        QVERIFY(QFileInfo::exists(marker));
        QVERIFY(readBytes(at(QStringLiteral("monitored/.git/index"))) != index);
    }

    void neverRunsTheRepositorysPrograms_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<bool>("inSubmodule");
        QTest::addColumn<QByteArray>("driver");
        QTest::addColumn<State>("expected");
        QTest::newRow("clean filter") << "clean" << false << QByteArray("lint") << State::safe;
        QTest::newRow("long-running filter") << "process" << false << QByteArray("lint") << State::safe;
        QTest::newRow("clean filter of a submodule") << "clean" << true << QByteArray("lint") << State::safe;
        QTest::newRow("long-running filter of a submodule") << "process" << true << QByteArray("lint") << State::safe;
        QTest::newRow("clean filter with an empty name") << "clean" << false << QByteArray() << State::safe;
        QTest::newRow("clean filter named with dots") << "clean" << false << QByteArray("a.b") << State::safe;
        QTest::newRow("clean filter named with quotes") << "clean" << false << QByteArray("\"q\\\"") << State::safe;
        // A name that cannot be handed to git in its environment: not checked.
        QTest::newRow("clean filter named in bytes that are not UTF-8")
            << "clean" << false << QByteArray("lint\xff") << State::unknown;
    }

    void neverRunsTheRepositorysPrograms()
    {
        QFETCH(QString, variable);
        QFETCH(bool, inSubmodule);
        QFETCH(QByteArray, driver);
        QFETCH(State, expected);
        const QString name =
            QStringLiteral("filtered-%1-%2-%3").arg(variable).arg(inSubmodule).arg(QString::fromLatin1(driver.toHex()));
        const QString path = repository(name);
        QString filtered = path;
        if (inSubmodule) {
            repository(name + QStringLiteral("-lib"));
            const QString source = at(QStringLiteral("remotes/") + name + QStringLiteral("-lib.git"));
            git(path, {QStringLiteral("-c"), QStringLiteral("protocol.file.allow=always"), QStringLiteral("submodule"),
                       QStringLiteral("add"), QStringLiteral("-q"), source, QStringLiteral("lib")});
            commitAll(path, QStringLiteral("Library"));
            push(path);
            filtered = path + QStringLiteral("/lib");
        }
        // Committed before the driver exists; the repository then names it.
        QVERIFY(writeFile(filtered + QStringLiteral("/app.js"), "let a = 1;\n"));
        QVERIFY(writeFile(filtered + QStringLiteral("/.gitattributes"), "*.js filter=" + driver + "\n"));
        commitAll(filtered, QStringLiteral("Code"));
        push(filtered);
        if (inSubmodule) {
            commitAll(path, QStringLiteral("Library update"));
            push(path);
        }
        const QString marker = at(name + QStringLiteral("-ran"));
        const QString script = markerScript(name + QStringLiteral("-driver"), marker);
        // The driver's section as a configuration file writes it.
        QByteArray section = driver;
        section.replace('\\', "\\\\").replace('"', "\\\"");
        const QString config =
            QDir(filtered).filePath(gitOutput(filtered, {QStringLiteral("rev-parse"), QStringLiteral("--git-path"),
                                                         QStringLiteral("config")}));
        QVERIFY(writeFile(config, readBytes(config) + "[filter \"" + section + "\"]\n\t" + variable.toLatin1() + " = "
                                      + QFile::encodeName(script) + "\n\trequired = true\n"));
        age(QDir(m_home->path()).relativeFilePath(filtered + QStringLiteral("/app.js")));
        write(name + QStringLiteral("/node_modules/a.js"));
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));

        QCOMPARE(GitSafety::check(path + QStringLiteral("/node_modules"), m_home->path()), expected);
        QVERIFY(!QFileInfo::exists(marker));

        // The fixture is sound: git left to itself runs the driver.
        QProcess plain;
        plain.start(realGit, {QStringLiteral("-C"), path, QStringLiteral("status"), QStringLiteral("--porcelain")});
        QVERIFY(plain.waitForFinished(30000));
        QVERIFY(QFileInfo::exists(marker));
    }

    // A partial clone fetches what it lacks through a program that its
    // configuration names: git status (a staged rename whose old blob is
    // missing) or the branch tracking (an upstream commit missing). Nothing
    // is fetched, and the project cannot be checked.
    void neverFetches_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("upload-pack, old blob of a rename missing") << "rename";
        QTest::newRow("upload-pack, upstream commit missing") << "upstream";
        QTest::newRow("ssh command of a promisor remote") << "ssh";
    }

    void neverFetches()
    {
        QFETCH(QString, kind);
        const QString name = QStringLiteral("lazy-") + kind;
        const QString path = repository(name);
        const QString marker = at(name + QStringLiteral("-fetched"));
        const QString touch = QStringLiteral("touch '%1'; exit 1").arg(marker);
        QStringList plain{QStringLiteral("status"), QStringLiteral("--porcelain")};
        if (kind == QLatin1String("upstream")) {
            write(name + QStringLiteral("/more.txt"));
            commitAll(path, QStringLiteral("More"));
            push(path);
            const QString pushed = gitOutput(path, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")});
            git(path, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"), QStringLiteral("HEAD~1")});
            dropObject(path, pushed);
            plain = QStringList{QStringLiteral("for-each-ref"), QStringLiteral("--format=%(upstream:track)"),
                                QStringLiteral("refs/heads")};
        } else {
            QByteArray lines;
            for (int i = 0; i < 200; ++i)
                lines += QByteArray::number(i) + "\n";
            write(name + QStringLiteral("/list.txt"), lines);
            commitAll(path, QStringLiteral("List"));
            push(path);
            const QString blob = gitOutput(path, {QStringLiteral("rev-parse"), QStringLiteral("HEAD:list.txt")});
            git(path, {QStringLiteral("mv"), QStringLiteral("list.txt"), QStringLiteral("renamed.txt")});
            write(name + QStringLiteral("/renamed.txt"), lines + "one more\n");
            git(path, {QStringLiteral("add"), QStringLiteral("renamed.txt")});
            dropObject(path, blob);
        }
        if (kind == QLatin1String("ssh")) {
            // A promisor remote alone, without the extension.
            git(path, {QStringLiteral("remote"), QStringLiteral("set-url"), QStringLiteral("origin"),
                       QStringLiteral("ssh://example.invalid/lazy.git")});
            git(path, {QStringLiteral("config"), QStringLiteral("core.sshCommand"), touch});
            git(path, {QStringLiteral("config"), QStringLiteral("protocol.ssh.allow"), QStringLiteral("always")});
        } else {
            git(path, {QStringLiteral("config"), QStringLiteral("extensions.partialClone"), QStringLiteral("origin")});
            git(path, {QStringLiteral("config"), QStringLiteral("remote.origin.uploadpack"), touch});
            git(path, {QStringLiteral("config"), QStringLiteral("protocol.file.allow"), QStringLiteral("always")});
        }
        git(path, {QStringLiteral("config"), QStringLiteral("remote.origin.promisor"), QStringLiteral("true")});
        write(name + QStringLiteral("/node_modules/a.js"));
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));

        // The fixture is sound: git left to itself runs the program.
        plainGit(path, plain);
        QVERIFY(QFile::remove(marker));

        QCOMPARE(GitSafety::check(path + QStringLiteral("/node_modules"), m_home->path()), State::unknown);
        QVERIFY(!QFileInfo::exists(marker));
    }

    // Git's own variables in this program's environment reach no git the
    // check runs: with GIT_CONFIG the filter settings would be read from
    // another file and left in force, with GIT_CONFIG_PARAMETERS a driver
    // of the caller's would run.
    void ignoresGitVariablesOfThisProgram_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::newRow("GIT_CONFIG") << QByteArray("GIT_CONFIG");
        QTest::newRow("GIT_CONFIG_PARAMETERS") << QByteArray("GIT_CONFIG_PARAMETERS");
    }

    void ignoresGitVariablesOfThisProgram()
    {
        QFETCH(QByteArray, variable);
        const QString name = QStringLiteral("environment-") + QString::fromLatin1(variable);
        const QString path = repository(name);
        QVERIFY(writeFile(path + QStringLiteral("/app.js"), "let a = 1;\n"));
        QVERIFY(writeFile(path + QStringLiteral("/.gitattributes"), "*.js filter=lint\n"));
        commitAll(path, QStringLiteral("Code"));
        push(path);
        const QString marker = at(name + QStringLiteral("-ran"));
        const QString script = markerScript(name + QStringLiteral("-driver"), marker);
        QByteArray value = "/dev/null";
        if (variable == "GIT_CONFIG")
            git(path, {QStringLiteral("config"), QStringLiteral("filter.lint.clean"), script});
        else
            value = "'filter.lint.clean'='" + QFile::encodeName(script) + "'";
        age(name + QStringLiteral("/app.js"));
        write(name + QStringLiteral("/node_modules/a.js"));
        QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(QLatin1Char('\n'))));

        qputenv(variable.constData(), value);
        const State state = GitSafety::check(path + QStringLiteral("/node_modules"), m_home->path());
        const bool ran = QFileInfo::exists(marker);
        // The fixture is sound: git left to itself, in that environment, runs
        // the driver.
        plainGit(path, {QStringLiteral("status"), QStringLiteral("--porcelain")});
        qunsetenv(variable.constData());
        QCOMPARE(state, State::safe);
        QVERIFY(!ran);
        QVERIFY(QFileInfo::exists(marker));
    }

    void readsTheAlternateStores_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QByteArrayList>("stores");
        QTest::addColumn<bool>("readable");
        QTest::newRow("none") << QByteArray("count: 3\nsize: 12\nin-pack: 0\n") << QByteArrayList() << true;
        QTest::newRow("plain") << QByteArray("count: 0\nalternate: /h/p/node_modules/s/.git/objects\nalternate: /h/o\n")
                               << QByteArrayList{"/h/p/node_modules/s/.git/objects", "/h/o"} << true;
        QTest::newRow("quoted") << QByteArray("alternate: \"/h/we\\\"ird\\nx\\\\y/objects\"\n")
                                << QByteArrayList{"/h/we\"ird\nx\\y/objects"} << true;
        QTest::newRow("octal bytes") << QByteArray("alternate: \"/h/caff\\303\\250\\t/objects\"\n")
                                     << QByteArrayList{"/h/caff\xc3\xa8\t/objects"} << true;
        QTest::newRow("unknown escape") << QByteArray("alternate: \"/h/\\q\"\n") << QByteArrayList() << false;
        QTest::newRow("no closing quote") << QByteArray("alternate: \"/h/x\n") << QByteArrayList() << false;
        QTest::newRow("a NUL") << QByteArray("alternate: \"/h/\\000x\"\n") << QByteArrayList() << false;
        QTest::newRow("empty") << QByteArray("alternate: \n") << QByteArrayList() << false;
    }

    void readsTheAlternateStores()
    {
        QFETCH(QByteArray, output);
        QFETCH(QByteArrayList, stores);
        QFETCH(bool, readable);
        const std::optional<QList<QByteArray>> read = GitSafety::alternateStores(output);
        QCOMPARE(read.has_value(), readable);
        if (read)
            QCOMPARE(*read, stores);
    }

    void readsTheConfigurationFacts_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("partial");
        QTest::addColumn<bool>("worktree");
        QTest::newRow("nothing") << QByteArray() << false << false;
        QTest::newRow("partial clone") << QByteArray("extensions.partialclone\norigin") << true << false;
        QTest::newRow("promisor remote") << QByteArray("remote.origin.promisor\ntrue") << true << false;
        QTest::newRow("promisor, no value") << QByteArray("remote.o.promisor") << true << false;
        QTest::newRow("promisor, a number") << QByteArray("remote.o.promisor\n2") << true << false;
        QTest::newRow("promisor off") << QByteArrayList{"remote.o.promisor\nOff", "remote.p.promisor\n"}.join('\0') << false
                                      << false;
        QTest::newRow("work tree") << QByteArray("core.worktree\n../w") << false << true;
    }

    void readsTheConfigurationFacts()
    {
        QFETCH(QByteArray, config);
        QFETCH(bool, partial);
        QFETCH(bool, worktree);
        const GitSafety::ConfigFacts facts = GitSafety::configFacts(config);
        QCOMPARE(facts.partialClone, partial);
        QCOMPARE(facts.setsWorktree, worktree);
        QVERIFY(facts.filters.isEmpty());
    }

    void readsEveryFilterDriverName_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("unnamed");
        QTest::newRow("empty name") << QByteArray("filter..clean\nx") << QStringList{QString()} << false;
        QTest::newRow("dots") << QByteArray("filter.a.b.c.smudge\nx") << QStringList{QStringLiteral("a.b.c")} << false;
        QTest::newRow("blanks and quotes")
            << QByteArray("filter. say \"hi\" .process\nx") << QStringList{QStringLiteral(" say \"hi\" ")} << false;
        QTest::newRow("no name: not a driver") << QByteArray("filter.clean\nx") << QStringList() << false;
        QTest::newRow("not UTF-8") << QByteArray("filter.\xff.clean\nx") << QStringList() << true;
    }

    void readsEveryFilterDriverName()
    {
        QFETCH(QByteArray, config);
        QFETCH(QStringList, names);
        QFETCH(bool, unnamed);
        const GitSafety::ConfigFacts facts = GitSafety::configFacts(config);
        QCOMPARE(facts.filters, QSet<QString>(names.cbegin(), names.cend()));
        QCOMPARE(facts.unnamedFilter, unnamed);
    }

    void readsTheFilterDriversAndSubmodules()
    {
        const QByteArray config = QByteArrayList{"filter.lint.clean\nsh -c x", "filter.a.b.process\ny", "core.bare\nfalse",
                                                 "filter.lint.smudge\n", ""}
                                      .join('\0');
        QCOMPARE(GitSafety::configFacts(config).filters, QSet<QString>({QStringLiteral("lint"), QStringLiteral("a.b")}));
        const QByteArray index = QByteArrayList{"100644 aa 0\tREADME.md", "160000 bb 0\tlib/x y", ""}.join('\0');
        QCOMPARE(GitSafety::submodulePaths(index), QStringList{QStringLiteral("lib/x y")});
        const GitSafety::ConfigOverrides blanked = GitSafety::blankedFilters({QStringLiteral("lint")});
        QCOMPARE(blanked.size(), 4);
        QVERIFY(blanked.contains(std::pair(QStringLiteral("filter.lint.process"), QString())));
        QVERIFY(blanked.contains(std::pair(QStringLiteral("filter.lint.required"), QStringLiteral("false"))));
    }

    void aTimeOutEndsEverythingGitStarted()
    {
        QTemporaryDir tools;
        const QString fake = tools.filePath(QStringLiteral("git"));
        const QString pidFile = tools.filePath(QStringLiteral("child"));
        QVERIFY(writeFile(fake, "#!/bin/sh\nsleep 60 &\necho $! > '" + QFile::encodeName(pidFile) + "'\nwait\n"));
        QVERIFY(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(GitSafety::check(at(QStringLiteral("clean/node_modules")), m_home->path(), fake,
                                  std::chrono::milliseconds(500)),
                 State::unknown);
        const QByteArray pid = readBytes(pidFile).trimmed();
        QVERIFY(!pid.isEmpty());
        // Gone, or a zombie waiting for a parent that reaps it.
        QElapsedTimer timer;
        timer.start();
        const auto ended = [&] {
            const QByteArray stat = readBytes(QStringLiteral("/proc/") + QString::fromLatin1(pid) + QStringLiteral("/stat"));
            return stat.isEmpty() || stat.contains(") Z ");
        };
        while (!ended() && timer.elapsed() < 5000)
            QTest::qWait(50);
        const bool childEnded = ended();
        if (!childEnded)
            ::kill(pid.toInt(), SIGKILL);
        QVERIFY(childEnded);
    }

    void aGitThatHangsOrFailsIsUnknown_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("hangs") << QByteArray("exec sleep 30");
        QTest::newRow("fails") << QByteArray("echo 'fatal: something' >&2\nexit 128");
        QTest::newRow("status works, branches fail")
            << QByteArray("case \"$*\" in *for-each-ref*) exit 1;; esac\nexit 0");
    }

    void aGitThatHangsOrFailsIsUnknown()
    {
        QFETCH(QByteArray, body);
        QTemporaryDir tools;
        const QString fake = tools.filePath(QStringLiteral("git"));
        QVERIFY(writeFile(fake, "#!/bin/sh\n" + body + "\n"));
        QVERIFY(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(GitSafety::check(at(QStringLiteral("clean/node_modules")), m_home->path(), fake, std::chrono::milliseconds(300)),
                 State::unknown);
        QVERIFY(timer.elapsed() < 10000);
    }

    void withoutGitOnlyRepositoriesAreUnknown()
    {
        QCOMPARE(GitSafety::check(at(QStringLiteral("clean/node_modules")), m_home->path(), std::nullopt,
                                  GitSafety::defaultTimeLimit),
                 State::unknown);
        QCOMPARE(GitSafety::check(at(QStringLiteral("plain/node_modules")), m_home->path(), std::nullopt,
                                  GitSafety::defaultTimeLimit),
                 State::notARepo);
        QCOMPARE(GitSafety::check(QStringLiteral("/elsewhere/node_modules"), m_home->path(), realGit,
                                  GitSafety::defaultTimeLimit),
                 State::notARepo);
    }

    void findsTheRepositoryRootStrictlyInsideTheBoundary()
    {
        using GitSafety::repositoryRoot;
        const QString home = m_home->path();
        QCOMPARE(repositoryRoot(at(QStringLiteral("mono2/web")), home), QFileInfo(at(QStringLiteral("mono2"))).canonicalFilePath());
        QCOMPARE(repositoryRoot(at(QStringLiteral("gitfile/target/debug")), home),
                 QFileInfo(at(QStringLiteral("gitfile"))).canonicalFilePath());
        QVERIFY(!repositoryRoot(at(QStringLiteral("plain")), home));
        QVERIFY(!repositoryRoot(home, home));
        QVERIFY(!repositoryRoot(at(QStringLiteral("mono2")), at(QStringLiteral("mono2"))));
        // A project whose real place is on another disk is searched there.
        QCOMPARE(repositoryRoot(at(QStringLiteral("Code/app")), home),
                 QFileInfo(m_elsewhere.filePath(QStringLiteral("Code/app"))).canonicalFilePath());
        QVERIFY(!repositoryRoot(m_elsewhere.path(), home));
        // Reached through a link, the repository is found where it really is.
        QVERIFY(QFile::link(at(QStringLiteral("mono2/web")), at(QStringLiteral("plain/web-link"))));
        QCOMPARE(repositoryRoot(at(QStringLiteral("plain/web-link")), home), QFileInfo(at(QStringLiteral("mono2"))).canonicalFilePath());
    }

    void readsThePorcelainStatus_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QString>("build");
        QTest::addColumn<bool>("changed");
        QTest::newRow("nothing") << QByteArray() << "node_modules" << false;
        QTest::newRow("untracked build folder") << QByteArray("?? node_modules/", 16) << "node_modules" << false;
        QTest::newRow("untracked inside it") << QByteArray("?? web/node_modules/x\0?? web/node_modules/", 42)
                                             << "web/node_modules" << false;
        QTest::newRow("similar name") << QByteArray("?? node_modules2/", 17) << "node_modules" << true;
        QTest::newRow("tracked change inside") << QByteArray(" M Pods/Manifest.lock", 21) << "Pods" << true;
        QTest::newRow("deleted build folder file") << QByteArray(" D Pods/a", 9) << "Pods" << true;
        QTest::newRow("project untracked") << QByteArray("?? web/", 7) << "web/node_modules" << true;
        QTest::newRow("rename") << QByteArray("R  b.txt\0a.txt\0", 15) << "node_modules" << true;
        QTest::newRow("short entry ignored") << QByteArray("?? \0", 4) << "node_modules" << false;
        QTest::newRow("decomposed on disk, composed by git")
            << QString::fromUtf8("?? caff\u00e8/").toUtf8() << QString::fromUtf8("caffe\u0300") << false;
    }

    void readsThePorcelainStatus()
    {
        QFETCH(QByteArray, status);
        QFETCH(QString, build);
        QFETCH(bool, changed);
        QCOMPARE(GitSafety::hasChangesOutside(status, build), changed);
    }

    void readsTheBranchTracking_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("unpushed");
        QTest::newRow("no branches") << "" << false;
        QTest::newRow("tracking, even") << "origin/main\t\n" << false;
        QTest::newRow("behind only") << "origin/main\t[behind 2]\n" << false;
        QTest::newRow("ahead") << "origin/main\t[ahead 1]\n" << true;
        QTest::newRow("ahead and behind") << "origin/main\t[ahead 1, behind 3]\n" << true;
        QTest::newRow("gone") << "origin/main\t\norigin/feature\t[gone]\n" << true;
        QTest::newRow("no upstream") << "\t\n" << true;
        QTest::newRow("no tab") << "origin/main\n" << false;
    }

    void readsTheBranchTracking()
    {
        QFETCH(QString, output);
        QFETCH(bool, unpushed);
        QCOMPARE(GitSafety::hasUnpushedWork(output), unpushed);
    }

    void warningsAndAttention()
    {
        QCOMPARE(GitSafety::warning(State::uncommitted), QStringLiteral("⚠️ modifiche non salvate in Git"));
        QCOMPARE(GitSafety::warning(State::unpushed), QStringLiteral("⚠️ lavoro non inviato al server"));
        QCOMPARE(GitSafety::warning(State::unknown), QStringLiteral("⚠️ Git non controllabile"));
        QVERIFY(!GitSafety::warning(State::safe) && !GitSafety::warning(State::notARepo));
        QVERIFY(QStringLiteral("⚠️ ").startsWith(QString(QChar(0x26A0)) + QChar(0xFE0F) + QLatin1Char(' ')));
        QVERIFY(!GitSafety::needsAttention(State::safe) && !GitSafety::needsAttention(State::notARepo));
        QVERIFY(GitSafety::needsAttention(State::unknown));
    }

    void gitRunsWithTheSafetyOptions()
    {
        QCOMPARE(GitSafety::gitArguments(QStringLiteral("/r"), {QStringLiteral("status")}),
                 QStringList({"--no-optional-locks", "-c", "core.fsmonitor=false", "-c", "core.quotePath=false",
                              "-c", "protocol.allow=never", "-c", "protocol.file.allow=never", "-c",
                              "protocol.ssh.allow=never", "-c", "protocol.git.allow=never", "-c",
                              "protocol.http.allow=never", "-c", "protocol.https.allow=never", "-c",
                              "protocol.ext.allow=never", "-C", "/r", "status"}));
        QTemporaryDir dir;
        const QString notExecutable = dir.filePath(QStringLiteral("git"));
        QVERIFY(writeFile(notExecutable, "#!/bin/sh\n"));
        QCOMPARE(GitSafety::firstExecutable({dir.filePath(QStringLiteral("missing")), notExecutable, realGit}), realGit);
        QVERIFY(!GitSafety::firstExecutable({notExecutable}));
    }

    void remembersTheFlaggedFolders()
    {
        GitSafety::rememberFlagged({QStringLiteral("/h/a/../b/node_modules"), QStringLiteral("/h/c/target/")});
        QVERIFY(GitSafety::wasFlagged(QStringLiteral("/h/b/node_modules")));
        QVERIFY(GitSafety::wasFlagged(QStringLiteral("/h/c/./target")));
        QVERIFY(!GitSafety::wasFlagged(QStringLiteral("/h/a/node_modules")));
        GitSafety::rememberFlagged({});
        QVERIFY(!GitSafety::wasFlagged(QStringLiteral("/h/b/node_modules")));
    }
};

QTEST_GUILESS_MAIN(TestGitSafety)
#include "tst_gitsafety.moc"
