/*
 * Tests of the main window's file commands: saving and opening setups, opening unreadable files,
 * the precision and scheme stored in setups, the recent list, saving the picture and the analysis
 * figures, and a save stopped by the file size limit. All tests share one temporary directory for
 * the whole run, and each test builds its own window with the locale it needs. The application's
 * settings are cleared before each test, so the recent list starts empty. A test sets chosenFile
 * to the path a save or open command should use, runs the command, then checks the messages in
 * reports, the file requests in requests, and the window's state.
 */
#include "tests/app/form/windowrow.h"
#include "tests/app/mainwindow/desktopfixture.h"
#include "analysiswindow/analysiswindow.h"
#include "form/imageview.h"
#include "text/parameters.h"
#include "mainwindow/recentsetups.h"
#include "model/scheme.h"
#include "setup/setup.h"
#include "tests/app/form/windowsnapshot.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>

#include <csignal>

#include <sys/resource.h>

using namespace soliton;

namespace {

// Every field's text and the check box, as the user sees them.
QStringList FieldsOf(const ChainForm& form)
{
    // The texts come in the order of ParameterFields, with the check box's state last, so two
    // lists compare field by field.
    QStringList texts;
    for (const ParameterField& field : ParameterFields)
        texts << form.findChild<QLineEdit*>(QString::fromLatin1(field.Control))->text();
    texts << (form.CheckBox1->isChecked() ? QStringLiteral("checked") : QStringLiteral("clear"));
    return texts;
}

// Writes test input; any failure, including a short write, stops the whole run, since no later
// check would mean anything.
void WriteText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A missing or unreadable file gives an empty array, so a caller's comparison fails instead of
// aborting.
QByteArray ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of a setup file of the starting setup.
QByteArray StartingSetupText()
{
    // Each text is its field's default, so this is the file a save of an untouched window
    // produces; the bad-file rows change it by exact substring replacement, so they depend on its
    // layout (four-space indents, "version": 5).
    Setup setup;
    for (std::size_t i = 0; i < ParameterFields.size(); ++i)
        setup.Texts[i] = ParameterFields[i].DefaultText;
    return QByteArray::fromStdString(FormatSetup(setup));
}

} // namespace

// The temporary directory lives as long as the test object, so files written by one test stay
// visible to later ones.
class TestFiles : public DesktopTest {
    Q_OBJECT

    QTemporaryDir dir;

    // The name may hold a subdirectory, such as "gone/row.png", which does not exist and so makes
    // the write fail.
    QString PathOf(const char* name) const
    {
        return dir.filePath(QString::fromLatin1(name));
    }

    // Types texts into the fields: pairs of objectName and text.
    void Type(std::initializer_list<std::pair<const char*, const char*>> texts)
    {
        // Each text replaces the named field's content directly, in the order given.
        for (const auto& [name, text] : texts)
            Field(name)->setText(QString::fromLatin1(text));
    }

private slots:
    void initTestCase()
    {
        PrepareApplication();
        // Checked once, because every test writes into this directory.
        QVERIFY(dir.isValid());
    }

    void init()
    {
        QSettings().clear();
    }

    void cleanup()
    {
        // The window is dropped after each test; each test then makes its own with the locale it
        // needs.
        window.reset();
    }

    // A setup saved, reopened and reset builds the same chain bit for bit,
    // from the menu and from Ctrl+S and Ctrl+O, under a point and a comma
    // locale. The file holds the texts with a point; opening changes the
    // fields, not the chain, until Reset.
    void roundTrip_data()
    {
        // Comma and Point are locales from DesktopTest; the rows cover menu and shortcut under
        // both separators.
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("byKeys");
        QTest::newRow("C, menu") << QLocale::c() << false;
        QTest::newRow("comma, menu") << Comma << false;
        QTest::newRow("comma, keys") << Comma << true;
        QTest::newRow("point, keys") << Point << true;
    }

