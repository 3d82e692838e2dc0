// SPDX-License-Identifier: GPL-3.0-or-later
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "GuiFixture.h"
#include "shell/controls/CurrentFolders.h"
#include "windows/cd/FilterText.h"
#include "windows/cd/cd.h"

namespace {

// A folder tree: pics/ with two bitmaps (one in capitals) and a text file, and empty/.
void MakeTree(const QString& root) {
    // mkpath also makes pics on the way to pics/sub, so the folder exists before the loop writes
    // into it.
    QDir(root).mkpath("pics/sub");
    QDir(root).mkpath("empty");
    // All three files hold the same bitmap block, notes.txt too, so the lists can tell them apart
    // by name only. SHOUT.BMP is there to show that the *.bmp pattern matches whatever the case.
    for (const char* name : {"pics/logo.bmp", "pics/SHOUT.BMP", "pics/notes.txt"}) {
        QFile f(root + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(StartedProgram::countingBlock());
    }
}

// Presses Ctrl+O on the main window and returns the window it opened, or null if none came. A
// window that is slow to show only warns, and its pointer is returned all the same. The pointer is
// good until the window closes, since closing destroys it; the tests then ask openFileWindow()
// again instead of using it.
cd* OpenFileWindow(StartedProgram& p) {
    QTest::keyClick(Of(p.form1())->windowHandle(), Qt::Key_O, Qt::ControlModifier);
    cd* dialog = p.form1().openFileWindow();
    if (dialog != nullptr && !QTest::qWaitForWindowExposed(Of(*dialog))) {
        qWarning("the Open File window was not exposed");
    }
    return dialog;
}

// Matches on the end of the row's text, so a row with padding in front is still found by its bare
// name. The first hit wins and null means no such row, so the name asked for should end one row
// only.
QListWidgetItem* Item(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchEndsWith);
    return found.isEmpty() ? nullptr : found.first();
}

// Lays the list out and brings the item into view, so a click lands on it.
QPoint Centre(QListWidget* list, QListWidgetItem* item) {
    // The order matters: a list just refilled may not be laid out yet, and the rectangle changes
    // with scrolling, so it is read last. Read any earlier, it would give the place the row had
    // before.
    list->doItemsLayout();
    list->scrollToItem(item);
    return list->visualItemRect(item).center();
}

void Click(QListWidget* list, QListWidgetItem* item) {
    // The click goes to the viewport and not to the list itself, because visualItemRect gives its
    // rectangle in viewport coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Centre(list, item));
}

void DoubleClick(QListWidget* list, QListWidgetItem* item) {
    // A real double-click: the first click, then the second press arriving as a double-click.
    const QPoint at = Centre(list, item);
    // Both use the point worked out before the first click, so whatever that click changes in the
    // window can't move the second one to another row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Drops the padding around each text but keeps the rows' order, so comparing with a list of names
// checks the sorting as well.
QStringList Texts(QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text().trimmed();
    }
    return texts;
}

}  // namespace

