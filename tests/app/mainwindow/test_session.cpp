/*
 * Checks what the main window keeps between sessions through QSettings and how it reacts to
 * settings it cannot use. Each test runs after ForgetSessions, builds windows with MakeWindow, and
 * closes them to have the session written, then builds a new window to read it back. ErrorCapture
 * redirects std::cerr while a window is built, so the lines the settings reader writes there can
 * be compared word for word. CheckSettingsFile is given its own stream instead, and the tests also
 * verify that a second start after a close writes nothing.
 */
#include "tests/app/mainwindow/desktopfixture.h"
#include "mainwindow/menus.h"
#include "mainwindow/recentsetups.h"
#include "model/scheme.h"
#include "text/parameters.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>

#include <QFile>
#include <QLabel>
#include <QSettings>

#include <iostream>
#include <random>
#include <sstream>

using namespace soliton;

namespace {

// Standard error written into a stream while it lives.
class ErrorCapture {
public:
    // Swaps cerr's buffer for the target stream's and keeps the old one; the target stream must
    // outlive the capture, since cerr writes straight into its buffer.
    explicit ErrorCapture(std::ostream& into) : old(std::cerr.rdbuf(into.rdbuf())) {}
    // Restoring here means leaving the scope always hands cerr back its own buffer, including when
    // a QVERIFY inside the scope returns early.
    ~ErrorCapture() { std::cerr.rdbuf(old); }
    // A copy would restore the same saved buffer a second time, after the first owner had already
    // done so.
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

private:
    // The buffer cerr had before the capture began.
    std::streambuf* old;
};

} // namespace

class TestSession : public DesktopTest {
    Q_OBJECT

    QAction* Choice(const char* name) const
    {
        // Looks the action up by its object name among the window's children; the result is null
        // if no child has that name.
        return window->findChild<QAction*>(QString::fromLatin1(name));
    }

    void ExpectStartingTexts()
    {
        // Each field must show its default text written with this locale's decimal point, so under
        // the Comma locale a decimal default shows a comma.
        for (const ParameterField& field : ParameterFields)
            QCOMPARE(Field(field.Control)->text(),
                     QString::fromStdString(DefaultText(field, QLocale().decimalPoint().at(0).toLatin1())));
        // The check box is not part of the starting texts, so it is checked on its own.
        QVERIFY(!window->Form->CheckBox1->isChecked());
    }

private slots:
    void initTestCase()
    {
        PrepareApplication();
    }

    void init()
    {
        // Runs before every test, so each one starts without the settings an earlier test wrote.
        ForgetSessions();
    }