    void roundTrip()
    {
        QFETCH(QLocale, locale);
        QFETCH(bool, byKeys);
        // Decides which decimal separator the typed texts use.
        const bool comma = locale == Comma;

        MakeWindow(locale);
        ShowActive();
        // The arm length has 22 decimals, more than a double keeps, so the check on the saved file
        // shows that the text is stored as typed, not as a reformatted number.
        Type({{"EditPocet", "$1F"}, {"EditDlzka", comma ? "0,3000000000000000000001" : "0.3000000000000000000001"},
              {"EditDt", comma ? "2,5e-4" : "2.5e-4"}, {"EditAngle", comma ? " 3,1 " : " 3.1 "}});
        window->Form->CheckBox1->setChecked(true);
        // Taken before Reset, so it can later be compared with the fields after opening.
        const QStringList typed = FieldsOf(*window->Form);
        window->Actions.Reset->trigger();
        // The chain built from the typed texts, which must come back bit for bit after opening and
        // Reset.
        const Soliton saved = WindowRow();

        // The path the save must write; the file is read back from it below.
        chosenFile = PathOf("round trip.json");
        if (byKeys)
            QTest::keySequence(window.get(), QKeySequence::Save);
        else
            window->Actions.SaveSetup->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        const QByteArray text = ReadText(chosenFile);
        // Even under the comma locale the file holds "0.3000000000000000000001" with a point.
        QVERIFY2(text.contains("\"arm-length\": \"0.3000000000000000000001\""), text.constData());
        QVERIFY(text.contains("\"dt\": \"2.5e-4\""));

        // Other texts typed and another chain built; opening the file brings
        // back the texts and leaves the chain until Reset.
        MakeWindow(locale);
        // A fresh window whose chain is built from other texts (7 and 1), so that opening cannot
        // pass by chance.
        ShowActive();
        Type({{"EditPocet", "7"}, {"EditDlzka", "1"}});
        window->Actions.Reset->trigger();
        const Soliton other = WindowRow();
        chosenFile = PathOf("round trip.json");
        if (byKeys)
            QTest::keySequence(window.get(), QKeySequence::Open);
        else
            window->Actions.OpenSetup->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        // Under the comma locale the point in the file becomes a comma again, so the fields equal
        // what was typed.
        QCOMPARE(FieldsOf(*window->Form), typed);
        // Opening changes only the fields; the chain stays as the last Reset built it.
        QVERIFY(Identical(WindowRow(), other));

        window->Actions.Reset->trigger();
        QVERIFY(Identical(WindowRow(), saved));
        // One file request is counted here, and it is not a save.
        QCOMPARE(requests.size(), 1u);
        QVERIFY(!requests[0].Save);
    }

    // A file that cannot be read is one message naming the file and what is
    // wrong with it; the fields, the check box, the chain and the recent list
    // stay as they were.
    void badFileChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        // An empty problem asks only that the path be named, because any string contains "".
        QTest::addColumn<QByteArray>("text"); // null: no file is written
        QTest::addColumn<QString>("problem");

        // Each row copies this valid text and alters one thing, so that change alone makes the
        // file bad.
        const QByteArray good = StartingSetupText();
        QByteArray newer = good;
        newer.replace("\"version\": 5", "\"version\": 6");
        QByteArray unknown = good;
        unknown.replace("{\n", "{\n    \"colour\": \"red\",\n");
        QByteArray unconvertible = good;
        // The window uses the comma locale, yet a comma in the file is refused: file texts always
        // use a point.
        unconvertible.replace("\"dt\": \"0.0001\"", "\"dt\": \"0,0001\"");
        QByteArray otherEngine = good;
        otherEngine.replace("\"precision\": \"extended\"", "\"precision\": \"quad\"");
        QByteArray otherSpeed = good;
        otherSpeed.replace("\"speed\": \"0.3\"", "\"speed\": \"2\"");
        QByteArray otherIntegrator = good;
        otherIntegrator.replace("\"integrator\": \"classic\"", "\"integrator\": \"euler\"");
        QByteArray otherDrive = good;
        otherDrive.replace("\"drive\": \"held\"", "\"drive\": \"free\"");
        QByteArray large = good;
        // 70 KiB of trailing spaces is still valid JSON, so only the size limit of 65536 bytes,
        // the number the message must name, refuses it.
        large.append(QByteArray(70 * 1024, ' '));

