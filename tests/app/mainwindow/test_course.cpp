#include "analysiswindow/analysiswindow.h"
#include "mainwindow/courserecorder.h"
#include "tests/app/mainwindow/desktopfixture.h"
#include "mainwindow/presets.h"
#include "mainwindow/windowsetup.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

using namespace soliton;

namespace {

enum class Start { Reset, StartStop };

// What soliton-run writes to its standard output for args.
QByteArray RunnerOutput(const QStringList& args)
{
    QProcess runner;
    runner.start(QStringLiteral(SOLITON_RUN), args);
    if (!runner.waitForFinished(60000) || runner.exitStatus() != QProcess::NormalExit || runner.exitCode() != 0)
        qFatal("soliton-run %s failed: %s", qPrintable(args.join(' ')), runner.readAllStandardError().constData());
    return runner.readAllStandardOutput();
}

QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// The CSV's lines split into their fields, the header first.
QList<QList<QByteArray>> Table(const QByteArray& csv)
{
    QList<QList<QByteArray>> table;
    for (const QByteArray& line : csv.split('\n')) {
        if (!line.isEmpty())
            table.append(line.split(','));
    }
    return table;
}

} // namespace

class TestCourse : public DesktopTest {
    Q_OBJECT

    QTemporaryDir dir;

    // Exports the course through the File menu into name in the temporary
    // directory, and returns what was written.
    QByteArray Export(const QString& name)
    {
        chosenFile = dir.filePath(name);
        window->Actions.ExportCourse->trigger();
        return Contents(chosenFile);
    }

private slots:
    void initTestCase()
    {
        PrepareApplication();
        QVERIFY(dir.isValid());
    }

    void cleanup()
    {
        window.reset();
    }

    // A course of ticks only is what soliton-run --ticks writes, byte for
    // byte, and one of Steps only what --steps writes, whether the run began
    // with Reset or with Start/Stop, under a point or a comma locale, in
    // either engine.
    void equalsTheRunner_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("preset");
        QTest::addColumn<Start>("start");
        QTest::addColumn<bool>("ticks");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("setupArgs");
        QTest::addColumn<bool>("inDouble"); // chosen under Simulation > Precision, and --precision double

