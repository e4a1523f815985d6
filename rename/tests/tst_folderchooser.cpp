// The rename workflow's folder panel, on Qt's own file dialog offscreen.
#include "FolderChooser.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

class TestFolderChooser : public QObject {
    Q_OBJECT

private slots:
    // The folder panel hands back the folder on screen when nothing was picked in it,
    // opens where it is asked (or at home), and keeps names with "#" and "?" whole.
    void takesTheFolderOnScreen()
    {
        QTemporaryDir tmp;
        // In a URL "#" starts the fragment and "?" the query. A path turned into a URL without
        // encoding them would be cut off after "Scans ".
        const QString odd = tmp.path() + "/Scans #3? of 2024";
        const QString plain = tmp.path() + "/plain";
        // The two subfolders are there to be picked further down; "plain" stays empty, so the
        // panel is also tried on a folder with nothing to list.
        QVERIFY(QDir().mkpath(odd + "/first sub") && QDir().mkpath(odd + "/second sub") && QDir().mkpath(plain));

        QCOMPARE(FolderChooser::pathOf(FolderChooser::urlOf(odd)), odd);
        QCOMPARE(FolderChooser::urlOf(odd).fileName(), QStringLiteral("Scans #3? of 2024"));
        // Pairs of the folder asked for and the folder expected. A missing path climbs to its
        // nearest existing parent, so "/gone/deeper" below odd gives odd; an empty or a relative
        // path gives the home folder.
        const QList<QPair<QString, QString>> starts{{odd, odd},
                                                    {odd + "/gone/deeper", odd},
                                                    {"", QDir::homePath()},
                                                    {"relative/path", QDir::homePath()},
                                                    {plain, plain}};
        for (const auto& [wanted, expected] : starts)
            QCOMPARE(FolderChooser::startFolder(wanted), expected);

        for (const bool several : {false, true}) {
            for (const QString& folder : {odd, plain}) {
                // A fresh chooser and spy for each of the four combinations keep the signal count
                // starting at zero.
                FolderChooser chooser;
                QSignalSpy chosen(&chooser, &FolderChooser::chosen);
                chooser.choose(folder, "", "Choose Location", several);
                QVERIFY(chooser.dialog());
                QCOMPARE(QDir(chooser.dialog()->directory()).absolutePath(), folder);
                if (several) {
                    const auto views = chooser.dialog()->findChildren<QAbstractItemView*>();
                    // Without this check the loop below would pass by testing nothing if the
                    // dialog had no views.
                    QVERIFY(!views.isEmpty());
                    for (auto* view : views)
                        QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);
                }
                QTest::qWait(50); // the panel lists the folder
                // QFileDialog makes accept() protected, while QDialog has it public. The cast gets
                // past that, and as the call is virtual it still runs the file dialog's own
                // version.
                static_cast<QDialog*>(chooser.dialog())->accept();
                QTRY_COMPARE(chosen.count(), 1);
                // Nothing was selected, so the folder on screen comes back, as a list of one even
                // when only one folder may be chosen.
                QCOMPARE(chosen.first().first().toStringList(), QStringList{folder});
            }
        }

        // A subfolder picked in the panel is the one handed back.
        FolderChooser chooser;
        QSignalSpy chosen(&chooser, &FolderChooser::chosen);
        chooser.choose(odd, "", "", false);
        chooser.dialog()->selectFile(odd + "/second sub");
        QTest::qWait(50);
        static_cast<QDialog*>(chooser.dialog())->accept();
        QTRY_COMPARE(chosen.count(), 1);
        QCOMPARE(chosen.first().first().toStringList(), QStringList{odd + "/second sub"});

        // Two folders picked in the list are both handed back.
        FolderChooser many;
        QSignalSpy picked(&many, &FolderChooser::chosen);
        many.choose(odd, "", "", true);
        // "listView" is the object name Qt gives the list inside its own dialog. A native dialog
        // would have no such child, and the check below would fail.
        auto* list = many.dialog()->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        QVERIFY(list);
        // The file system model fills in the background. Both rows must be there before they are
        // selected, or their indexes would be invalid.
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 2);
        // The rows are counted below the root index, which is the folder on screen. The range from
        // row 0 to row 1 covers both subfolders.
        list->selectionModel()->select(QItemSelection(list->model()->index(0, 0, list->rootIndex()),
                                                      list->model()->index(1, 0, list->rootIndex())),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        static_cast<QDialog*>(many.dialog())->accept();
        QTRY_COMPARE(picked.count(), 1);
        QStringList got = picked.first().first().toStringList();
        // Sorting keeps the comparison independent of the order in which the folders are handed
        // back.
        got.sort();
        QCOMPARE(got, (QStringList{odd + "/first sub", odd + "/second sub"}));
    }
};

// The dialog is a real widget, so this test needs the full application object and not the one
// without a GUI.
QTEST_MAIN(TestFolderChooser)
#include "tst_folderchooser.moc"