// Drives the Open File window with simulated clicks and keys. Each test starts its own program in
// a fresh temporary folder, so no file, picture or current directory carries over. Qt Test runs
// every private slot as a test, except that one ending in _data only fills the rows its namesake
// fetches.
class CdTest : public QObject {
    Q_OBJECT

private slots:
    // n is the last index of the pattern list, which therefore has n + 1 entries. Descriptions are
    // compared in full, but patterns only as far as the row lists them; the entries after those
    // count towards the size alone.
    void filterCount_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QStringList>("patterns");  // the first ones, by index
        // One pair is two parts, so n is 2 and three patterns are expected, of which the row names
        // the first.
        QTest::newRow("shipped filter")
            << QString::fromUtf8(cdfilter::FilterText) << 2 << QStringList{"BitMap files (*.bmp)"}
            << QStringList{"*.bmp"};
        QTest::newRow("two pairs")
            << "A|*.a|B|*.b" << 4 << QStringList{"A", "B"} << QStringList{"*.a", "*.b"};
        // B has no pattern after it. Its description is kept with an empty pattern at index 1, and
        // n runs on in steps of two until it has passed 100, which gives 102.
        QTest::newRow("odd number of parts stops beyond 100")
            << "A|*.a|B" << 102 << QStringList{"A", "B"} << QStringList{"*.a", ""};
        QTest::newRow("no bar") << "abc" << 102 << QStringList{"abc"} << QStringList{""};
        QTest::newRow("empty filter") << "" << 102 << QStringList{} << QStringList{""};
        // 60 pairs make 120 parts, more than are read. Reading ends at n = 102, which is 51 pairs,
        // so d0 to d50 are expected and d51 to d59 are dropped.
        QStringList many;
        QStringList descriptions;
        for (int i = 0; i < 60; ++i) {
            many << QString("d%1").arg(i) << QString("*.%1").arg(i);
            if (i < 51) {
                descriptions << QString("d%1").arg(i);
            }
        }
        QTest::newRow("over 100 parts keeps 51 pairs")
            << many.join('|') << 102 << descriptions << QStringList{"*.0", "*.1"};
    }
    void filterCount() {
        QFETCH(QString, filter);
        QFETCH(int, n);
        QFETCH(QStringList, descriptions);
        QFETCH(QStringList, patterns);
        const cdfilter::FileTypes types = cdfilter::ReadFilter(filter.toStdString());
        QCOMPARE(types.n, n);
        QStringList got;
        for (const std::string& d : types.descriptions) {
            got << QString::fromStdString(d);
        }
        QCOMPARE(got, descriptions);
        // For "A|*.a|B|*.b" n is 4, so five patterns are expected, though the row names just the
        // first two.
        QCOMPARE(int(types.patterns.size()), n + 1);
        for (int i = 0; i < patterns.size(); ++i) {
            QCOMPARE(QString::fromStdString(types.patterns[std::size_t(i)]), patterns[i]);
        }
    }

    void opensWithItsControlsAndDisablesTheMainWindow() {
        StartedProgram p;
        cd* dialog = OpenFileWindow(p);
        QVERIFY(dialog != nullptr);
        QCOMPARE(Of(*dialog)->windowTitle(), QStringLiteral("Open File"));
        QCOMPARE(Of(*dialog)->size(), QSize(402, 263));
        QCOMPARE(Of(dialog->Label2)->text(), QStringLiteral("Fiel Type :"));
        QCOMPARE(Of(dialog->btnOpen)->geometry(), QRect(312, 200, 81, 25));
        QCOMPARE(Of(dialog->Combo1)->currentText(), QStringLiteral("BitMap files (*.bmp)"));
        // The type is shown as text while no item is selected, so text and index have to be
        // checked apart: code that goes by currentIndex gets -1 until the user picks a type.
        QCOMPARE(Of(dialog->Combo1)->currentIndex(), -1);
        QVERIFY(Of(dialog->FileName)->text().isEmpty());
        QCOMPARE(Of(dialog->Dir1)->path(), QDir::toNativeSeparators(QDir::currentPath()));
        QVERIFY(!Of(p.form1())->isEnabled());
        QVERIFY(Of(*dialog)->isEnabled());
        QCOMPARE(QApplication::focusWidget(), Of(dialog->Drive1));
        // While it is open the main window takes no keys.
        QTest::keyClick(Of(p.form1())->windowHandle(), Qt::Key_F4);
        // F4 is the conversion key, as later tests use it. No box may have come up from it here,
        // since the main window is disabled.
        QVERIFY(p.dialogs.messages.isEmpty());
        // The controls have fixed places: a larger window must not move or stretch them, as a
        // layout would.
        Of(*dialog)->resize(800, 600);
        QCOMPARE(Of(dialog->btnOpen)->geometry(), QRect(312, 200, 81, 25));
    }

    // Follows the focus chain from Drive1 for seven stops, one for each control that Tab should
    // reach.
    void tabOrder() {
        StartedProgram p;
        cd* d = OpenFileWindow(p);
        QList<QWidget*> order;
        QWidget* w = Of(d->Drive1);
        for (int i = 0; i < 7; ++i) {
            order << w;
            w = w->nextInFocusChain();
            // The chain also holds labels, which take no focus, and the inner widgets of lists and
            // combo boxes, such as viewports. Only direct children of the window that accept focus
            // count as stops; without this the seven places would fill up with those parts.
            while (w->focusPolicy() == Qt::NoFocus || !Of(*d)->isAncestorOf(w) ||
                   (w->parentWidget() != Of(*d))) {
                w = w->nextInFocusChain();
            }
        }
        QCOMPARE(order, (QList<QWidget*>{Of(d->Drive1), Of(d->Dir1), Of(d->File1), Of(d->FileName),
                                         Of(d->btnOpen), Of(d->btnCancel), Of(d->Combo1)}));
    }

    void listsFollowTheFolderAndNameTheChosenFile() {
        StartedProgram p;
        MakeTree(p.folder.path());
        cd* d = OpenFileWindow(p);
        QVERIFY(Texts(Of(d->Dir1)).contains("pics"));
        DoubleClick(Of(d->Dir1), Item(Of(d->Dir1), "pics"));
        const QString pics = QDir::toNativeSeparators(p.folder.filePath("pics"));
        QCOMPARE(Of(d->Dir1)->path(), pics);
        QCOMPARE(Of(d->FileName)->text(), pics);
        // notes.txt is left out by the pattern. logo.bmp comes before SHOUT.BMP, so the sorting
        // ignores case too; by character code the capitals would come first.
        QCOMPARE(Texts(Of(d->File1)), (QStringList{"logo.bmp", "SHOUT.BMP"}));
        QVERIFY(Texts(Of(d->Dir1)).contains("sub"));

        Click(Of(d->File1), Item(Of(d->File1), "SHOUT.BMP"));
        QCOMPARE(Of(d->FileName)->text(), pics + QDir::separator() + "SHOUT.BMP");

        // The shipped filter gives one type, at index 0, so this item gets index 1.
        Of(d->Combo1)->addItem("Everything");
        // Picking a type sets the pattern of its index; an index with no pattern lists all.
        QTest::keyClick(Of(d->Combo1), Qt::Key_Down);
        // Emitted by hand so that index 1 is reported wherever the key press left the selection.
        // The three files of pics are then expected, notes.txt among them; the folder sub is not
        // counted.
        emit Of(d->Combo1)->activated(1);
        QCOMPARE(Texts(Of(d->File1)).size(), 3);
    }

    void chosenDriveIsLeftInTheFileName() {
        StartedProgram p;
        cd* d = OpenFileWindow(p);
        // Takes the second drive if the first is shown, otherwise the first. With a single drive
        // at index 0, other is 1, which equals the count, and the test is skipped.
        const int other = Of(d->Drive1)->currentIndex() == 0 ? 1 : 0;
        if (Of(d->Drive1)->count() <= other) {
            QSKIP("this machine shows one drive only");
        }
        Of(d->Drive1)->setCurrentIndex(other);
        // setCurrentIndex doesn't emit activated, which Qt keeps for a choice made by the user, so
        // the test has to send it itself.
        emit Of(d->Drive1)->activated(other);
        QCOMPARE(Of(d->FileName)->text(), Of(d->Drive1)->itemText(other));
        QCOMPARE(Of(d->Dir1)->path(),
                 QDir::toNativeSeparators(QDir(Of(d->Drive1)->itemText(other)).absolutePath()));
    }

    // Picking a drive switches to the folder remembered for it. Picking the one already shown must
    // not do so, or the user would lose the folder reached by double-clicking; path, file name and
    // file list all have to stay.
    void repickingTheDriveShownKeepsTheFolder() {
        StartedProgram p;
        MakeTree(p.folder.path());
        cd* d = OpenFileWindow(p);
        DoubleClick(Of(d->Dir1), Item(Of(d->Dir1), "pics"));
        const QString pics = Of(d->Dir1)->path();
        const int shown = Of(d->Drive1)->currentIndex();
        // With no drive selected the index would be -1, and the signal below would name no drive.
        QVERIFY(shown >= 0);
        Of(d->Drive1)->setCurrentIndex(shown);
        emit Of(d->Drive1)->activated(shown);
        QCOMPARE(Of(d->Dir1)->path(), pics);
        QCOMPARE(Of(d->FileName)->text(), pics);
        QCOMPARE(Texts(Of(d->File1)), (QStringList{"logo.bmp", "SHOUT.BMP"}));
    }

    void arrowKeysChooseTheFileAsClicksDo() {
        StartedProgram p;
        MakeTree(p.folder.path());
        cd* d = OpenFileWindow(p);
        DoubleClick(Of(d->Dir1), Item(Of(d->Dir1), "pics"));
        const QString pics = Of(d->Dir1)->path() + QDir::separator();
        // The keys need the focus on the file list. With two files, End and Down both lead to
        // SHOUT.BMP, and Home and Up to logo.bmp, so each key press changes the name and a key
        // that did nothing would show.
        Of(d->File1)->setFocus();
        QTest::keyClick(Of(d->File1), Qt::Key_End);
        QCOMPARE(Of(d->FileName)->text(), pics + "SHOUT.BMP");
        QTest::keyClick(Of(d->File1), Qt::Key_Up);
        QCOMPARE(Of(d->FileName)->text(), pics + "logo.bmp");
        QTest::keyClick(Of(d->File1), Qt::Key_Down);
        QCOMPARE(Of(d->FileName)->text(), pics + "SHOUT.BMP");
        QTest::keyClick(Of(d->File1), Qt::Key_Home);
        QCOMPARE(Of(d->FileName)->text(), pics + "logo.bmp");
        QTest::mouseClick(Of(d->btnOpen), Qt::LeftButton);
        // The window is destroyed some time after the click, so the check is repeated while events
        // run. ImageData was cleared when the program started, so the bytes found in it next come
        // from this file.
        QTRY_VERIFY(p.form1().openFileWindow() == nullptr);
        QCOMPARE(Module1::ImageData.size(), std::size_t(252));  // the file the keys chose
    }

    // The captions keep their texts and places; their font leaves room for the colon.
    void labelsShowWhole() {
        StartedProgram p;
        cd* d = OpenFileWindow(p);
        // Each caption is paired with the control to its right, which its text must not reach.
        const QList<QPair<QLabel*, QWidget*>> labels = {{Of(d->Label3), Of(d->Drive1)},
                                                        {Of(d->Label1), Of(d->FileName)},
                                                        {Of(d->Label2), Of(d->Combo1)}};
        QCOMPARE(Of(d->Label1)->text(), QStringLiteral("File Name :"));
        QCOMPARE(Of(d->Label2)->text(), QStringLiteral("Fiel Type :"));
        QCOMPARE(Of(d->Label1)->geometry(), QRect(8, 200, 65, 17));
        for (const auto& [label, beside] : labels) {
            // Measures the text in the label's own font rather than trusting the label's width.
            // Both x values count from the parent, so label and control need the same parent to be
            // compared.
            const int width = QFontMetrics(label->font()).horizontalAdvance(label->text());
            QVERIFY2(label->x() + width <= beside->x(), qPrintable(label->text()));
        }
    }

    void fileInTheRootFolderGetsADoubledSeparator() {
        StartedProgram p;
        cd* d = OpenFileWindow(p);
        Of(d->Dir1)->setPath(QDir::rootPath());
        // The shipped pattern would hide nearly everything in a root folder, so all files are let
        // in to give the test something to click.
        Of(d->File1)->setPattern("*");
        if (Of(d->File1)->count() == 0) {
            QSKIP("the root folder holds no file here");
        }
        Click(Of(d->File1), Of(d->File1)->item(0));
        // The name is the folder, a separator and the file, even where the folder already ends in
        // a separator: on Unix a file x in the root gives "//x".
        QCOMPARE(Of(d->FileName)->text(), QDir::toNativeSeparators(QDir::rootPath()) +
                                              QDir::separator() + Of(d->File1)->item(0)->text());
    }

    void closing_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("loads");
        QTest::newRow("Open loads and changes folder") << "open" << true;
        QTest::newRow("double-click loads and changes folder") << "double-click" << true;
        // Loading belongs to the closing of the window, not to the Open button, so the close box
        // counts as Open. Of the four ways, Cancel alone leaves picture and folder as they were.
        QTest::newRow("close box loads and changes folder") << "close box" << true;
        QTest::newRow("Cancel does neither") << "cancel" << false;
    }
    void closing() {
        QFETCH(QString, how);
        QFETCH(bool, loads);
        StartedProgram p;
        MakeTree(p.folder.path());
        cd* d = OpenFileWindow(p);
        DoubleClick(Of(d->Dir1), Item(Of(d->Dir1), "pics"));
        QListWidgetItem* logo = Item(Of(d->File1), "logo.bmp");
        if (how == "double-click") {
            DoubleClick(Of(d->File1), logo);
        } else {
            Click(Of(d->File1), logo);
            if (how == "open") {
                QTest::mouseClick(Of(d->btnOpen), Qt::LeftButton);
            } else if (how == "cancel") {
                QTest::mouseClick(Of(d->btnCancel), Qt::LeftButton);
            } else {
                Of(*d)->close();
            }
        }
        QTRY_VERIFY(p.form1().openFileWindow() == nullptr);  // destroyed on close
        QVERIFY(Of(p.form1())->isEnabled());
        // Compares two truths, so the Cancel row demands that the directory did not change. The
        // path is made canonical because the temporary folder may lie behind a symbolic link,
        // which currentPath has resolved.
        QCOMPARE(QDir::currentPath() == QDir(p.folder.filePath("pics")).canonicalPath(), loads);
        QCOMPARE(Module1::ImageData.empty(), !loads);
        QVERIFY(p.dialogs.messages.isEmpty());
    }

    // A Qt dialog normally closes on Esc and presses its default button on Return. This window has
    // to stay open on both.
    void enterAndEscPressNoButton() {
        StartedProgram p;
        cd* d = OpenFileWindow(p);
        Of(d->btnOpen)->setFocus();
        QTest::keyClick(Of(*d), Qt::Key_Escape);
        QTest::keyClick(Of(d->FileName), Qt::Key_Return);
        QVERIFY(p.form1().openFileWindow() != nullptr);
        Of(*d)->close();
    }

    void emptyFileNameKeepsThePicture() {
        StartedProgram p;
        QVERIFY(
            Module1::LoadBitmap(p.write("a.bmp", StartedProgram::countingBlock()).toStdString()));
        // The name box starts out empty, so closing now names no file. Data and preview are both
        // compared, since either could be cleared without the other.
        const std::string before = Module1::ImageData;
        const QImage pic2 = Of(p.form1().Pic2)->image();
        cd* d = OpenFileWindow(p);
        Of(*d)->close();
        QCOMPARE(Module1::ImageData, before);
        QCOMPARE(Of(p.form1().Pic2)->image(), pic2);
    }

    void folderInFileNameIsReportedAndKeepsThePicture() {
        StartedProgram p;
        MakeTree(p.folder.path());
        QVERIFY(
            Module1::LoadBitmap(p.write("a.bmp", StartedProgram::countingBlock()).toStdString()));
        const std::string before = Module1::ImageData;
        cd* d = OpenFileWindow(p);
        DoubleClick(Of(d->Dir1), Item(Of(d->Dir1), "pics"));  // FileName now holds the folder
        Of(*d)->close();
        // Just one box is expected: closing takes the folder for the file to load, reports it once
        // and leaves the earlier picture alone.
        QCOMPARE(p.dialogs.messages.size(), 1);
        QVERIFY(p.dialogs.messages[0].contains("it is a folder"));
        QCOMPARE(Module1::ImageData, before);
    }

    void unreadableFolderShowsEmpty() {
        StartedProgram p;
        cd* d = OpenFileWindow(p);
        // Nothing was ever made at this path. The list has to come up empty and the window stay
        // open.
        Of(d->Dir1)->setPath(p.folder.filePath("gone"));  // removed or never there
        QCOMPARE(Of(d->File1)->count(), 0);
        QVERIFY(Of(*d)->isVisible());
        Of(*d)->close();
    }

    // Closing the window makes the chosen folder the current folder of its drive: the
    // current directory moves only on its own drive, so F4 writes where it wrote before after
    // a folder on another drive. Drives here are folders of the test's, as mount points are.
    void currentFolderPerDrive_data() {
        QTest::addColumn<QString>("chosen");    // the folder closed on, under the test's
        QTest::addColumn<QString>("current");   // the current directory after
        QTest::addColumn<QString>("reopened");  // the folder the chosen drive then shows
        // Every row starts in c/start, so c/start in the second column means that the current
        // directory did not move.
        QTest::newRow("a folder on the current drive becomes the current directory") << "c/pics"
                                                                                     << "c/pics"
                                                                                     << "c/pics";
        QTest::newRow("the current drive's root becomes the current directory") << "c"
                                                                                << "c"
                                                                                << "c";
        QTest::newRow("a folder on another drive leaves the current directory") << "d/pics"
                                                                                << "c/start"
                                                                                << "d/pics";
        // The root folder is a drive itself and holds the drives c and d. A path under c lies in
        // both, and the innermost drive has to win; pics lies in neither c nor d, so it belongs to
        // the root drive.
        QTest::newRow("a folder on the drive that holds the others is another drive") << "pics"
                                                                                      << "c/start"
                                                                                      << "pics";
    }
    void currentFolderPerDrive() {
        QFETCH(QString, chosen);
        QFETCH(QString, current);
        QFETCH(QString, reopened);
        StartedProgram p;
        // Canonical, so that it can be compared with currentPath as plain text further down.
        const QString root = QDir(p.folder.path()).canonicalPath();
        // The folder has to exist before write, which makes none and ends the run if the file
        // can't be opened.
        for (const char* folder : {"pics", "c/start", "c/pics", "d/pics"}) {
            QVERIFY(QDir(root).mkpath(folder));
            (void)p.write(QString(folder) + "/logo.bmp", StartedProgram::countingBlock());
        }
        (void)p.write("c/logo.bmp", StartedProgram::countingBlock());
        // Set before the window opens, because the drive first shown is the one holding the
        // current directory, here c.
        QVERIFY(QDir::setCurrent(root + "/c/start"));
        const QStringList drives{QDir::toNativeSeparators(root),
                                 QDir::toNativeSeparators(root + "/c"),
                                 QDir::toNativeSeparators(root + "/d")};
        std::vector<std::string> roots;
        for (const QString& drive : drives) {
            roots.push_back(drive.toStdString());
        }
        // Puts the three made-up drives in place of the machine's own. This has to come before the
        // window opens, which lists the drives it finds here.
        p.form1().currentFolders() = CurrentFolders(roots);
        const auto native = [&root](const QString& under) {
            return QDir::toNativeSeparators(root + "/" + under);
        };

        cd* d = OpenFileWindow(p);
        QCOMPARE(Of(d->Drive1)->count(), 3);
        QCOMPARE(Of(d->Drive1)->drive(), native("c"));
        // Goes straight to the folder without picking a drive, so the path alone tells which drive
        // it is on.
        Of(d->Dir1)->setPath(native(chosen));
        Click(Of(d->File1), Item(Of(d->File1), "logo.bmp"));
        QTest::mouseClick(Of(d->btnOpen), Qt::LeftButton);
        QTRY_VERIFY(p.form1().openFileWindow() == nullptr);
        QCOMPARE(Module1::ImageData.size(), std::size_t(252));  // loaded wherever it lay
        QCOMPARE(QDir::currentPath(), root + "/" + current);

        QTest::keyClick(Of(p.form1())->windowHandle(), Qt::Key_F4);
        // The conversion writes into the current directory. Where the chosen folder is on another
        // drive, the file must be in c/start and the chosen folder must have none.
        QCOMPARE(QDir(root + "/" + current).entryList({"*-out.smi"}).size(), 1);
        if (current != chosen) {
            QVERIFY(QDir(root + "/" + chosen).entryList({"*-out.smi"}).isEmpty());
        }

        // Each drive keeps its own current folder for the rest of the run.
        d = OpenFileWindow(p);
        QCOMPARE(Of(d->Dir1)->path(), native(current));
        const QString drive = DriveListBoxQt::DriveHolding(drives, native(chosen));
        // Picks a drive other than c, which is shown now. After d/pics that is d, which has to
        // show d/pics again. After c/pics it is also d, but no folder was chosen there, so its
        // root is expected; the reopened column isn't used in that case.
        const int other = Of(d->Drive1)->findText(drive == native("c") ? native("d") : drive);
        Of(d->Drive1)->setCurrentIndex(other);
        emit Of(d->Drive1)->activated(other);
        QCOMPARE(Of(d->Dir1)->path(), drive == native("c") ? native("d") : native(reopened));
        const int back = Of(d->Drive1)->findText(native("c"));
        Of(d->Drive1)->setCurrentIndex(back);
        emit Of(d->Drive1)->activated(back);
        // The visit to the other drive must not have changed the folder kept for c.
        QCOMPARE(Of(d->Dir1)->path(), native(current));
        QTest::mouseClick(Of(d->btnCancel), Qt::LeftButton);
        QTRY_VERIFY(p.form1().openFileWindow() == nullptr);
    }

    void chosenBitmapConvertsIntoItsFolder() {
        StartedProgram p;
        MakeTree(p.folder.path());
        cd* d = OpenFileWindow(p);
        DoubleClick(Of(d->Dir1), Item(Of(d->Dir1), "pics"));
        DoubleClick(Of(d->File1), Item(Of(d->File1), "logo.bmp"));
        QTRY_VERIFY(p.form1().openFileWindow() == nullptr);
        QTest::keyClick(Of(p.form1())->windowHandle(), Qt::Key_F4);
        // The file's name carries date and time, so it is found by its ending. 544 bytes is the
        // one length the stored-message reader accepts.
        const QStringList written = QDir(p.folder.filePath("pics")).entryList({"*-out.smi"});
        QCOMPARE(written.size(), 1);
        QCOMPARE(QFileInfo(p.folder.filePath("pics/" + written[0])).size(), 544);
    }
};

// Makes a main with a QApplication, which widgets need. The moc file is included below because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(CdTest)
#include "cd_test.moc"
