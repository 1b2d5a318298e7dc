#include "analysiswindow/analysiswindow.h"
#include "mainwindow/courserecorder.h"
#include "tests/app/mainwindow/desktopfixture.h"
#include "play/kinkinsert.h"
#include "analysis/kinktracker.h"
#include "text/numbertext.h"
#include "playcommands/kinkdialog.h"
#include "playcommands/playcommands.h"
#include "tests/support/rowstate.h"
#include "mainwindow/statusfields.h"
#include "tests/app/form/stepgate.h"
#include "form/stepping/stepworker.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

using namespace soliton;

namespace {

// A command given while the first step of a tick is under way.
enum class Edit { InsertKink, DriveAgain, InsertKinkThenReset };

// The crossings of the row's unwrapped profile through pi + 2 pi j.
std::vector<KinkCrossing> KinksOf(const Engine& engine)
{
    return FindKinks(MotionState(engine).Angles);
}

// What soliton-run writes to its standard output for args.
QByteArray RunnerOutput(const QStringList& args)
{
    QProcess runner;
    runner.start(QStringLiteral(SOLITON_RUN), args);
    if (!runner.waitForFinished(60000) || runner.exitStatus() != QProcess::NormalExit || runner.exitCode() != 0)
        qFatal("soliton-run %s failed: %s", qPrintable(args.join(' ')), runner.readAllStandardError().constData());
    return runner.readAllStandardOutput();
}

} // namespace

// Insert kink…, Insert antikink… and Drive again: what they do to the row,
// what they refuse, and that they wait for the step boundary.
class TestRowEdits : public DesktopTest {
    Q_OBJECT

    // What the kink dialog's stand-in answers, and what it was asked.
    std::optional<KinkTexts> answer;
    std::vector<std::pair<Twist, std::int32_t>> asked; // the kind and the row's count

    // What the form announced, in order.
    QStringList announced;

    // The first step of a tick, held while an action runs on the window's
    // thread (as the stepping tests hold it).
    StepGate stepGate;

    void Window(const QLocale& locale)
    {
        MakeWindow(locale);
        asked.clear();
        answer.reset();
        announced.clear();
        window->Play->AskKink = [this](Twist kind, const ChainParams& params) {
            asked.emplace_back(kind, params.Count);
            return answer;
        };
        connect(window->Form, &ChainForm::ChainAdvanced, this,
                [this](int steps) { announced << QStringLiteral("advanced %1").arg(steps); });
        connect(window->Form, &ChainForm::ChainReset, this, [this] { announced << QStringLiteral("reset"); });
        connect(window->Form, &ChainForm::ChainEdited, this, [this] { announced << QStringLiteral("edited"); });
    }

    void HoldFirstStep(std::function<void()> action)
    {
        stepGate.HoldFirstStep(*window->Form->Worker, *window->Form, std::move(action));
    }

    // An engine of the double precision the window runs its row in here,
    // built from the window's parameters, to redo what the window did.
    std::unique_ptr<Engine> Reference() const
    {
        std::unique_ptr<Engine> engine = MakeEngine(Precision::Double);
        engine->Init(window->Form->Chain().Params());
        return engine;
    }

private slots:
    void initTestCase()
    {
        PrepareApplication();
    }

    void cleanup()
    {
        stepGate.Release();
        window.reset();
    }

    // The kink or antikink read from the dialog's texts, with the locale's
    // separator, is added to the row as it stands exactly as InsertKink adds
    // it; time does not advance, the form announces an edit, and the
    // analysis window reads the edited row. On a long row the far tail of
    // the profile, below the smallest double, rounds as double arithmetic does.
    void insertAddsTheKinkAsInsertKinkDoes_data()
    {
        QTest::addColumn<int>("pendulums");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<Twist>("kind");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<long double>("x0");
        QTest::addColumn<long double>("v");

        QTest::newRow("kink, point") << 22 << Point << Twist::Kink << "0.5" << "0.75" << 0.5L << 0.75L;
        QTest::newRow("antikink, comma") << 22 << Comma << Twist::Antikink << "0,3" << "-1,5" << 0.3L << -1.5L;
        QTest::newRow("kink, long row") << 2500 << Point << Twist::Kink << "2" << "0" << 2.0L << 0.0L;
    }