        QTest::newRow("missing") << "missing.json" << QByteArray() << "";
        // "." makes the path the directory itself.
        QTest::newRow("a directory") << "." << QByteArray() << "";
        QTest::newRow("not this format") << "notes.json" << QByteArray("shopping list\n") << "not a Soliton setup";
        QTest::newRow("newer version") << "newer.json" << newer << "newer";
        QTest::newRow("unknown key") << "unknown.json" << unknown << "colour";
        QTest::newRow("unknown precision") << "quad.json" << otherEngine << "\"precision\"";
        QTest::newRow("unknown speed") << "speed.json" << otherSpeed << "\"speed\"";
        QTest::newRow("unknown integrator") << "euler.json" << otherIntegrator << "\"euler\"";
        QTest::newRow("unknown drive") << "free.json" << otherDrive << "\"free\"";
        QTest::newRow("value that does not convert") << "unconvertible.json" << unconvertible << "0,0001";
        QTest::newRow("over 64 KiB") << "large.json" << large << "65536";
    }

    void badFileChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QFETCH(QString, problem);

        const QString path = dir.filePath(name);
        // Rows with a null text leave the path absent or as it already is.
        if (!text.isNull())
            WriteText(path, text);
        // Rewritten on every row, so the good file is the same on each run.
        WriteText(PathOf("good.json"), StartingSetupText());

        // Each of the following steps moves the state away from both the file and the defaults, so
        // any change made by the failed open shows up.
        MakeWindow(Comma);
        window->OpenSetupFile(PathOf("good.json"));
        Type({{"EditPocet", "9"}, {"EditDlzka", "0,5"}});
        window->Form->CheckBox1->setChecked(true);
        window->Actions.Reset->trigger();
        window->Actions.PrecisionDouble->trigger();
        window->Form->SetSpeed(4);
        window->Actions.IntegratorRkn4->trigger();
        const Snapshot before = Snapshot::Of(*window->Form);
        const QStringList fields = FieldsOf(*window->Form);
        // Already holds good.json, opened just above.
        const QStringList recent = window->Recent->Paths();

        chosenFile = path;
        window->Actions.OpenSetup->trigger();
        QCOMPARE(reports.size(), 1);
        // QDir::cleanPath turns "dir/." into "dir", so either spelling of the directory row's path
        // is accepted.
        QVERIFY2(reports[0].contains(QDir::cleanPath(path)) || reports[0].contains(path), qPrintable(reports[0]));
        QVERIFY2(reports[0].contains(problem), qPrintable(reports[0]));
        QCOMPARE(FieldsOf(*window->Form), fields);
        QVERIFY(Identical(WindowRow(), before.chain));
        QCOMPARE(window->Recent->Paths(), recent);
        QVERIFY(window->Actions.PrecisionDouble->isChecked());
        QCOMPARE(window->Form->ChosenPrecision(), Precision::Double);
        QCOMPARE(window->Form->Speed(), 4u);
        QCOMPARE(window->Form->ChosenScheme(), (Scheme{Integrator::Rkn4, Drive::Held}));
        QVERIFY(window->Actions.IntegratorRkn4->isChecked());
    }

    // The precision chosen is saved with the setup, and opening a setup
    // checks its precision in the menu for the next Reset; a file of version
    // 1, which has none, chooses extended.
    void precisionTravelsWithTheSetup()
    {
        MakeWindow(Point);
        window->Actions.PrecisionDouble->trigger();
        chosenFile = PathOf("double.json");
        window->Actions.SaveSetup->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QVERIFY(ReadText(chosenFile).contains("\"precision\": \"double\""));
        // Removing the keys added after version 1 gives a file of that version; the check below
        // makes sure every replacement found its text.
        QByteArray versionOne = StartingSetupText();
        versionOne.replace("\"version\": 5", "\"version\": 1");
        versionOne.replace(",\n    \"starts\": []", "");
        versionOne.replace(",\n    \"integrator\": \"classic\",\n    \"drive\": \"held\",\n    \"ends\": \"driven-free\"", "");
        versionOne.replace(",\n    \"speed\": \"0.3\"", "");
        versionOne.replace(",\n    \"precision\": \"extended\"", "");
        QVERIFY(!versionOne.contains("precision") && !versionOne.contains("starts"));
        WriteText(PathOf("version1.json"), versionOne);

        MakeWindow(Point);
        window->Actions.Reset->trigger();
        // A new window starts with extended precision.
        QVERIFY(window->Actions.PrecisionExtended->isChecked());
        window->OpenSetupFile(PathOf("double.json"));
        QVERIFY(window->Actions.PrecisionDouble->isChecked());
        QVERIFY(!window->Actions.PrecisionExtended->isChecked());
        // Opening checks Double in the menu, but the chain keeps extended until Reset.
        QCOMPARE(window->Form->Chain().Precision(), Precision::Extended);
        window->Actions.Reset->trigger();
        QCOMPARE(window->Form->Chain().Precision(), Precision::Double);

        window->OpenSetupFile(PathOf("version1.json"));
        // A version 1 file has no precision key, so extended is chosen.
        QVERIFY(window->Actions.PrecisionExtended->isChecked());
        window->Actions.Reset->trigger();
        QCOMPARE(window->Form->Chain().Precision(), Precision::Extended);
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
    }

    // The integrator and drive chosen are saved with the setup, and opening a
    // setup checks them in the menus for the next Reset; a file of version 3,
    // which has neither, chooses classic and held.
    void schemeTravelsWithTheSetup()
    {
        MakeWindow(Point);
        window->Actions.IntegratorSymplectic->trigger();
        window->Actions.DriveExact->trigger();
        chosenFile = PathOf("symplectic.json");
        window->Actions.SaveSetup->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        const QByteArray saved = ReadText(chosenFile);
        QVERIFY(saved.contains("\"integrator\": \"symplectic\""));
        QVERIFY(saved.contains("\"drive\": \"exact\""));
        // As for version 1, minus precision and speed, which version 3 already has.
        QByteArray versionThree = StartingSetupText();
        versionThree.replace("\"version\": 5", "\"version\": 3");
        versionThree.replace(",\n    \"starts\": []", "");
        versionThree.replace(",\n    \"integrator\": \"classic\",\n    \"drive\": \"held\",\n    \"ends\": \"driven-free\"", "");
        QVERIFY(!versionThree.contains("integrator") && !versionThree.contains("drive") &&
                !versionThree.contains("starts"));
        WriteText(PathOf("version3.json"), versionThree);

        MakeWindow(Point);
        window->Actions.Reset->trigger();
        window->OpenSetupFile(PathOf("symplectic.json"));
        QVERIFY(window->Actions.IntegratorSymplectic->isChecked());
        QVERIFY(window->Actions.DriveExact->isChecked());
        // Scheme{} is the default chain's scheme, classic and held, as the version 3 checks below
        // confirm.
        QCOMPARE(window->Form->Chain().CurrentScheme(), Scheme{});
        window->Actions.Reset->trigger();
        QCOMPARE(window->Form->Chain().CurrentScheme(), (Scheme{Integrator::Symplectic, Drive::Exact}));

        window->OpenSetupFile(PathOf("version3.json"));
        QVERIFY(window->Actions.IntegratorClassic->isChecked());
        QVERIFY(window->Actions.DriveHeld->isChecked());
        window->Actions.Reset->trigger();
        QCOMPARE(window->Form->Chain().CurrentScheme(), Scheme{});
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
    }

    // Save refuses a field that does not convert with Reset's own message,
    // before asking for a file; nothing is written.
    void saveRefusesWhatResetRefuses()
    {
        MakeWindow(Comma);
        // "0.54" has a point under the comma locale, so Reset refuses it and reports one message.
        Type({{"EditMass", "0.54"}});
        window->Actions.Reset->trigger();
        QCOMPARE(reports.size(), 1);
        chosenFile = PathOf("refused.json");
        window->Actions.SaveSetup->trigger();
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports[1], reports[0]);
        // Save stops before asking for a file.
        QVERIFY(requests.empty());
        QVERIFY(!QFile::exists(chosenFile));
    }

    // Open recent lists the files last opened or saved, newest first, at most
    // six, across windows; an entry opens its file.
    void recentSetups()
    {
        MakeWindow(QLocale::c());
        // With an empty list the menu is disabled.
        QVERIFY(!window->Actions.RecentMenu->isEnabled());
        // Eight setups, where the first text of setup i is 10 + i, opened in turn.
        for (int i = 0; i < 8; ++i) {
            const QString path = dir.filePath(QStringLiteral("recent %1.json").arg(i));
            Setup setup;
            for (std::size_t f = 0; f < ParameterFields.size(); ++f)
                setup.Texts[f] = ParameterFields[f].DefaultText;
            setup.Texts[0] = std::to_string(10 + i);
            WriteSetupFile(path.toStdString(), setup);
            window->OpenSetupFile(path);
        }
        // Opening recent 5 again moves it to the front instead of adding a second entry.
        window->OpenSetupFile(dir.filePath(QStringLiteral("recent 5.json")));
        QVERIFY(reports.isEmpty());

        // The new window reads the list the old one left behind.
        MakeWindow(QLocale::c());
        // Newest first and at most six: recent 5, then 7 down to 2; recent 0 and 1 fall off the
        // end.
        const QStringList expected = {"recent 5.json", "recent 7.json", "recent 6.json",
                                      "recent 4.json", "recent 3.json", "recent 2.json"};
        QStringList names;
        for (const QString& path : window->Recent->Paths())
            names << QFileInfo(path).fileName();
        QCOMPARE(names, expected);

        const QList<QAction*> entries = window->Actions.RecentMenu->actions();
        QVERIFY(window->Actions.RecentMenu->isEnabled());
        // Entries carry numbered accelerators, &1 to &6.
        QCOMPARE(entries[1]->text(), QStringLiteral("&2 recent 7.json"));
        entries[1]->trigger();
        // recent 7 holds 10 + 7.
        QCOMPARE(Field("EditPocet")->text(), QStringLiteral("17"));
        QCOMPARE(QFileInfo(window->Recent->Paths().first()).fileName(), QStringLiteral("recent 7.json"));

        // Clear list empties it.
        window->Actions.RecentMenu->actions().last()->trigger();
        QVERIFY(window->Recent->Paths().isEmpty());
        QVERIFY(!window->Actions.RecentMenu->isEnabled());
    }

    // The picture is saved as the image holds it, at the screen's device
    // pixel ratio; before the first Reset there is none to save.
    void savedPicture()
    {
        MakeWindow(QLocale::c());
        window->show();
        chosenFile = PathOf("row.png");
        window->Actions.SavePicture->trigger();
        // This exact message, and no file request, before the first Reset.
        QCOMPARE(reports, QStringList{"There is no picture to save yet: press Reset first"});
        QVERIFY(requests.empty());

        reports.clear();
        window->Actions.Reset->trigger();
        // One timer tick after Reset, before saving.
        window->Form->Timer1Timer();
        window->Actions.SavePicture->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QCOMPARE(requests.size(), 1u);
        QCOMPARE(requests[0].Suffix, QStringLiteral("png"));

        // The expected ratio is QT_SCALE_FACTOR when it is set, else 1.
        const qreal ratio = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1;
        QCOMPARE(window->Form->Image1->devicePixelRatioF(), ratio);
        QImage saved(chosenFile, "PNG");
        // 900×449 logical pixels times the ratio; with a ratio of 2 the file is 1800×898.
        QCOMPARE(saved.size(), QSize(900, 449) * ratio);
        // Given the shown image's ratio before the two are compared.
        saved.setDevicePixelRatio(ratio);
        const QImage shown = window->Form->Image1->Picture();
        // Both are converted to RGB32, so only the pixels are compared and the stored format does
        // not matter.
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32));

        reports.clear();
        // "gone" does not exist, so the write fails, and the message starts with the quoted path.
        chosenFile = PathOf("gone/row.png");
        window->Actions.SavePicture->trigger();
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].startsWith("Cannot write '" + chosenFile + "': "), qPrintable(reports[0]));
    }

    // The analysis window's map and charts saved as PNG (the figure as shown)
    // or SVG (drawn as vectors), the format chosen by the name; any other
    // name, or a file that cannot be written, is one message and no file.
    void analysisFigures()
    {
        // The analysis window is opened before Reset, and three ticks give its map and charts
        // something to show.
        MakeWindow(Point);
        window->Actions.ShowAnalysis->trigger();
        window->Actions.Reset->trigger();
        for (int tick = 0; tick < 3; ++tick)
            window->Form->Timer1Timer();
        auto* analysis = window->Form->findChild<AnalysisWindow*>();
        QVERIFY(analysis);

        chosenFile = PathOf("map.png");
        analysis->SaveMap->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join(u'\n')));
        const QImage map(chosenFile);
        // The file's pixel size is the figure's logical size times its device pixel ratio.
        QCOMPARE(map.size(), analysis->MapFigure().size() * analysis->MapFigure().devicePixelRatioF());
        QCOMPARE(requests.back().Suffix, QStringLiteral("png"));

        chosenFile = PathOf("charts.svg");
        analysis->SaveCharts->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join(u'\n')));
        const QByteArray svg = ReadText(chosenFile);
        QVERIFY(svg.contains("<svg"));
        QVERIFY(svg.contains("<title>Energies against time</title>"));
        QVERIFY(svg.contains("kinetic"));

        // A .jpg name is refused by its format, and "gone/map.png" by its missing directory; each
        // gives one message naming the path and leaves no file.
        for (const char* refused : {"map.jpg", "gone/map.png"}) {
            reports.clear();
            chosenFile = PathOf(refused);
            analysis->SaveMap->trigger();
            QCOMPARE(reports.size(), 1);
            QVERIFY2(reports[0].contains(chosenFile), qPrintable(reports[0]));
            QVERIFY(!QFile::exists(chosenFile));
        }
    }

    // A save that meets a full disk (here the process's file size limit, its
    // signal ignored) says so with the system's reason and leaves the old
    // file whole, whatever the command saves.
    void fullDiskKeepsTheOldFile_data()
    {
        // Each command is an action's objectName, found with findChild below; start is the
        // message's expected opening.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("start");
        QTest::newRow("setup") << "SaveSetup" << "Cannot save the setup '";
        QTest::newRow("picture") << "SavePicture" << "Cannot write '";
        QTest::newRow("course") << "ExportCourse" << "Cannot write '";
    }

    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QString, command);
        QFETCH(QString, start);
        MakeWindow(QLocale::c());
        window->show();
        window->Actions.Reset->trigger();
        window->Form->Timer1Timer();
        // A folder of its own, so the final listing can show that nothing but the old file is
        // left.
        const QTemporaryDir folder;
        chosenFile = folder.filePath(QStringLiteral("old file"));
        // 300 bytes, more than the 100-byte limit set below, so the check shows the old content
        // survived.
        const QByteArray old(300, 'o');
        WriteText(chosenFile, old);

        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG ("File too large") instead
        // of ending the process.
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 100;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        window->findChild<QAction*>(command)->trigger();
        // Restored at once, before any check: a failing QCOMPARE returns from the test and would
        // leave the limit in place for later tests.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);

        QCOMPARE(reports.size(), 1);
        // 100 bytes are written before the limit stops the write.
        QVERIFY2(reports[0].startsWith(start + chosenFile + "': only 100 of its "), qPrintable(reports[0]));
        QVERIFY2(reports[0].endsWith(QStringLiteral(" bytes could be written: File too large")), qPrintable(reports[0]));
        QCOMPARE(ReadText(chosenFile), old);
        // Only the old file remains, so the failed save leaves no partial file beside it.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"old file"});
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFiles)
#include "test_files.moc"
