/*
 * Tests the chain form's commands by calling its handlers directly: Button2Click for Start/Stop,
 * Button1Click for Reset, Button3Click for Step and Timer1Timer for one tick. Each test gets a new
 * window made under the point locale by init and destroyed by cleanup. A data table checks how
 * each command in each animation state sets the timer, the Start/Stop caption and the row's Time.
 * Other tests check how field texts convert under point and comma locales, which errors land in
 * reports and with what text, and that a failed Reset or a failed step leaves the form in a known
 * state.
 */
#include "tests/app/form/windowrow.h"
#include "form/imageview.h"
#include "text/numbertext.h"
#include "tests/app/form/recordingwindow.h"
#include "form/chainform.h"
#include "tests/app/form/windowfixture.h"
#include "tests/app/form/windowsnapshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <utility>

using namespace soliton;

namespace {

// StoppedNoChain is the state of a freshly made window; stateTable reaches the other two by
// clicking buttons first.
enum class State { StoppedNoChain, StoppedWithChain, Running };
enum class Command { StartStop, Reset, Step, Tick };
// Where Time stands after the command, from where it stood before.
enum class TimeAfter { Zero, Unchanged, OneStepMore, OneTickMore };

} // namespace

// Takes form, reports, MakeWindow, Field, WindowRow and the Point and Comma locales from
// RecordingWindowTest.
class TestCommands : public RecordingWindowTest {
    Q_OBJECT

    void Run(Command command)
    {
        // Tick calls the timer's handler directly, so a tick happens at once and without the timer
        // being active.
        switch (command) {
        case Command::StartStop:
            form->Button2Click();
            break;
        case Command::Reset:
            form->Button1Click();
            break;
        case Command::Step:
            form->Button3Click();
            break;
        case Command::Tick:
            form->Timer1Timer();
            break;
        }
    }

    QString TimeCaption() const
    {
        // Formats with '.', so it matches only windows made under the point locale, as the window
        // made by init is.
        return QStringLiteral("Time : ") + QString::fromStdString(FormatReadout(WindowRow().Time, '.')) + " s";
    }

private slots:
    void init()
    {
        // Tests that need another locale call MakeWindow again and replace this window.
        MakeWindow(Point);
    }

    void cleanup()
    {
        // Destroying the window here stops its timer, so no tick reaches the next test.
        form.reset();
    }

    // Each command in each state of the animation, clicked through the buttons' handlers.
    void stateTable_data()
    {
        QTest::addColumn<State>("state");
        QTest::addColumn<Command>("command");
        QTest::addColumn<bool>("runningAfter");
        QTest::addColumn<QString>("captionAfter");
        QTest::addColumn<TimeAfter>("timeAfter");

        // "Start/Stop" is the caption the window starts with; only the Start/Stop command changes
        // it, so a Reset or Step without a chain leaves it.
        QTest::newRow("no chain, Start/Stop builds and starts")
            << State::StoppedNoChain << Command::StartStop << true << "Stop" << TimeAfter::Zero;
        QTest::newRow("no chain, Reset") << State::StoppedNoChain << Command::Reset << false << "Start/Stop"
                                         << TimeAfter::Zero;
        QTest::newRow("no chain, Step builds and steps")
            << State::StoppedNoChain << Command::Step << false << "Start/Stop" << TimeAfter::OneStepMore;
        QTest::newRow("stopped, Start/Stop") << State::StoppedWithChain << Command::StartStop << true << "Stop"
                                             << TimeAfter::Unchanged;
        QTest::newRow("stopped, Reset") << State::StoppedWithChain << Command::Reset << false << "Start"
                                        << TimeAfter::Zero;
        QTest::newRow("stopped, Step") << State::StoppedWithChain << Command::Step << false << "Start"
                                       << TimeAfter::OneStepMore;
        QTest::newRow("running, Start/Stop") << State::Running << Command::StartStop << false << "Start"
                                             << TimeAfter::Unchanged;
        // A Reset while running rebuilds the row at Time 0 and leaves the timer active.
        QTest::newRow("running, Reset") << State::Running << Command::Reset << true << "Stop" << TimeAfter::Zero;
        QTest::newRow("running, Step") << State::Running << Command::Step << true << "Stop" << TimeAfter::OneStepMore;
        // A tick advances by 300 steps of Dt, traced in the check below.
        QTest::newRow("running, tick") << State::Running << Command::Tick << true << "Stop" << TimeAfter::OneTickMore;
    }

