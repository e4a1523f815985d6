/*
 * Tests folder bookmarks against real temporary folders and, in a second class, the restoring of
 * folder access from a scripted engine's replies. Bookmarks are Base64 of compact JSON; the
 * helpers get current ones from Bookmarks::make() and build older or broken ones by hand. Open
 * access is state shared by the whole process, so both classes clear it with stopAll() before each
 * test. The restore tests script the replies first, run the coroutine to its end with settle(),
 * and then compare the folder states, the diagnostics and the bookmark_store requests that were
 * sent.
 */
#include "Bookmarks.h"
#include "FolderAccess.h"
#include "ScriptedTransport.h"
#include "Settle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

namespace {

// Encodes a record by hand, which lets a test use versions and missing fields that make() would
// not give it.
QString record(const QJsonObject& o)
{
    return QString::fromLatin1(QJsonDocument(o).toJson(QJsonDocument::Compact).toBase64());
}

// A bookmark in the older format: the path only.
QString olderRecord(const QString& path)
{
    return record({{QStringLiteral("v"), 1}, {QStringLiteral("path"), path}});
}

// Creates missing parents too, and leaves a folder that already exists as it is. The returned path
// is absolute and cleaned, so it can be compared directly with the paths Bookmarks reports.
QString mkdir(const QDir& base, const QString& name)
{
    base.mkpath(name);
    return QDir::cleanPath(base.absoluteFilePath(name));
}

// For tests that need a valid bookmark to start from. An empty bookmark is how make() reports
// failure, and qFatal() then ends the whole program, so no test goes on with an empty text.
QString bookmarkFor(const QString& path)
{
    const Bookmarks::Made made = Bookmarks::make(path);
    if (made.bookmark.isEmpty())
        qFatal("no bookmark for %s: %s", qPrintable(path), qPrintable(made.error));
    return made.bookmark;
}

} // namespace