    void insertAddsTheKinkAsInsertKinkDoes()
    {
        QFETCH(int, pendulums);
        QFETCH(QLocale, locale);
        QFETCH(Twist, kind);
        QFETCH(QString, position);
        QFETCH(QString, speed);
        QFETCH(long double, x0);
        QFETCH(long double, v);

        Window(locale);
        Field("EditPocet")->setText(QString::number(pendulums));
        window->Actions.PrecisionDouble->trigger();
        window->Actions.Reset->trigger();
        for (int i = 0; i < 3; ++i)
            window->Actions.Step->trigger();
        AnalysisWindow* analysis = ShowAnalysisWindow(window->Form);
        QCOMPARE(analysis->Tracker().Crossings().size(), 0u);
        announced.clear();

        answer = KinkTexts{position.toStdString(), speed.toStdString()};
        (kind == Twist::Kink ? window->Actions.InsertKink : window->Actions.InsertAntikink)->trigger();

        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QCOMPARE(asked.size(), 1u);
        QCOMPARE(asked[0].first, kind);
        QCOMPARE(asked[0].second, pendulums);
        QCOMPARE(announced, QStringList{"edited"});
        std::unique_ptr<Engine> reference = Reference();
        for (int i = 0; i < 3; ++i)
            reference->Step();
        soliton::InsertKink(*reference, {kind, x0, v});
        // The front shown is found for the edited row, not left where it was
        // (on the short rows the kink placed is the front).
        reference->FindFront();
        QVERIFY(pendulums != 22 || reference->Front() > 0);
        QVERIFY(RowState(window->Form->Chain()) == RowState(*reference));
        QCOMPARE(analysis->Tracker().Crossings().size(), 1u);
        QCOMPARE(analysis->Tracker().Crossings()[0].Charge, kind == Twist::Kink ? 1 : -1);
        QCOMPARE(window->Status->State->text(), QStringLiteral("Stopped"));
    }

    // A text that is not a number, a position off the row or a speed not
    // below c0 is one message; the row, its time and the announcements stay
    // as they were. Cancelling says nothing and changes nothing either.
    void refusedOrCancelledInsertChangesNothing_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("said");

