#include "tests/app/form/windowrow.h"
#include "form/drawchain.h"
#include "form/imageview.h"
#include "tests/app/form/recordingwindow.h"
#include "tests/app/form/stepgate.h"
#include "form/stepping/stepworker.h"
#include "form/chainform.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <utility>

using namespace soliton;

namespace {

// A command given while the first step of a tick is under way.
enum class Command { Stop, Reset, Step };

} // namespace

// The steps of ticks and Steps run on the window's worker thread while the
// window keeps answering; commands given meanwhile take effect at the next
// step boundary.
class TestStepping : public RecordingWindowTest {
    Q_OBJECT

    StepGate stepGate;
    // What the window announced, in order.
    QStringList announced;

    void HoldFirstStep(std::function<void()> action)
    {
        stepGate.HoldFirstStep(*form->Worker, *form, std::move(action));
    }

    // A running row of the given number of pendulums, its time step typed,
    // fitted to the view (which draws a long row quicker than the typed scale).
    void RunningRow(const char* count, const char* dt)
    {
        MakeWindow(Point);
        form->FitRow();
        Field("EditPocet")->setText(count);
        Field("EditDt")->setText(dt);
        form->Button2Click();
        QVERIFY(form->Timer1->isActive());
        announced.clear();
        connect(form.get(), &ChainForm::ChainAdvanced, this,
                [this](int steps) { announced << QStringLiteral("advanced %1").arg(steps); });
        connect(form.get(), &ChainForm::ChainReset, this, [this] { announced << QStringLiteral("reset"); });
    }

private slots:
    void cleanup()
    {
        stepGate.Release();
        stepGate.KeepHeld = false;
        form.reset();
    }

    // On a row of a million pendulums, where one step takes about a second,
    // a Stop, a Reset or a Step given during the first step of a tick leaves
    // the row untouched until that step ends, and takes effect there: the
    // tick ends after one step, which is drawn and announced, and the Reset
    // or the Step follows.
    void commandTakesEffectAtTheStepBoundary_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("count");
        QTest::addColumn<long double>("time");
        QTest::addColumn<bool>("running");

        QTest::newRow("stop") << Command::Stop << QStringList{"advanced 1"} << 1000000 << 0.2L << false;
        QTest::newRow("reset") << Command::Reset << QStringList{"advanced 1", "reset"} << 22 << 0.0L << true;
        QTest::newRow("step") << Command::Step << QStringList{"advanced 1", "advanced 1"} << 1000000 << 0.4L << true;
    }

    void commandTakesEffectAtTheStepBoundary()
    {
        QFETCH(Command, command);
        QFETCH(QStringList, expected);
        QFETCH(int, count);
        QFETCH(long double, time);
        QFETCH(bool, running);

        RunningRow("1000000", "0.2");
        int countWhileHeld = 0;
        long double timeWhileHeld = -1;
        HoldFirstStep([&] {
            switch (command) {
            case Command::Stop:
                form->Button2Click();
                QCOMPARE(form->Button2->text(), QStringLiteral("Start"));
                break;
            case Command::Reset:
                Field("EditPocet")->setText("22");
                form->Button1Click();
                break;
            case Command::Step:
                form->Button3Click();
                break;
            }
            countWhileHeld = WindowRow().N;
            timeWhileHeld = WindowRow().Time;
        });
        form->Timer1Timer();

        QCOMPARE(countWhileHeld, 1000000);
        QCOMPARE(timeWhileHeld, 0.0L);
        QCOMPARE(announced, expected);
        QCOMPARE(WindowRow().N, count);
        QCOMPARE(WindowRow().Time, time);
        QCOMPARE(form->Timer1->isActive(), running);
        QCOMPARE(stepGate.StepsStarted(), command == Command::Step ? 2 : 1);
        QVERIFY(reports.empty());
    }

    // After a Stop the picture and the readouts show the row as it stands
    // after its last completed step: the time of one step, and the very
    // picture a new drawing of the row gives, which differs from the one
    // before the tick (the driven pendulum has turned by 0.2 rad).
    void pictureAfterAStopIsOfACompletedStep()
    {
        RunningRow("1000000", "0.2");
        const QImage before = form->Image1->Picture().copy();
        HoldFirstStep([this] { form->Button2Click(); });
        form->Timer1Timer();

        QCOMPARE(form->LabelTime->text(), QStringLiteral("Time : 0.2 s"));
        const QImage shown = form->Image1->Picture().copy();
        QVERIFY(shown != before);
        DrawChain(*form);
        QCOMPARE(form->Image1->Picture(), shown);
    }

    // Closing the window during a tick ends the wait at once, before the
    // step under way has ended: nothing more is drawn or announced, and the
    // worker starts no further step. Destroying the window then waits only
    // for the step under way.
    void closeAbandonsTheTick()
    {
        RunningRow("1000000", "0.2");
        form->show();
        stepGate.KeepHeld = true;
        HoldFirstStep([this] { form->close(); });
        form->Timer1Timer();

        QVERIFY(form->Worker->Busy());
        QVERIFY(announced.isEmpty());
        QCOMPARE(form->LabelTime->text(), QStringLiteral("Time : 0 s"));
        stepGate.Release();
        form.reset();
        QCOMPARE(stepGate.StepsStarted(), 1);
    }

    // While a tick outlasts the timer's interval the image shows a busy
    // cursor, a field takes what is typed at once, and a tick that falls due
    // is skipped; afterwards the cursor is back to normal.
    void windowAnswersDuringALongTick()
    {
        RunningRow("22", "0.0001");
        QSignalSpy rates(form.get(), &ChainForm::SimulationRate);
        HoldFirstStep([this] {
            QTRY_COMPARE(form->Image1->cursor().shape(), Qt::BusyCursor);
            QTest::keyClicks(Field("EditView"), "0");
            QCOMPARE(Field("EditView")->text(), QStringLiteral("3000"));
            form->Timer1Timer();
            QCOMPARE(WindowRow().Time, 0.0L);
        });
        form->Timer1Timer();

        QCOMPARE(announced, QStringList{"advanced 300"});
        QCOMPARE(stepGate.StepsStarted(), 300);
        QCOMPARE(form->Image1->cursor().shape(), Qt::ArrowCursor);
        // The first tick after the start announces how fast the row ran:
        // 0.03 s simulated in the time it took, well over 0.1 s.
        QCOMPARE(rates.size(), 1);
        const double rate = rates[0][0].toDouble();
        QVERIFY2(rate > 0 && rate < 0.3, qPrintable(QString::number(rate)));
        form->Button2Click();
        QCOMPARE(rates.size(), 2);
        QCOMPARE(rates[1][0].toDouble(), 0.0);
    }
};

QTEST_MAIN(TestStepping)
#include "test_stepping.moc"