    void stateTable()
    {
        QFETCH(State, state);
        QFETCH(Command, command);
        QFETCH(bool, runningAfter);
        QFETCH(QString, captionAfter);
        QFETCH(TimeAfter, timeAfter);

        // For both states with a chain, Start/Stop builds and starts, then a Step moves Time off
        // 0. Resets that set Time to 0 can then be told apart from commands that leave it
        // unchanged.
        if (state != State::StoppedNoChain) {
            form->Button2Click();
            form->Button3Click();
        }
        // A second Start/Stop stops the running animation and keeps the chain.
        if (state == State::StoppedWithChain)
            form->Button2Click();
        const long double before = WindowRow().Time;

        Run(command);

        // No row of the table reports an error.
        QCOMPARE(reports.size(), 0u);
        QCOMPARE(form->Timer1->isActive(), runningAfter);
        QCOMPARE(form->Button2->text(), captionAfter);
        // No field is edited, so the count stays at its default text of 22 in every row.
        QCOMPARE(WindowRow().N, 22);
        long double expected = before;
        switch (timeAfter) {
        case TimeAfter::Zero:
            expected = 0;
            break;
        case TimeAfter::Unchanged:
            break;
        case TimeAfter::OneStepMore:
            expected = before + WindowRow().Dt;
            break;
        case TimeAfter::OneTickMore:
            // Adds Dt 300 times one by one rather than 300 * Dt. The comparison below uses ==, and
            // the rounding of a running sum can differ from that of a single product.
            for (int step = 0; step < 300; ++step)
                expected = expected + WindowRow().Dt;
            break;
        }
        QVERIFY(WindowRow().Time == expected);
        // Every command, even a Reset from no chain, leaves a picture drawn.
        QVERIFY(!form->Image1->Picture().isNull());
        QCOMPARE(form->LabelTime->text(), TimeCaption());
    }

    // The timer drives the ticks: the first comes one interval after Start.
    void startRunsTheTimer()
    {
        form->Button2Click();
        // The interval is 100 ms, and the timer is already counting down after the click.
        QCOMPARE(form->Timer1->interval(), 100);
        QVERIFY(form->Timer1->remainingTime() > 0);
        QCOMPARE(WindowRow().Time, 0.0L);
        QSignalSpy ticks(form->Timer1, &QTimer::timeout);
        // Waits up to 2 s for the first timeout of the real timer.
        QVERIFY(ticks.wait(2000));
        // With the default Dt a tick is 300 × 0.0001 = 0.03 s, and 0.0299 leaves room for
        // rounding.
        QVERIFY(WindowRow().Time > 0.0299L);
        QVERIFY(!form->LabelTime->text().endsWith(QStringLiteral(": 0 s")));
    }

    void oneTickFromTheDefaults_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("caption");