        QTest::newRow("word") << "half" << "0" << false << "Position along the row: 'half'";
        QTest::newRow("point under a comma locale") << "0,5" << "0.5" << false << "Speed: '0.5'";
        QTest::newRow("off the row") << "1" << "0" << false << "not on the row, which runs from 0 to 0.987 m";
        QTest::newRow("at c0") << "0,5" << "-2,1" << false << "below the wave speed c0";
        QTest::newRow("cancelled") << "" << "" << true << "";
    }

    void refusedOrCancelledInsertChangesNothing()
    {
        QFETCH(QString, position);
        QFETCH(QString, speed);
        QFETCH(bool, cancel);
        QFETCH(QString, said);

        Window(Comma);
        window->Actions.Reset->trigger();
        window->Actions.Step->trigger();
        const MotionState before(window->Form->Chain());
        const QString time = window->Form->LabelTime->text();
        announced.clear();
        if (!cancel)
            answer = KinkTexts{position.toStdString(), speed.toStdString()};
        window->Actions.InsertKink->trigger();

        QCOMPARE(reports.size(), cancel ? 0 : 1);
        if (!cancel)
            QVERIFY2(reports[0].contains(said), qPrintable(reports[0]));
        QVERIFY(MotionState(window->Form->Chain()) == before);
        QCOMPARE(window->Form->LabelTime->text(), time);
        QVERIFY(announced.isEmpty());
    }

    // Without a row, Insert builds it from the fields first, as Start does,
    // and offers the limits of that row; fields that do not build one are
    // reported as Reset reports them, and nothing is asked.
    void insertBuildsTheRowFirst()
    {
        Window(Point);
        Field("EditPocet")->setText(QStringLiteral("1"));
        window->Actions.InsertAntikink->trigger();
        QCOMPARE(reports.size(), 1);
        QVERIFY(asked.empty());
        QCOMPARE(window->Form->Chain().Count(), 0);

        Field("EditPocet")->setText(QStringLiteral("40"));
        answer = KinkTexts{"1", "0"};
        window->Actions.InsertAntikink->trigger();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(asked.size(), 1u);
        QCOMPARE(asked[0].second, 40);
        QCOMPARE(announced, (QStringList{"reset", "edited"}));
        QCOMPARE(window->Form->Chain().Time(), 0.0L);
        const std::vector<KinkCrossing> kinks = KinksOf(window->Form->Chain());
        QCOMPARE(kinks.size(), 1u);
        QCOMPARE(kinks[0].Charge, -1);
    }

    // Given during the first step of a tick, an insert or Drive again waits
    // for that step to end: the tick ends there, its step is drawn and
    // announced, and then the edit is made, exactly as on a row stepped once
    // and then edited. A Reset given after the edit, before the step ends,
    // wins: the new row has no kink.
    void editWaitsForTheStepBoundary_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("insert kink") << Edit::InsertKink << QStringList{"advanced 1", "edited"};
        QTest::newRow("drive again") << Edit::DriveAgain << QStringList{"advanced 1", "edited"};
        QTest::newRow("insert, then reset") << Edit::InsertKinkThenReset << QStringList{"advanced 1", "reset"};
    }

    void editWaitsForTheStepBoundary()
    {
        QFETCH(Edit, edit);
        QFETCH(QStringList, expected);

        Window(Point);
        Field("EditAngular")->setText(QStringLiteral("30"));
        window->Actions.PrecisionDouble->trigger();
        window->Actions.Reset->trigger();
        window->Actions.Speeds[3]->trigger();
        window->Form->Timer1Timer();
        QVERIFY(!window->Form->Chain().Driving());
        announced.clear();
        answer = KinkTexts{"0.5", "1"};
        const MotionState before(window->Form->Chain());
        std::optional<MotionState> whileHeld;
        HoldFirstStep([&] {
            if (edit == Edit::DriveAgain)
                window->Actions.DriveAgain->trigger();
            else
                window->Actions.InsertKink->trigger();
            if (edit == Edit::InsertKinkThenReset)
                window->Actions.Reset->trigger();
            whileHeld.emplace(window->Form->Chain());
        });
        window->Form->Timer1Timer();

        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QVERIFY(whileHeld && *whileHeld == before);
        QCOMPARE(stepGate.StepsStarted(), 1);
        QVERIFY2(announced == expected, qPrintable(announced.join(", ")));
        std::unique_ptr<Engine> reference = Reference();
        if (edit != Edit::InsertKinkThenReset) {
            for (int i = 0; i < 3001; ++i)
                reference->Step();
            if (edit == Edit::DriveAgain)
                reference->DriveAgain();
            else
                soliton::InsertKink(*reference, {Twist::Kink, 0.5L, 1.0L});
        }
        QVERIFY(MotionState(window->Form->Chain()) == MotionState(*reference));
        QCOMPARE(window->Form->Chain().Driving(), edit != Edit::InsertKink);
    }

    // Drive again is unavailable while the check box or the row shown is in
    // max-angle mode, and its tooltip and status tip then say why; the
    // Simulation menu shows tooltips.
    void driveAgainFollowsTheMode()
    {
        Window(Point);
        QAction* driveAgain = window->Actions.DriveAgain;
        QVERIFY(window->Actions.SimulationMenu->toolTipsVisible());
        QVERIFY(driveAgain->isEnabled());
        QVERIFY(driveAgain->toolTip().contains(QStringLiteral("another kink")));

        window->Form->CheckBox1->setChecked(true);
        QVERIFY(!driveAgain->isEnabled());
        QCOMPARE(driveAgain->toolTip(), PlayCommands::DriveAgainRefusal());
        QCOMPARE(driveAgain->statusTip(), PlayCommands::DriveAgainRefusal());
        QVERIFY(PlayCommands::DriveAgainRefusal().contains(QStringLiteral("max-angle mode")));

        window->Actions.Reset->trigger();
        window->Form->CheckBox1->setChecked(false);
        QVERIFY2(!driveAgain->isEnabled(), "the row shown is still in max-angle mode");
        QCOMPARE(driveAgain->toolTip(), PlayCommands::DriveAgainRefusal());

        // Given anyway, the row's engine refuses it and nothing changes.
        const MotionState before(window->Form->Chain());
        window->Play->DriveAgain();
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].contains(QStringLiteral("max-angle")), qPrintable(reports[0]));
        QVERIFY(MotionState(window->Form->Chain()) == before);

        window->Actions.Reset->trigger();
        QVERIFY(driveAgain->isEnabled());
        QVERIFY(driveAgain->toolTip().contains(QStringLiteral("another kink")));
    }

    // Driven again once the first kink is on its way, the first pendulum
    // launches a second kink behind it: the net charge, in the row and in
    // the analysis window's tracker, goes from 1 to 2, the second kink near
    // the start of the row and well behind the first.
    void driveAgainLaunchesASecondKink()
    {
        Window(Point);
        Field("EditPocet")->setText(QStringLiteral("100"));
        Field("EditAngular")->setText(QStringLiteral("10"));
        window->Actions.Speeds[4]->trigger();
        window->Actions.Reset->trigger();
        AnalysisWindow* analysis = ShowAnalysisWindow(window->Form);
        window->Form->Timer1Timer();
        QVERIFY(!window->Form->Chain().Driving());
        QCOMPARE(NetCharge(KinksOf(window->Form->Chain())), 1);

        window->Actions.DriveAgain->trigger();
        QVERIFY(window->Form->Chain().Driving());
        window->Form->Timer1Timer();
        QVERIFY(!window->Form->Chain().Driving());
        QVERIFY(std::abs(window->Form->Chain().Time() - 2) < 1e-9L);
        const std::vector<KinkCrossing> kinks = KinksOf(window->Form->Chain());
        QCOMPARE(kinks.size(), 2u);
        QCOMPARE(kinks[0].Charge, 1);
        QCOMPARE(kinks[1].Charge, 1);
        QVERIFY2(kinks[0].Position < 20 && kinks[1].Position > kinks[0].Position + 15,
                 qPrintable(QStringLiteral("kinks at %1 and %2 spacings").arg(kinks[0].Position).arg(kinks[1].Position)));
        QCOMPARE(analysis->Tracker().Reading().NetCharge, 2);
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
    }

    // A kink and an antikink placed right after the Reset are in the course's
    // first row, and the course of ticks that follows is what soliton-run
    // writes with --kink and --antikink, byte for byte.
    // A refused text is shown in the dialog, which stays open with what was
    // typed; corrected, it gives the texts.
    void dialogKeepsARefusedTextForCorrection()
    {
        Window(QLocale::c());
        window->Actions.Reset->trigger();
        QString shownRefusal;
        bool stayedOpen = false;
        QTimer::singleShot(0, this, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            auto* position = dialog->findChild<QLineEdit*>(QStringLiteral("PositionField"));
            auto* speed = dialog->findChild<QLineEdit*>(QStringLiteral("SpeedField"));
            position->setText(QStringLiteral("5"));
            speed->setText(QStringLiteral("0.25"));
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            stayedOpen = dialog->isVisible();
            shownRefusal = dialog->findChild<QLabel*>(QStringLiteral("RefusalLabel"))->text();
            QCOMPARE(speed->text(), QStringLiteral("0.25"));
            position->setText(QStringLiteral("0.5"));
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        const std::optional<KinkTexts> texts =
            AskKinkWithDialog(window->Form, Twist::Kink, window->Form->Chain().Params());
        QVERIFY(stayedOpen);
        QVERIFY2(shownRefusal.contains(QStringLiteral("not on the row")), qPrintable(shownRefusal));
        QVERIFY(texts);
        QCOMPARE(texts->Position, std::string("0.5"));
        QCOMPARE(texts->Speed, std::string("0.25"));
    }

    void courseAfterInsertsEqualsTheRunner()
    {
        Window(QLocale::c());
        window->Actions.Reset->trigger();
        answer = KinkTexts{"0.3", "0.5"};
        window->Actions.InsertKink->trigger();
        answer = KinkTexts{"0.7", "-0.5"};
        window->Actions.InsertAntikink->trigger();
        for (int i = 0; i < 5; ++i)
            window->Form->Timer1Timer();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QCOMPARE(window->Course->Rows(), 6u);
        const QByteArray expected = RunnerOutput({"--kink", "0.3:0.5", "--antikink", "0.7:-0.5", "--ticks", "5"});
        QCOMPARE(QByteArray::fromStdString(window->Course->Csv()), expected);
    }
};

QTEST_MAIN(TestRowEdits)
#include "test_rowedits.moc"
