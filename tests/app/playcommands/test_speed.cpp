#include "tests/app/mainwindow/desktopfixture.h"
#include "playcommands/playcommands.h"
#include "mainwindow/presets.h"
#include "tests/support/rowstate.h"
#include "setup/setup.h"
#include "play/speed.h"
#include "mainwindow/statusfields.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include <vector>

using namespace soliton;

// Simulation > Speed: how many steps a tick runs, and nothing else; the
// status bar shows it, and a setup keeps it.
class TestSpeed : public DesktopTest {
    Q_OBJECT

    QTemporaryDir dir;

    QString SpeedShown() const
    {
        return window->Status->Speed->text();
    }

    std::size_t CheckedSpeed() const
    {
        std::size_t checked = AnimationSpeeds.size();
        for (std::size_t i = 0; i < AnimationSpeeds.size(); ++i) {
            if (window->Actions.Speeds[i]->isChecked())
                checked = i;
        }
        return checked;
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

    // The five speeds in the menu, exclusive, 0.3 x checked at first; a
    // choice is the form's speed and shows in the status bar.
    void menuChoosesTheFormsSpeed()
    {
        MakeWindow(Point);
        QCOMPARE(window->Form->Speed(), DefaultSpeedIndex);
        QCOMPARE(CheckedSpeed(), DefaultSpeedIndex);
        QCOMPARE(SpeedShown(), QStringLiteral("Speed 0.3 ×"));
        QCOMPARE(window->Actions.SpeedMenu->actions().size(), 5);
        QCOMPARE(window->Actions.Speeds[0]->text(), QStringLiteral("0.&1 ×"));
        QCOMPARE(window->Actions.Speeds[4]->text(), QStringLiteral("&10 ×"));

        window->Actions.Speeds[4]->trigger();
        QCOMPARE(window->Form->Speed(), 4u);
        QCOMPARE(CheckedSpeed(), 4u);
        QCOMPARE(SpeedShown(), QStringLiteral("Speed 10 ×"));

        // Set on the form, as a setup file does: the menu follows.
        window->Form->SetSpeed(0);
        QCOMPARE(CheckedSpeed(), 0u);
        QCOMPARE(SpeedShown(), QStringLiteral("Speed 0.1 ×"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, window->Form->SetSpeed(5));
        QCOMPARE(window->Form->Speed(), 0u);
        QCOMPARE(CheckedSpeed(), 0u);
    }

    // The same 3 000 steps in ticks of 300, 1 000 and 3 000 (0.3 x, 1 x and
    // 3 x at the default time step), and in 30 ticks of 100 (0.1 x): the row
    // comes out the same bit for bit, with the drive (turning at 30 rad/s)
    // ended on the way and the front followed.
    void speedOnlyGroupsTheSteps()
    {
        const struct {
            std::size_t Speed;
            int Ticks;
            int StepsEach;
        } runs[] = {{1, 10, 300}, {2, 3, 1000}, {3, 1, 3000}, {0, 30, 100}};
        std::vector<MotionState> states;
        std::vector<std::int32_t> fronts;
        for (const auto& run : runs) {
            MakeWindow(Point);
            Field("EditAngular")->setText(QStringLiteral("30"));
            window->Actions.Reset->trigger();
            window->Actions.Speeds[run.Speed]->trigger();
            QList<int> advanced;
            connect(window->Form, &ChainForm::ChainAdvanced, this, [&advanced](int steps) { advanced << steps; });
            for (int tick = 0; tick < run.Ticks; ++tick)
                window->Form->Timer1Timer();
            QCOMPARE(advanced, QList<int>(run.Ticks, run.StepsEach));
            states.emplace_back(window->Form->Chain());
            fronts.push_back(window->Form->Chain().Front());
            QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        }
        QVERIFY(!states[0].Driving);
        QVERIFY(fronts[0] > 0);
        for (std::size_t i = 1; i < states.size(); ++i) {
            QVERIFY2(states[i] == states[0], qPrintable(QStringLiteral("speed %1").arg(runs[i].Speed)));
            QCOMPARE(fronts[i], fronts[0]);
        }
    }

    // A tick of a time step that would need more steps than an int holds is
    // refused: the animation stops and the message says why, the row as it was.
    void tickOfTooManyStepsIsRefused()
    {
        MakeWindow(Point);
        Field("EditDt")->setText(QStringLiteral("1e-12"));
        window->Actions.StartStop->trigger();
        window->Actions.Speeds[4]->trigger();
        const MotionState before(window->Form->Chain());
        window->Form->Timer1Timer();
        QVERIFY(!window->Form->Timer1->isActive());
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].contains(QStringLiteral("too many time steps")), qPrintable(reports[0]));
        QVERIFY(MotionState(window->Form->Chain()) == before);
    }