        // The same 0.03 s after one tick, shown with each locale's decimal separator.
        QTest::newRow("point") << Point << "Time : 0.03 s";
        QTest::newRow("comma") << Comma << "Time : 0,03 s";
    }

    // The default texts convert under the locale they were written for.
    void oneTickFromTheDefaults()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, caption);

        // Replaces the point-locale window from init with one made under the row's locale.
        MakeWindow(locale);
        form->Button1Click();
        form->Timer1Timer();
        QCOMPARE(reports.size(), 0u);
        // The default texts must convert to exactly these long double literals.
        QVERIFY(WindowRow().ArmLength == 0.34L);
        QVERIFY(WindowRow().Spacing == 0.047L);
        QCOMPARE(form->LabelTime->text(), caption);
    }

    // Each field and the check box go to their own entry of the chain.
    void everyFieldReachesItsEntry()
    {
        // Each control gets a value unlike any default, so a field sent to the wrong entry would
        // fail its check.
        const std::pair<const char*, const char*> texts[] = {
            {"EditPocet", "7"},      {"EditDlzka", "0.25"}, {"EditMoment", "0.003"}, {"EditStiffness", "4.5"},
            {"EditSpacing", "0.05"}, {"EditMass", "0.6"},   {"EditPosTaz", "0.125"}, {"EditView", "200"},
            {"EditDt", "0.0002"},    {"EditAngle", "3"},    {"EditPol", "0.01"},     {"EditF", "0.1"},
            {"EditAngular", "2"},
        };
        for (const auto& [control, text] : texts)
            Field(control)->setText(text);
        form->CheckBox1->setChecked(true);

        form->Button1Click();

        QCOMPARE(reports.size(), 0u);
        QCOMPARE(WindowRow().N, 7);
        QVERIFY(WindowRow().ArmLength == 0.25L);
        QVERIFY(WindowRow().Inertia == 0.003L);
        // The spring constant is the stiffness divided by the spacing: 4.5 / 0.05 = 90. It is
        // written as the same long double expression so the == comparison holds.
        QVERIFY(WindowRow().SpringK == 4.5L / 0.05L);
        QVERIFY(WindowRow().Spacing == 0.05L);
        QVERIFY(WindowRow().Mass == 0.6L);
        QVERIFY(WindowRow().CMPos == 0.125L);
        QVERIFY(WindowRow().Scale == 200.0L);
        QVERIFY(WindowRow().Dt == 0.0002L);
        QVERIFY(WindowRow().MaxAngle == 3.0L);
        QVERIFY(WindowRow().InnerRadius == 0.01L);
        QVERIFY(WindowRow().Mu == 0.1L);
        // The EditAngular text sets the angular velocity of the first pendulum only.
        QVERIFY(WindowRow().Omega[0] == 2.0L);
        QVERIFY(WindowRow().UseMaxAngle);
    }

    // The forms each conversion accepts and refuses, with the locale's
    // separator; an accepted text is read to long double precision.
    void conversions_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<long double>("value");

        // Leading blanks and a sign are accepted, but a trailing blank is refused. $16, x16 and
        // 0x16 all read as 22. 2147483648 is 2^31, one more than the largest 32-bit int.
        const QString count = QStringLiteral("EditPocet");
        QTest::newRow("integer") << Point << count << "22" << true << 22.0L;
        QTest::newRow("integer, blanks and sign before") << Point << count << "  +22" << true << 22.0L;
        QTest::newRow("integer, $ hexadecimal") << Point << count << "$16" << true << 22.0L;
        QTest::newRow("integer, x hexadecimal") << Point << count << "x16" << true << 22.0L;
        QTest::newRow("integer, 0x hexadecimal") << Comma << count << "0x16" << true << 22.0L;
        QTest::newRow("integer, blank after") << Point << count << "22 " << false << 0.0L;
        QTest::newRow("integer, point") << Point << count << "22.0" << false << 0.0L;
        QTest::newRow("integer, comma") << Comma << count << "22,0" << false << 0.0L;
        QTest::newRow("integer, empty") << Point << count << "" << false << 0.0L;
        QTest::newRow("integer, beyond 32 bits") << Point << count << "2147483648" << false << 0.0L;

        const QString arm = QStringLiteral("EditDlzka");
        QTest::newRow("point") << Point << arm << "0.5" << true << 0.5L;
        QTest::newRow("point, blanks around") << Point << arm << " 0.5 " << true << 0.5L;
        QTest::newRow("point, exponent") << Point << arm << "-2.5E+1" << true << -25.0L;
        // 0.1 has no exact binary form, so equality with 0.1L holds only if the text is read at
        // long double precision.
        QTest::newRow("point, extended precision") << Point << arm << "0.1" << true << 0.1L;
        QTest::newRow("point, comma refused") << Point << arm << "0,5" << false << 0.0L;
        QTest::newRow("point, grouping") << Point << arm << "1,000.5" << false << 0.0L;
        QTest::newRow("point, two separators") << Point << arm << "1.0.5" << false << 0.0L;
        QTest::newRow("point, inf") << Point << arm << "inf" << false << 0.0L;
        QTest::newRow("point, nan") << Point << arm << "nan" << false << 0.0L;
        // 1e5000 lies beyond the range of long double, so reading it overflows and the text is
        // refused.
        QTest::newRow("point, beyond extended range") << Point << arm << "1e5000" << false << 0.0L;
        QTest::newRow("point, text after") << Point << arm << "0.5m" << false << 0.0L;
        QTest::newRow("point, empty") << Point << arm << "" << false << 0.0L;
        QTest::newRow("comma") << Comma << arm << "0,5" << true << 0.5L;
        QTest::newRow("comma, blanks and exponent") << Comma << arm << " 5e-1 " << true << 0.5L;
        QTest::newRow("comma, extended precision") << Comma << arm << "0,1" << true << 0.1L;
        QTest::newRow("comma, point refused") << Comma << arm << "0.5" << false << 0.0L;
        QTest::newRow("comma, grouping") << Comma << arm << "1.000,5" << false << 0.0L;
    }

    void conversions()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(long double, value);

        MakeWindow(locale);
        Field(control)->setText(text);
        // Reset is the command that converts the fields.
        form->Button1Click();

        // The control decides which entry is checked and which message is expected.
        const bool count = control == QStringLiteral("EditPocet");
        if (accepted) {
            QCOMPARE(reports.size(), 0u);
            // N is compared with the long double value, 22 == 22.0L.
            QVERIFY(count ? WindowRow().N == value : WindowRow().ArmLength == value);
        } else {
            QCOMPARE(reports.size(), 1u);
            const QString expected = count ? QStringLiteral("N: '%1' is not a valid integer value").arg(text)
                                           : QStringLiteral("Length of arm: '%1' is not a valid floating point value")
                                                 .arg(text);
            QCOMPARE(reports[0].message, expected);
            // An empty Phi shows that the refused Reset built no chain.
            QVERIFY(WindowRow().Phi.empty());
        }
    }

    void firstFailingFieldIsReported()
    {
        // Both fields are bad under the point locale, but only one report comes: the moment of
        // inertia, named first in the message.
        Field("EditMoment")->setText("0,004875");
        Field("EditMass")->setText("heavy");
        form->Button1Click();
        QCOMPARE(reports.size(), 1u);
        QCOMPARE(reports[0].message,
                 QStringLiteral("Moment of inertia CM: '0,004875' is not a valid floating point value"));
    }

    // A Reset that fails, while the animation runs, changes nothing: not even
    // the fields converted before the one that fails.
    void failedResetChangesNothing_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");

        QTest::newRow("a field that does not convert")
            << "EditDt" << "fast" << "dt = 'fast' is not a valid floating point value";
        // The count converts but is refused for being below 2.
        QTest::newRow("too few pendulums") << "EditPocet" << "1" << "The number of pendulums must be at least 2, not 1";
        // A spacing of 0 makes the stiffness-over-spacing division fail.
        QTest::newRow("zero spacing") << "EditSpacing" << "0" << "Floating point division by zero";
    }

    void failedResetChangesNothing()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, message);

        form->Button2Click();
        // The Step moves the running row, so the snapshot holds a chain that has already advanced.
        form->Button3Click();
        const Snapshot before = Snapshot::Of(*form);

        // A sound arm length is entered as well. It must not reach the chain either.
        Field("EditDlzka")->setText("0.5");
        Field(control)->setText(text);
        form->Button1Click();

        QCOMPARE(reports.size(), 1u);
        QCOMPARE(reports[0].message, message);
        const Snapshot after = Snapshot::Of(*form);
        // Chain, picture and captions match the snapshot, and the animation still runs with
        // "Stop".
        QVERIFY(Identical(after.chain, before.chain));
        QVERIFY(after.picture == before.picture);
        QCOMPARE(after.captions, before.captions);
        QVERIFY(after.timerActive);
        QCOMPARE(after.startStopCaption, QStringLiteral("Stop"));
    }

    // Start/Stop and Step with no chain end where their Reset fails.
    void failedResetEndsTheCommand_data()
    {
        QTest::addColumn<Command>("command");

        QTest::newRow("Start/Stop") << Command::StartStop;
        QTest::newRow("Step") << Command::Step;
    }

    void failedResetEndsTheCommand()
    {
        QFETCH(Command, command);

        // A comma under the point locale makes the Reset inside the command fail.
        Field("EditDt")->setText("0,0001");
        Run(command);

        QCOMPARE(reports.size(), 1u);
        QCOMPARE(reports[0].message, QStringLiteral("dt = '0,0001' is not a valid floating point value"));
        // Nothing after the failed Reset ran: no chain, no timer, the initial caption and no
        // picture.
        QVERIFY(WindowRow().Phi.empty());
        QVERIFY(!form->Timer1->isActive());
        QCOMPARE(form->Button2->text(), QStringLiteral("Start/Stop"));
        QVERIFY(form->Image1->Picture().isNull());
    }

    // A time step so large that the first step fails: the running
    // animation stops before the report comes, which comes once; a Reset
    // with sound values recovers.
    void runawayTickStopsAndReportsOnce()
    {
        // 1e2000 converts as a long double, so Start succeeds and the failure comes only at the
        // first step of a tick.
        Field("EditDt")->setText("1e2000");
        form->Button2Click();
        QCOMPARE(reports.size(), 0u);
        QVERIFY(form->Timer1->isActive());

        // Waits for a real timeout of the timer to run that tick.
        QTRY_COMPARE(reports.size(), 1u);
        QCOMPARE(reports[0].message, QStringLiteral("Invalid floating point operation"));
        // Each report records the timer and caption as they stood when the report was made, which
        // shows the stop came first.
        QVERIFY(!reports[0].timerActive);
        QCOMPARE(reports[0].startStopCaption, QStringLiteral("Start"));
        QVERIFY(!form->Timer1->isActive());
        QCOMPARE(form->Button2->text(), QStringLiteral("Start"));

        Field("EditDt")->setText("0.0001");
        form->Button1Click();
        form->Button2Click();
        form->Timer1Timer();
        // Still one report: the recovery adds none.
        QCOMPARE(reports.size(), 1u);
        QCOMPARE(form->Button2->text(), QStringLiteral("Stop"));
        // 300 steps of 0.0001 give 0.03 s.
        QCOMPARE(form->LabelTime->text(), QStringLiteral("Time : 0.03 s"));
    }

    // A fault in the drawing of a Reset is reported; the chain is new, and
    // the next sound Reset clears the picture to white.
    void faultInTheDrawingOfAReset()
    {
        // A view scale of 1e30 converts, and the fault comes while the Reset draws the new row.
        Field("EditView")->setText("1e30");
        form->Button1Click();
        QCOMPARE(reports.size(), 1u);
        QCOMPARE(reports[0].message, QStringLiteral("Invalid floating point operation"));

        Field("EditView")->setText("300");
        form->Button1Click();
        QCOMPARE(reports.size(), 1u);
        // After the sound Reset the picture is white at this pixel.
        QCOMPARE(form->Image1->Picture().pixelColor(450, 50), QColor(Qt::white));
    }
};

QTEST_MAIN(TestCommands)
#include "test_commands.moc"
