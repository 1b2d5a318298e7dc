#include "tests/app/mainwindow/desktopfixture.h"
#include "model/engine.h"
#include "mainwindow/statusfields.h"

#include <QAction>
#include <QLabel>

#include <cmath>
#include <memory>

using namespace soliton;

namespace {

enum class FirstCommand { Reset, StartStop, Step };

} // namespace

// Simulation > Precision: the engine chosen runs the rows that the Resets after
// the choice build, and the status bar names the engine of the row shown.
class TestPrecision : public DesktopTest {
    Q_OBJECT

    Engine& Chain() const
    {
        return window->Form->Chain();
    }

    QString Shown() const
    {
        return window->Status->PrecisionLabel->text();
    }

private slots:
    void initTestCase()
    {
        PrepareApplication();
    }

    void init()
    {
        MakeWindow(Point);
    }

    void cleanup()
    {
        window.reset();
    }

    // The row shown keeps its engine and its state until the next Reset, which
    // builds the row in the engine chosen; the entries are exclusive.
    void choiceTakesEffectAtTheNextReset()
    {
        QVERIFY(window->Actions.PrecisionExtended->isChecked());
        QVERIFY(!window->Actions.PrecisionDouble->isChecked());
        QCOMPARE(Shown(), QStringLiteral("Extended"));
        window->Actions.Reset->trigger();
        window->Actions.Step->trigger();
        const long double time = Chain().Time();

        window->Actions.PrecisionDouble->trigger();
        QVERIFY(window->Actions.PrecisionDouble->isChecked());
        QVERIFY(!window->Actions.PrecisionExtended->isChecked());
        QCOMPARE(window->Form->ChosenPrecision(), Precision::Double);
        QCOMPARE(Chain().Precision(), Precision::Extended);
        QCOMPARE(Chain().Time(), time);
        QCOMPARE(Shown(), QStringLiteral("Extended"));
        window->Actions.Step->trigger();
        QCOMPARE(Chain().Precision(), Precision::Extended);
        QCOMPARE(Shown(), QStringLiteral("Extended"));

        window->Actions.Reset->trigger();
        QCOMPARE(Chain().Precision(), Precision::Double);
        QCOMPARE(Chain().Count(), 22);
        QCOMPARE(Chain().Time(), 0.0L);
        QCOMPARE(Shown(), QStringLiteral("Double"));

        window->Actions.PrecisionExtended->trigger();
        QCOMPARE(Chain().Precision(), Precision::Double);
        QCOMPARE(Shown(), QStringLiteral("Double"));
        window->Actions.Reset->trigger();
        QCOMPARE(Chain().Precision(), Precision::Extended);
        QCOMPARE(Shown(), QStringLiteral("Extended"));
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
    }

    // With no row yet, the choice applies to the first row, whichever command
    // builds it.
    void choiceBeforeTheFirstRow_data()
    {
        QTest::addColumn<FirstCommand>("command");
        QTest::newRow("Reset") << FirstCommand::Reset;
        QTest::newRow("Start/Stop") << FirstCommand::StartStop;
        QTest::newRow("Step") << FirstCommand::Step;
    }

    void choiceBeforeTheFirstRow()
    {
        QFETCH(FirstCommand, command);
        window->Actions.PrecisionDouble->trigger();
        QCOMPARE(Chain().Count(), 0);
        switch (command) {
        case FirstCommand::Reset:
            window->Actions.Reset->trigger();
            break;
        case FirstCommand::StartStop:
            window->Actions.StartStop->trigger();
            window->Actions.StartStop->trigger();
            break;
        case FirstCommand::Step:
            window->Actions.Step->trigger();
            break;
        }
        QCOMPARE(Chain().Precision(), Precision::Double);
        QCOMPARE(Chain().Count(), 22);
        QCOMPARE(Shown(), QStringLiteral("Double"));
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
    }

    // A row the chosen engine refuses is reported, and the row shown, its
    // engine and the status stay; the choice stays for the next Reset.
    void refusedRowChangesNothing()
    {
        window->Actions.Reset->trigger();
        window->Actions.Step->trigger();
        const long double time = Chain().Time();
        window->Actions.PrecisionDouble->trigger();
        Field("EditDlzka")->setText(QStringLiteral("1e400"));
        window->Actions.Reset->trigger();
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].contains(QStringLiteral("1e+400")) || reports[0].contains(QStringLiteral("1e400")),
                 qPrintable(reports[0]));
        QCOMPARE(Chain().Precision(), Precision::Extended);
        QCOMPARE(Chain().Time(), time);
        QCOMPARE(Shown(), QStringLiteral("Extended"));
        QVERIFY(window->Actions.PrecisionDouble->isChecked());
    }

    // The window's ticks advance the double row for 10 s: its angles follow the
    // extended engine's to far within a pixel without matching in every bit,
    // and the front the window finds after each tick is the same pendulum.
    void doubleTicksFollowTheExtendedRow()
    {
        window->Actions.PrecisionDouble->trigger();
        window->Actions.Reset->trigger();
        QCOMPARE(Chain().Precision(), Precision::Double);
        // The window's row is the double engine's own, so the extended one
        // here has the process's extended chain to itself.
        const std::unique_ptr<Engine> reference = MakeEngine(Precision::Extended);
        reference->Init(Chain().Params());

        bool differs = false;
        for (int tick = 0; tick < 334; ++tick) {
            window->Form->Timer1Timer();
            for (int step = 0; step < 300; ++step) {
                reference->Step();
                if (!reference->Driving())
                    reference->FindFront();
            }
            reference->FindFront();
            QCOMPARE(Chain().Front(), reference->Front());
            QCOMPARE(Chain().Driving(), reference->Driving());
            for (std::int32_t i = 0; i < Chain().Count(); ++i) {
                const long double difference = std::fabs(Chain().Angle(i) - reference->Angle(i));
                QVERIFY2(difference < 1e-9L, qPrintable(QStringLiteral("tick %1, pendulum %2").arg(tick).arg(i)));
                differs = differs || difference != 0;
            }
        }
        QVERIFY(differs);
        QVERIFY(Chain().Front() > 0);
        QVERIFY(std::fabs(Chain().Time() - reference->Time()) < 1e-9L);
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
    }
};

QTEST_MAIN(TestPrecision)
#include "test_precision.moc"