    // The status bar names the speed chosen, and says so once the rate of
    // simulated time the ticks reach falls clearly short of it.
    void statusSaysWhenTheMachineCannotKeepUp_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("shown");

        QTest::newRow("keeping up") << 4 << 9.7 << "Speed 10 ×";
        QTest::newRow("just within") << 4 << 7.6 << "Speed 10 ×";
        QTest::newRow("falling short") << 4 << 2.43 << "Speed 10 × (too fast for this machine)";
        QTest::newRow("slow at 0.3 x") << 1 << 0.2 << "Speed 0.3 × (too fast for this machine)";
        QTest::newRow("stopped") << 4 << 0.0 << "Speed 10 ×";
    }

    void statusSaysWhenTheMachineCannotKeepUp()
    {
        QFETCH(int, speed);
        QFETCH(double, rate);
        QFETCH(QString, shown);

        MakeWindow(Point);
        window->Form->SetSpeed(static_cast<std::size_t>(speed));
        emit window->Form->SimulationRate(rate);
        QCOMPARE(SpeedShown(), shown);
        emit window->Form->SimulationRate(0);
        QVERIFY(!SpeedShown().contains(QStringLiteral("too fast")));
    }

    // Saved with the setup and chosen again when it is opened; a file of
    // version 2, which has no speed, chooses 0.3 x; a preset keeps the speed.
    void speedTravelsWithTheSetup()
    {
        MakeWindow(Comma);
        window->Actions.Speeds[3]->trigger();
        chosenFile = dir.filePath(QStringLiteral("fast.json"));
        window->Actions.SaveSetup->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QFile saved(chosenFile);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        QVERIFY(text.contains("\"version\": 5"));
        QVERIFY(text.contains("\"speed\": \"3\""));

        QByteArray versionTwo = text;
        versionTwo.replace("\"version\": 5", "\"version\": 2");
        versionTwo.replace(",\n    \"starts\": []", "");
        versionTwo.replace(",\n    \"speed\": \"3\",\n    \"integrator\": \"classic\",\n    \"drive\": \"held\",\n    \"ends\": \"driven-free\"",
                           "");
        QVERIFY(!versionTwo.contains("integrator"));
        QVERIFY(!versionTwo.contains("speed"));
        QVERIFY(!versionTwo.contains("starts"));
        QFile old(dir.filePath(QStringLiteral("old.json")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(versionTwo);
        old.close();

        MakeWindow(Point);
        window->OpenSetupFile(dir.filePath(QStringLiteral("fast.json")));
        QCOMPARE(window->Form->Speed(), 3u);
        QCOMPARE(CheckedSpeed(), 3u);
        QCOMPARE(SpeedShown(), QStringLiteral("Speed 3 ×"));
        window->Actions.PresetsMenu->actions().first()->trigger();
        QCOMPARE(window->Form->Speed(), 3u);
        window->OpenSetupFile(old.fileName());
        QCOMPARE(window->Form->Speed(), DefaultSpeedIndex);
        QCOMPARE(CheckedSpeed(), DefaultSpeedIndex);
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
    }
};

QTEST_MAIN(TestSpeed)
#include "test_speed.moc"