    // What one session chose comes back in the next, after the window closes
    // and a new one starts; the fields start with their starting texts, and
    // the last setup waits in Open recent as "Last session".
    void choicesOutliveTheWindow()
    {
        MakeWindow(Point);
        // No session has closed yet, so Open recent holds no last-session entry.
        QVERIFY(!window->Recent->Paths().contains(LastSessionPath()));
        window->Actions.PrecisionDouble->trigger();
        window->Actions.Speeds[3]->trigger();
        window->Actions.IntegratorRkn4->trigger();
        window->Actions.DriveExact->trigger();
        window->Actions.RecordReadouts->setChecked(true);
        window->Actions.FollowKink->setChecked(true);
        Field("EditPocet")->setText(QStringLiteral("31"));
        window->Form->CheckBox1->setChecked(true);
        window->Actions.ShowAnalysis->trigger();
        QWidget* analysis = window->Form->findChild<QWidget*>(QStringLiteral("AnalysisWindow"));
        QVERIFY(analysis);
        // The new size must differ from 1060 × 900, so the comparison after reopening can tell a
        // remembered size apart from that one.
        analysis->resize(800, 760);
        const QSize analysisSize = analysis->size();
        QVERIFY(analysisSize != QSize(1060, 900));
        // Closing is what writes the session; the second MakeWindow below reads it back.
        window->close();
        QVERIFY(reports.isEmpty());

        MakeWindow(Point);
        QCOMPARE(window->Form->ChosenPrecision(), Precision::Double);
        QVERIFY(window->Actions.PrecisionDouble->isChecked());
        QCOMPARE(window->Form->Speed(), std::size_t{3});
        QVERIFY(window->Actions.Speeds[3]->isChecked());
        QCOMPARE(window->Form->ChosenScheme(), (Scheme{Integrator::Rkn4, Drive::Exact}));
        QVERIFY(window->Actions.IntegratorRkn4->isChecked());
        QVERIFY(window->Actions.DriveExact->isChecked());
        QVERIFY(window->Actions.RecordReadouts->isChecked());
        QVERIFY(window->Actions.FollowKink->isChecked());
        // The choices return, but the fields start from their starting texts; the typed 31 comes
        // back only through the last session's setup.
        ExpectStartingTexts();

        // The last session's setup holds its scheme too.
        window->Actions.StartingValues->trigger();
        // Clearing the scheme first means the comparisons after loading the last session can only
        // pass if that setup put the scheme back.
        QCOMPARE(window->Form->ChosenScheme(), Scheme{});
        QAction* last = window->Actions.RecentMenu->actions().value(0);
        QVERIFY(last);
        QCOMPARE(last->text(), QStringLiteral("&Last session"));
        last->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join(u'\n')));
        QCOMPARE(Field("EditPocet")->text(), QStringLiteral("31"));
        QVERIFY(window->Form->CheckBox1->isChecked());
        QCOMPARE(window->Form->ChosenScheme(), (Scheme{Integrator::Rkn4, Drive::Exact}));
        QVERIFY(window->Actions.IntegratorRkn4->isChecked());
        QVERIFY(window->Actions.DriveExact->isChecked());

        window->Actions.ShowAnalysis->trigger();
        analysis = window->Form->findChild<QWidget*>(QStringLiteral("AnalysisWindow"));
        QCOMPARE(analysis->size(), analysisSize);
    }

    // Simulation > Starting values puts back every starting text and the
    // default choices.
    void startingValues()
    {
        // The Comma window takes "0,5" below as a decimal number.
        MakeWindow(Comma);
        window->Actions.PrecisionDouble->trigger();
        window->Actions.Speeds[4]->trigger();
        window->Actions.IntegratorSymplectic->trigger();
        window->Actions.DriveExact->trigger();
        Field("EditDlzka")->setText(QStringLiteral("0,5"));
        window->Form->CheckBox1->setChecked(true);
        window->Actions.StartingValues->trigger();
        ExpectStartingTexts();
        QCOMPARE(window->Form->ChosenPrecision(), Precision::Extended);
        QVERIFY(window->Actions.PrecisionExtended->isChecked());
        QCOMPARE(window->Form->Speed(), DefaultSpeedIndex);
        QVERIFY(window->Actions.Speeds[DefaultSpeedIndex]->isChecked());
        QCOMPARE(window->Form->ChosenScheme(), Scheme{});
        QVERIFY(window->Actions.IntegratorClassic->isChecked());
        QVERIFY(window->Actions.DriveHeld->isChecked());
    }

    // A settings file that cannot be read is named on one line and ignored:
    // the window starts with the starting choices, and the settings written
    // afterwards read back.
    void survivesACorruptSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        // An unclosed group header followed by two bytes that are not valid UTF-8.
        QTest::newRow("broken group") << QByteArray("[Session\nPrecision=double\n\xff\xfe");
        // Bytes that QSettings reads as keys of their own, without an error.
        QByteArray noise;
        // The fixed seed gives the same 512 bytes on every run.
        std::mt19937 bits(33);
        for (int i = 0; i < 512; ++i)
            noise.append(static_cast<char>(bits() & 0xff));
        QTest::newRow("random bytes") << noise;
    }

    void survivesACorruptSettingsFile()
    {
        QFETCH(QByteArray, content);
        // The default QSettings object names the file every later QSettings in this test reads and
        // writes.
        const QString path = QSettings().fileName();
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        std::ostringstream error;
        // The check reports the file on the stream it is given, here a string stream, so the
        // message can be compared whole.
        CheckSettingsFile(error);
        QCOMPARE(QString::fromStdString(error.str()),
                 QStringLiteral("Soliton: the settings file '%1' cannot be read; it is ignored, and the starting "
                                "choices apply\n").arg(path));
        MakeWindow(Point);
        QCOMPARE(window->Form->ChosenPrecision(), Precision::Extended);
        window->Actions.PrecisionDouble->trigger();
        window->close();
        // Closing writes the session over the corrupt file; the status then shows the new file
        // reads back without error.
        QCOMPARE(QSettings().status(), QSettings::NoError);
        std::ostringstream again;
        CheckSettingsFile(again);
        // The rewritten file passes the check silently.
        QVERIFY(again.str().empty());
        MakeWindow(Point);
        QCOMPARE(window->Form->ChosenPrecision(), Precision::Double);
    }

    // Settings with values out of their range change nothing: each is named
    // once on standard error, its default used, and it is not written back.
    void refusesSettingsOutOfRange()
    {
        const QString path = QSettings().fileName();
        {
            QSettings settings;
            // Five keys, each holding a value its setting cannot take.
            settings.setValue(QStringLiteral("Session/Speed"), 99);
            settings.setValue(QStringLiteral("Session/Precision"), QStringLiteral("quad"));
            settings.setValue(QStringLiteral("Session/Integrator"), QStringLiteral("euler"));
            settings.setValue(QStringLiteral("Session/Drive"), 3);
            settings.setValue(QStringLiteral("Session/Ends"), QStringLiteral("moebius"));
            settings.sync();
        }
        std::ostringstream error;
        {
            // Only the window's construction is captured, which is where the settings are read.
            const ErrorCapture capture(error);
            MakeWindow(Point);
        }
        QCOMPARE(window->Form->Speed(), DefaultSpeedIndex);
        QCOMPARE(window->Form->ChosenPrecision(), Precision::Extended);
        QCOMPARE(window->Form->ChosenScheme(), Scheme{});
        QCOMPARE(window->Form->ChosenEnds(), DefaultEnds);
        QVERIFY(window->Actions.IntegratorClassic->isChecked());
        QVERIFY(window->Actions.DriveHeld->isChecked());
        const QStringList lines = QString::fromStdString(error.str()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One line per bad value and nothing more: five values, five lines.
        QCOMPARE(lines.size(), 5);
        for (const char* value : {"Session/Speed=99", "Session/Precision=quad", "Session/Integrator=euler",
                                  "Session/Drive=3", "Session/Ends=moebius"})
            QVERIFY2(lines.filter(QString::fromLatin1(value)).size() == 1, value);
        for (const QString& line : lines)
            QVERIFY2(line.startsWith(QStringLiteral("Soliton: the settings file '%1' holds ").arg(path)), qPrintable(line));
        // The bad speed is removed from the settings rather than left in the file.
        QVERIFY(!QSettings().contains(QStringLiteral("Session/Speed")));
        window->close();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray kept = file.readAll();
        // After the close the file holds none of the rejected values.
        for (const char* junk : {"quad", "euler", "moebius", "=99"})
            QVERIFY2(!kept.contains(junk), kept.constData());
        std::ostringstream again;
        {
            const ErrorCapture capture(again);
            MakeWindow(Point);
        }
        // A second start reads no bad value, which shows none was written back.
        QVERIFY2(again.str().empty(), again.str().c_str());
    }

    // Until the first row is built the status bar names the choices the
    // last session left, which the first Reset builds it with; then the row's.
    void statusBarNamesTheRememberedChoices()
    {
        {
            QSettings settings;
            settings.setValue(QStringLiteral("Session/Precision"), QStringLiteral("double"));
            // The stored text comes from the same naming functions the reader uses, so these
            // values are in range.
            settings.setValue(QStringLiteral("Session/Integrator"), QString::fromLatin1(IntegratorName(Integrator::Rkn4)));
            settings.setValue(QStringLiteral("Session/Ends"), QString::fromStdString(EndsName(RingEnds)));
        }
        MakeWindow(Point);
        const auto* precision = window->findChild<QLabel*>(QStringLiteral("PrecisionField"));
        const auto* scheme = window->findChild<QLabel*>(QStringLiteral("SchemeField"));
        QCOMPARE(precision->text(), QStringLiteral("Double"));
        // The scheme label names the integrator and the ends together; with the classic integrator
        // only the ends remain, as "Ring" below shows.
        QCOMPARE(scheme->text(), QStringLiteral("RKN4, ring"));
        window->Actions.PrecisionExtended->trigger();
        window->Actions.IntegratorClassic->trigger();
        // With no row built yet, each choice changes the labels at once.
        QCOMPARE(precision->text(), QStringLiteral("Extended"));
        QCOMPARE(scheme->text(), QStringLiteral("Ring"));
        window->Actions.Reset->trigger();
        QCOMPARE(precision->text(), QStringLiteral("Extended"));
        // A row stands: the choices wait for the next Reset, the bar names the row's.
        window->Actions.PrecisionDouble->trigger();
        window->Actions.IntegratorRkn4->trigger();
        // With a row standing, the labels keep naming the row's precision and scheme, not the
        // newer choices.
        QCOMPARE(precision->text(), QStringLiteral("Extended"));
        QCOMPARE(scheme->text(), QStringLiteral("Ring"));
    }
};

QTEST_MAIN(TestSession)
#include "test_session.moc"