        const QStringList kink;
        const QStringList pulse = {"--max-angle-mode", "--max-angle", "1.57"};
        const QStringList friction = {"--pendulums", "40", "--friction", "0.05"};
        QTest::newRow("ticks, kink, C") << QLocale::c() << 0 << Start::Reset << true << 25 << kink << false;
        QTest::newRow("ticks, pulse, comma") << Comma << 1 << Start::StartStop << true << 40 << pulse << false;
        QTest::newRow("ticks, friction, comma") << Comma << 2 << Start::Reset << true << 12 << friction << false;
        QTest::newRow("no advance, C") << QLocale::c() << 0 << Start::Reset << true << 0 << kink << false;
        QTest::newRow("steps, kink, comma") << Comma << 0 << Start::Reset << false << 30 << kink << false;
        QTest::newRow("steps, pulse, C") << QLocale::c() << 1 << Start::Reset << false << 17 << pulse << false;
        QTest::newRow("ticks, kink, double") << QLocale::c() << 0 << Start::Reset << true << 25 << kink << true;
        QTest::newRow("steps, friction, double") << Comma << 2 << Start::StartStop << false << 20 << friction << true;
    }

    void equalsTheRunner()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, preset);
        QFETCH(Start, start);
        QFETCH(bool, ticks);
        QFETCH(int, length);
        QFETCH(QStringList, setupArgs);
        QFETCH(bool, inDouble);

        MakeWindow(locale);
        ChainForm* form = window->Form;
        ShowSetup(*form, Presets()[static_cast<std::size_t>(preset)].Values);
        if (inDouble) {
            window->Actions.PrecisionDouble->trigger();
            setupArgs << QStringLiteral("--precision") << QStringLiteral("double");
        }
        if (start == Start::Reset)
            window->Actions.Reset->trigger();
        else
            window->Actions.StartStop->trigger();
        for (int i = 0; i < length; ++i) {
            if (ticks)
                form->Timer1Timer();
            else
                window->Actions.Step->trigger();
        }
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QCOMPARE(window->Course->Rows(), std::size_t(length + 1));

        const QByteArray exported = Export(QStringLiteral("course.csv"));
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        const QStringList lengthArgs = {ticks ? "--ticks" : "--steps", QString::number(length)};
        QCOMPARE(exported, RunnerOutput(lengthArgs + setupArgs));
        QCOMPARE(requests.size(), 1u);
        QVERIFY(requests[0].Save);
        QCOMPARE(requests[0].Suffix, QStringLiteral("csv"));
    }

    // Ticks and Steps mixed: the count column counts integration steps since
    // the Reset (a tick is 300), and each row holds what --steps writes at
    // that step count, but for the front, which a tick refreshes after every
    // step it takes.
    void mixedCountsIntegrationSteps()
    {
        MakeWindow(QLocale::c());
        window->Actions.Reset->trigger();
        window->Form->Timer1Timer();
        window->Form->Timer1Timer();
        window->Actions.Step->trigger();
        window->Actions.Step->trigger();
        window->Form->Timer1Timer();
        window->Actions.Step->trigger();

        const auto course = Table(Export(QStringLiteral("mixed.csv")));
        const auto steps = Table(RunnerOutput({"--steps", "902"}));
        QCOMPARE(course[0], steps[0]);
        const int counts[] = {0, 300, 600, 601, 602, 902, 903};
        QCOMPARE(course.size(), qsizetype(std::size(counts)) + 1);
        for (qsizetype row = 1; row < course.size(); ++row) {
            QCOMPARE(course[row][1].toInt(), counts[row - 1]);
            if (counts[row - 1] > 902)
                continue;
            QList<QByteArray> expected = steps[counts[row - 1] + 1];
            QList<QByteArray> actual = course[row];
            expected.removeAt(4);
            actual.removeAt(4);
            QCOMPARE(actual, expected);
        }
    }

    // A Reset starts the course afresh; a Reset refused for its input keeps it.
    void resetStartsAfresh()
    {
        MakeWindow(QLocale::c());
        window->Actions.StartStop->trigger();
        window->Form->Timer1Timer();
        window->Form->Timer1Timer();
        QCOMPARE(window->Course->Rows(), 3u);
        Field("EditDt")->setText(QStringLiteral("x"));
        window->Actions.Reset->trigger();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(window->Course->Rows(), 3u);
        Field("EditDt")->setText(QStringLiteral("0.0001"));
        window->Actions.Reset->trigger();
        QCOMPARE(window->Course->Rows(), 1u);
        window->Form->Timer1Timer();
        QCOMPARE(Export(QStringLiteral("afresh.csv")), RunnerOutput({"--ticks", "1"}));
    }

    // A write that fails is one message naming the file; the recording stays
    // and can be written elsewhere; an existing file is left whole.
    void failedWriteKeepsTheRecording_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("directory gone") << "gone/course.csv";
        QTest::newRow("a directory") << ".";
        QTest::newRow("no permission, even for root") << "/proc/course.csv";
    }

    void failedWriteKeepsTheRecording()
    {
        QFETCH(QString, place);

        MakeWindow(QLocale::c());
        window->Actions.Reset->trigger();
        for (int i = 0; i < 3; ++i)
            window->Form->Timer1Timer();

        chosenFile = QDir(dir.path()).filePath(place);
        window->Actions.ExportCourse->trigger();
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].startsWith(QStringLiteral("Cannot write '") + chosenFile + "': "), qPrintable(reports[0]));
        QCOMPARE(window->Course->Rows(), 4u);

        reports.clear();
        QCOMPARE(Export(QStringLiteral("second try.csv")), RunnerOutput({"--ticks", "3"}));
        QVERIFY(reports.isEmpty());
    }

    // The analysis window's kink course is what soliton-run --kinks writes,
    // byte for byte: ticks only, or Steps only, in either engine.
    void kinkCourseEqualsTheRunner_data()
    {
        QTest::addColumn<int>("preset");
        QTest::addColumn<bool>("ticks");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("setupArgs");
        QTest::addColumn<bool>("inDouble");
        const QStringList kink;
        const QStringList friction = {"--pendulums", "40", "--friction", "0.05"};
        QTest::newRow("ticks, kink") << 0 << true << 240 << kink << false;
        QTest::newRow("ticks, friction, double") << 2 << true << 40 << friction << true;
        QTest::newRow("steps, kink") << 0 << false << 25 << kink << false;
    }

    void kinkCourseEqualsTheRunner()
    {
        QFETCH(int, preset);
        QFETCH(bool, ticks);
        QFETCH(int, length);
        QFETCH(QStringList, setupArgs);
        QFETCH(bool, inDouble);

        MakeWindow(QLocale::c());
        ShowSetup(*window->Form, Presets()[static_cast<std::size_t>(preset)].Values);
        if (inDouble) {
            window->Actions.PrecisionDouble->trigger();
            setupArgs << QStringLiteral("--precision") << QStringLiteral("double");
        }
        window->Actions.ShowAnalysis->trigger();
        window->Actions.Reset->trigger();
        for (int i = 0; i < length; ++i) {
            if (ticks)
                window->Form->Timer1Timer();
            else
                window->Actions.Step->trigger();
        }
        auto* analysis = window->Form->findChild<AnalysisWindow*>();
        QVERIFY(analysis);
        chosenFile = dir.filePath(QStringLiteral("kinks.csv"));
        analysis->ExportKinks->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        const QStringList lengthArgs = {ticks ? "--ticks" : "--steps", QString::number(length), "--kinks"};
        const QByteArray expected = RunnerOutput(lengthArgs + setupArgs);
        QCOMPARE(Contents(chosenFile), expected);
        // Ticks long enough for the kink to run (the drive ends at 6.3 s): its
        // position and speed are in the last row.
        if (length >= 240) {
            QVERIFY(!Table(expected).back()[9].isEmpty());
            QVERIFY(!Table(expected).back()[10].isEmpty());
        }
    }

    // Opened on a row that has moved, the analysis window's course does not
    // start at the Reset: refused until the next Reset, never written wrong.
    void kinkCourseFromTheReset()
    {
        MakeWindow(QLocale::c());
        window->Actions.Reset->trigger();
        window->Form->Timer1Timer();
        window->Actions.ShowAnalysis->trigger();
        window->Form->Timer1Timer();
        auto* analysis = window->Form->findChild<AnalysisWindow*>();
        chosenFile = dir.filePath(QStringLiteral("late.csv"));
        analysis->ExportKinks->trigger();
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports[0].startsWith(QStringLiteral("The analysis window was opened after the row had moved")));
        QVERIFY(!QFile::exists(chosenFile));
        reports.clear();
        window->Actions.Reset->trigger();
        window->Form->Timer1Timer();
        analysis->ExportKinks->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QCOMPARE(Contents(chosenFile), RunnerOutput({"--ticks", "1", "--kinks"}));
    }

    // Before the first Reset there is nothing to export: a message, no dialog.
    void nothingRecordedYet()
    {
        MakeWindow(QLocale::c());
        chosenFile = dir.filePath(QStringLiteral("never.csv"));
        window->Actions.ExportCourse->trigger();
        QCOMPARE(reports, QStringList{"There is no course to export yet: press Reset, then Start/Stop or Step"});
        QVERIFY(requests.empty());
        QVERIFY(!QFile::exists(chosenFile));
    }

    // Cancelling the dialog writes nothing and says nothing.
    void cancelled()
    {
        MakeWindow(QLocale::c());
        window->Actions.Reset->trigger();
        chosenFile.clear();
        window->Actions.ExportCourse->trigger();
        QCOMPARE(requests.size(), 1u);
        QVERIFY(reports.isEmpty());
    }
};

QTEST_MAIN(TestCourse)
#include "test_course.moc"