// Each test that needs folders makes its own temporary tree, so moving or deleting them in one
// test does not disturb another.
class TestBookmarks : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so openPaths() starts out
    // empty.
    void init() { Bookmarks::stopAll(); }

    // The rows fail at different depths: some are not Base64, one is Base64 without JSON inside,
    // and the rest are readable records with an unknown version, a relative path or missing
    // fields.
    void textThatIsNotABookmarkResolvesToNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("not Base64") << QStringLiteral("not base64!");
        QTest::newRow("line break") << QStringLiteral("eyJ2IjoyfQ==\n");
        QTest::newRow("Base64 of text") << QString::fromLatin1(QByteArray("hello").toBase64());
        QTest::newRow("future version") << record({{"v", 99}, {"path", "/tmp"}, {"dev", "1"}, {"ino", "2"}});
        QTest::newRow("relative path") << record({{"v", 1}, {"path", "tmp"}});
        // Version 2 needs dev and ino to recognise its folder; a version 1 record with only a path
        // does resolve, as olderRecordResolvesStaleWithoutScope shows.
        QTest::newRow("no identity") << record({{"v", 2}, {"path", "/tmp"}});
    }
    void textThatIsNotABookmarkResolvesToNothing()
    {
        QFETCH(QString, text);
        QCOMPARE(Bookmarks::detail(text).has_value(), false);
        // start() has to refuse the same texts as detail(), and a refused text must not leave a
        // path open.
        QCOMPARE(Bookmarks::start(text), std::nullopt);
        QVERIFY(Bookmarks::openPaths().isEmpty());
    }

    // Fresh takes both the recorded path and the same folder still being there; a different folder
    // at that path is only stale.
    void folderInPlaceIsFreshAndScoped()
    {
        QTemporaryDir tmp;
        const QString folder = mkdir(QDir(tmp.path()), QStringLiteral("Scans"));
        const auto d = Bookmarks::detail(bookmarkFor(folder));
        QVERIFY(d);
        QCOMPARE(d->path, folder);
        QCOMPARE(d->state, Bookmarks::State::Fresh);
        QVERIFY(d->scoped);
        QCOMPARE(Bookmarks::stateName(d->state), QStringLiteral("fresh"));
    }

    void movedFolderIsFoundInItsOldParentsTree()
    {
        QTemporaryDir tmp;
        QDir base(tmp.path());
        const QString folder = mkdir(base, QStringLiteral("Scans"));
        const QString bookmark = bookmarkFor(folder);
        mkdir(base, QStringLiteral("Archive/2024"));
        mkdir(base, QStringLiteral("Scans")); // a look-alike… that is then moved away too
        // The folder gets a new name as well as a deeper parent, so neither its path nor its name
        // leads to it, only its identity.
        QVERIFY(base.rename(QStringLiteral("Scans"), QStringLiteral("Archive/2024/Scans (old)")));

        const auto d = Bookmarks::detail(bookmark);
        QVERIFY(d);
        QCOMPARE(d->path, base.absoluteFilePath(QStringLiteral("Archive/2024/Scans (old)")));
        // Stale although the folder was found, because the recorded path is out of date. This
        // state is what makes a restore store a new bookmark.
        QCOMPARE(d->state, Bookmarks::State::Stale);
        QVERIFY(d->scoped);
    }

    void anotherFolderAtThePathIsUsedButStale()
    {
        QTemporaryDir tmp;
        QDir base(tmp.path());
        const QString folder = mkdir(base, QStringLiteral("Scans"));
        const QString bookmark = bookmarkFor(folder);
        // The old folder leaves the parent's tree (still existing, so its
        // inode is not handed to the new folder).
        QTemporaryDir away;
        // A rename keeps the folder's inode, and the folder must go outside the first tree, or the
        // search there would find it and return its new place.
        QVERIFY(QDir().rename(folder, away.filePath(QStringLiteral("Scans"))));
        mkdir(base, QStringLiteral("Scans"));
        const auto d = Bookmarks::detail(bookmark);
        QVERIFY(d);
        QCOMPARE(d->path, folder);
        QCOMPARE(d->state, Bookmarks::State::Stale);
    }

    // With the folder gone from its path and from its parent's tree, there is nothing to fall back
    // on, and both calls return an empty optional.
    void deletedFolderResolvesToNothing()
    {
        QTemporaryDir tmp;
        QDir base(tmp.path());
        const QString bookmark = bookmarkFor(mkdir(base, QStringLiteral("Scans")));
        QVERIFY(base.rmdir(QStringLiteral("Scans")));
        QCOMPARE(Bookmarks::detail(bookmark).has_value(), false);
        QCOMPARE(Bookmarks::start(bookmark), std::nullopt);
    }

    // The older record has no dev or ino to compare, so even a folder that never moved counts as
    // stale, and scoped stays false.
    void olderRecordResolvesStaleWithoutScope()
    {
        QTemporaryDir tmp;
        const QString folder = mkdir(QDir(tmp.path()), QStringLiteral("Scans"));
        const auto d = Bookmarks::detail(olderRecord(folder));
        QVERIFY(d);
        QCOMPARE(d->path, folder);
        QCOMPARE(d->state, Bookmarks::State::Stale);
        QVERIFY(!d->scoped);
    }

    void noBookmarkForAMissingFolderOrAFile()
    {
        QTemporaryDir tmp;
        const Bookmarks::Made missing = Bookmarks::make(tmp.filePath(QStringLiteral("nope")));
        QVERIFY(missing.bookmark.isEmpty());
        // This is the system's own text for a missing path, and the restore's diagnostics carry it
        // on word for word.
        QCOMPARE(missing.error, QStringLiteral("No such file or directory"));
        QFile file(tmp.filePath(QStringLiteral("file.pdf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const Bookmarks::Made notFolder = Bookmarks::make(file.fileName());
        QVERIFY(notFolder.bookmark.isEmpty());
        QVERIFY(!notFolder.error.isEmpty());
    }

    // Access is kept once per folder: three starts through two different bookmarks leave one entry
    // in openPaths(). stopAll() closes it but does not use up the bookmark, which can be started
    // again.
    void sameFolderTwiceOpensOneAccessUntilStopAll()
    {
        QTemporaryDir tmp;
        const QString folder = mkdir(QDir(tmp.path()), QStringLiteral("Scans"));
        const QString bookmark = bookmarkFor(folder);
        QCOMPARE(Bookmarks::start(bookmark), std::optional<QString>(folder));
        QCOMPARE(Bookmarks::start(bookmark), std::optional<QString>(folder));
        // A different bookmark of the same folder shares the access.
        QCOMPARE(Bookmarks::start(olderRecord(folder)), std::optional<QString>(folder));
        QCOMPARE(Bookmarks::openPaths(), QStringList{folder});

        Bookmarks::stopAll();
        QVERIFY(Bookmarks::openPaths().isEmpty());
        QCOMPARE(Bookmarks::start(bookmark), std::optional<QString>(folder));
        QCOMPARE(Bookmarks::openPaths(), QStringList{folder});
    }
};

// The launch's restore of folder access, against a scripted engine.
class TestFolderRestore : public QObject {
    Q_OBJECT

    QStringList diagnostics;

    // Picks out the bookmark_store requests in the order they were sent and leaves out the opening
    // bookmarks call, so they can be matched with the expected ones by index.
    QList<ScriptedTransport::Request> stores(const ScriptedEngine& s)
    {
        QList<ScriptedTransport::Request> out;
        for (const auto& r : s.transport->requests)
            if (r.method == QStringLiteral("bookmark_store"))
                out.append(r);
        return out;
    }

private slots:
    void init()
    {
        Bookmarks::stopAll();
        diagnostics.clear();
        // The sink captures this and stays set after a test ends, so the test object has to
        // outlive every restore. main() keeps it until the run is over.
        FolderRestore::setDiagnosticSink([this](const QString& line) { diagnostics.append(line); });
    }

    // Four replies that must all end the same way: the earlier entry stays, one line is reported
    // and no bookmark_store is sent.
    void withoutFoldersNothingChanges_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QJsonObject>("reply");
        QTest::newRow("no folders key") << false << QJsonObject{};
        QTest::newRow("folders not an array") << false << QJsonObject{{"folders", "x"}};
        // One entry of the wrong type is enough for the whole reply to count as having no folders.
        QTest::newRow("an entry not an object") << false << QJsonObject{{"folders", QJsonArray{1}}};
        QTest::newRow("call fails") << true << QJsonObject{};
    }
    void withoutFoldersNothingChanges()
    {
        QFETCH(bool, fails);
        QFETCH(QJsonObject, reply);
        ScriptedEngine s;
        if (fails)
            s.transport->onError(QStringLiteral("bookmarks"), QStringLiteral("down"));
        else
            s.transport->onResult(QStringLiteral("bookmarks"), reply);
        FolderAccess access(nullptr);
        // An entry from before shows that the map is left alone. decisionTable checks the opposite
        // case, where a usable list empties it first.
        access.set(QStringLiteral("/before"), FolderState::ok());
        settle(FolderRestore::restoreFolders(s.engine, access));
        QCOMPARE(diagnostics, QStringList{QStringLiteral("no folders to restore")});
        QCOMPARE(access.byPath().size(), 1);
        QCOMPARE(s.transport->methods(), QStringList{QStringLiteral("bookmarks")});
    }

    // Sends nine folders in one reply, one row per case, and derives all expectations from the
    // same rows. The diagnostics and requests are compared as lists, so they must also come in the
    // order of the rows.
    void decisionTable()
    {
        QTemporaryDir tmp;
        QDir base(tmp.path());
        const QString fresh = mkdir(base, QStringLiteral("Fresh"));
        const QString movedOld = mkdir(base, QStringLiteral("Moved"));
        // Made before the rename, while the folder still has its old path; the row then sends that
        // old path along with it.
        const QString movedBookmark = bookmarkFor(movedOld);
        QVERIFY(base.rename(QStringLiteral("Moved"), QStringLiteral("Moved elsewhere")));
        const QString movedNew = base.absoluteFilePath(QStringLiteral("Moved elsewhere"));
        const QString older = mkdir(base, QStringLiteral("Older"));
        const QString unbookmarked = mkdir(base, QStringLiteral("Unbookmarked"));
        const QString missing = base.absoluteFilePath(QStringLiteral("Missing"));
        const QString lostOne = QStringLiteral("/a/lost");
        const QString lostTwo = QStringLiteral("/0/lost");

        // An empty optional means that nothing is expected: without a state the row adds no entry,
        // and without a store it sends no request.
        struct Row {
            const char* name;
            QString path;
            QString bookmark;
            QString role;                     // empty: not sent
            std::optional<FolderState> state; // expected under `path`
            std::optional<QJsonObject> store; // expected bookmark_store, without its bookmark
            QString diagnostic;               // expected line, or empty
        };
        // A bookmark that resolves fresh needs no request, a stale one is replaced by a request
        // that names the old path in "was", and one that will not resolve makes the folder lost.
        // Without a bookmark one is made from the path. Rows without a path get no entry, as there
        // is no key to put it under.
        const QList<Row> rows = {
            {"in place, current format", fresh, bookmarkFor(fresh), "output", FolderState::ok(), std::nullopt, {}},
            {"moved", movedOld, movedBookmark, "watch", FolderState::moved(movedNew),
             QJsonObject{{"path", movedNew}, {"was", movedOld}, {"role", "watch"}},
             "folder moved or bookmark stale: " + movedOld + " -> " + movedNew},
            {"older format, same path",
             older,
             olderRecord(older),
             {},
             FolderState::ok(),
             QJsonObject{{"path", older}, {"was", older}, {"role", "watch"}},
             "folder moved or bookmark stale: " + older + " -> " + older},
            {"no bookmark yet",
             unbookmarked,
             QString(),
             "output",
             FolderState::ok(),
             QJsonObject{{"path", unbookmarked}, {"role", "output"}},
             {}},
            {"no bookmark, folder missing", missing, QString(), "watch", FolderState::lost(), std::nullopt,
             "bookmark not made for " + missing + ": No such file or directory"},
            {"unresolvable, no path", QString(), QStringLiteral("garbage"), "watch", std::nullopt, std::nullopt,
             "folder permission lost, bookmark will not resolve: "},
            {"unresolvable", lostOne, QStringLiteral("garbage"), "watch", FolderState::lost(), std::nullopt,
             "folder permission lost, bookmark will not resolve: " + lostOne},
            {"unresolvable too", lostTwo, QStringLiteral("garbage"), "watch", FolderState::lost(), std::nullopt,
             "folder permission lost, bookmark will not resolve: " + lostTwo},
            {"neither", QString(), QString(), "watch", std::nullopt, std::nullopt, {}},
        };

        QJsonArray folders;
        for (const Row& r : rows) {
            QJsonObject f{{"path", r.path}, {"bookmark", r.bookmark}};
            // The older-format row leaves its role out and still expects "watch" in its request,
            // so that is the default.
            if (!r.role.isEmpty())
                f.insert("role", r.role);
            folders.append(f);
        }
        ScriptedEngine s;
        s.transport->onResult(QStringLiteral("bookmarks"), {{"folders", folders}});
        // Storing fails on purpose: the folder states must come out the same, and the failure adds
        // no diagnostic line.
        s.transport->onError(QStringLiteral("bookmark_store"), QStringLiteral("ignored"));
        FolderAccess access(nullptr);
        access.set(QStringLiteral("/from/before"), FolderState::ok());
        settle(FolderRestore::restoreFolders(s.engine, access));

        QStringList expectedDiagnostics;
        QList<QJsonObject> expectedStores;
        int expectedEntries = 0;
        for (const Row& r : rows) {
            if (!r.diagnostic.isEmpty())
                expectedDiagnostics.append(r.diagnostic);
            if (r.store)
                expectedStores.append(*r.store);
            if (r.state) {
                ++expectedEntries;
                QVERIFY2(access.byPath().contains(r.path), r.name);
                QVERIFY2(access.byPath().value(r.path) == *r.state, r.name);
            }
        }
        // Seven of the nine rows have a state. The entry from before is not among them, so the
        // count would be eight if it had stayed.
        QCOMPARE(access.byPath().size(), expectedEntries); // emptied first
        QCOMPARE(diagnostics, expectedDiagnostics);
        const auto sent = stores(s);
        // Three requests are due: for the moved, the older-format and the unbookmarked folder.
        QCOMPARE(sent.size(), expectedStores.size());
        for (int i = 0; i < sent.size(); ++i) {
            QJsonObject params = sent[i].params;
            // The bookmark depends on the folder's identity and cannot be written into the table,
            // so it is taken out before the comparison and checked by resolving it.
            const QString bookmark = params.take("bookmark").toString();
            // Whole objects are compared, so a "was" sent for the folder that had no bookmark
            // would fail here.
            QCOMPARE(params, expectedStores[i]);
            // The new bookmark leads to the folder, in the current format.
            const auto d = Bookmarks::detail(bookmark);
            QVERIFY(d);
            QCOMPARE(d->path, expectedStores[i].value("path").toString());
            QVERIFY(d->scoped);
        }
        QStringList expectedLost{lostOne, lostTwo, missing}; // engine order
        expectedLost.sort();
        QCOMPARE(access.lost(), expectedLost);
        // "/0/lost" was sent after "/a/lost" but sorts before it, which shows that lost() does not
        // keep the engine's order.
        QCOMPARE(access.lost().first(), lostTwo);
        // A moved folder stays filed under its old path, and movedTo() leads from there to the new
        // one.
        QCOMPARE(access.states().value(movedOld).toString(), QStringLiteral("moved"));
        QCOMPARE(access.movedTo(movedOld), movedNew);
        // Access is open for the folders that resolved.
        QVERIFY(Bookmarks::openPaths().contains(fresh));
        QVERIFY(Bookmarks::openPaths().contains(movedNew));
        // A first bookmark made during a restore is stored but not started, so this folder is not
        // open although its state is ok.
        QVERIFY(!Bookmarks::openPaths().contains(unbookmarked));
    }

    // Unlike a restore that makes a first bookmark, remember() opens access to the folder as well.
    void rememberStoresAndOpens()
    {
        QTemporaryDir tmp;
        const QString folder = mkdir(QDir(tmp.path()), QStringLiteral("Out"));
        ScriptedEngine s;
        s.transport->onResult(QStringLiteral("bookmark_store"), {});
        settle(FolderRestore::remember(s.engine, folder, QStringLiteral("output")));
        QCOMPARE(s.transport->methods(), QStringList{QStringLiteral("bookmark_store")});
        const QJsonObject params = s.transport->requests[0].params;
        QCOMPARE(params.value("path").toString(), folder);
        QCOMPARE(params.value("role").toString(), QStringLiteral("output"));
        QCOMPARE(Bookmarks::detail(params.value("bookmark").toString())->path, folder);
        QCOMPARE(Bookmarks::openPaths(), QStringList{folder});

        settle(FolderRestore::remember(s.engine, tmp.filePath(QStringLiteral("gone")), QStringLiteral("watch")));
        // The count is still 1: when no bookmark can be made the engine is not called, and the
        // reason goes to the diagnostics.
        QCOMPARE(s.transport->requests.size(), 1);
        QCOMPARE(diagnostics, QStringList{"bookmark not made for " + tmp.filePath(QStringLiteral("gone")) +
                                          ": No such file or directory"});
    }
};

// The second class runs even if the first had failures, and OR-ing the results keeps the exit
// status non-zero if either did.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    TestBookmarks bookmarks;
    status |= QTest::qExec(&bookmarks, argc, argv);
    TestFolderRestore restore;
    status |= QTest::qExec(&restore, argc, argv);
    return status;
}

#include "tst_bookmarks.moc"
