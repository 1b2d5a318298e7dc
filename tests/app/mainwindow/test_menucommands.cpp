#include "tests/app/form/windowrow.h"
#include "tests/app/mainwindow/desktopfixture.h"
#include "text/parameters.h"
#include "mainwindow/presets.h"
#include "picture/rowpixels.h"
#include "model/energy.h"
#include "tests/app/form/windowsnapshot.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <cmath>

using namespace soliton;

namespace {

enum class Command { Reset, StartStop, Step };
enum class Trigger { Menu, Shortcut, ShortcutInField };

} // namespace

class TestMenuCommands : public DesktopTest {
    Q_OBJECT

    QAction* ActionOf(Command command) const
    {
        switch (command) {
        case Command::Reset:
            return window->Actions.Reset;
        case Command::StartStop:
            return window->Actions.StartStop;
        case Command::Step:
            return window->Actions.Step;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        PrepareApplication();
    }

    void cleanup()
    {
        window.reset();
    }

    // The Simulation commands do what their buttons do, from the menu and
    // from their shortcuts, also while a field has the focus, under a point
    // and a comma locale; a shortcut in a field leaves its text as it was.
    void simulationCommands_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<QLocale>("locale");

        const std::pair<Command, const char*> commands[] = {
            {Command::Reset, "Reset"}, {Command::StartStop, "Start/Stop"}, {Command::Step, "Step"}};
        const std::pair<Trigger, const char*> triggers[] = {
            {Trigger::Menu, "menu"}, {Trigger::Shortcut, "shortcut"}, {Trigger::ShortcutInField, "shortcut in field"}};
        const std::pair<QLocale, const char*> locales[] = {{QLocale::c(), "C"}, {Comma, "comma"}};
        for (const auto& [command, commandName] : commands)
            for (const auto& [trigger, triggerName] : triggers)
                for (const auto& [locale, localeName] : locales)
                    QTest::addRow("%s, %s, %s", commandName, triggerName, localeName) << command << trigger << locale;
    }

    void simulationCommands()
    {
        QFETCH(Command, command);
        QFETCH(Trigger, trigger);
        QFETCH(QLocale, locale);

        MakeWindow(locale);
        ShowActive();
        ChainForm* form = window->Form;
        // A chain of 5 pendulums, typed with the locale's separator, that a
        // Reset must read from the fields.
        Field("EditPocet")->setText(QStringLiteral("5"));
        Field("EditDlzka")->setText(locale == Comma ? QStringLiteral("0,25") : QStringLiteral("0.25"));
        QAction* action = ActionOf(command);
        QVERIFY(!action->shortcut().isEmpty());

        switch (trigger) {
        case Trigger::Menu:
            action->trigger();
            break;
        case Trigger::Shortcut:
            QTest::keySequence(window.get(), action->shortcut());
            break;
        case Trigger::ShortcutInField:
            Field("EditDlzka")->setFocus();
            QTest::keySequence(Field("EditDlzka"), action->shortcut());
            QCOMPARE(Field("EditDlzka")->text(), locale == Comma ? QStringLiteral("0,25") : QStringLiteral("0.25"));
            break;
        }

        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QCOMPARE(WindowRow().N, 5);
        QCOMPARE(WindowRow().ArmLength, 0.25L);
        QCOMPARE(form->Timer1->isActive(), command == Command::StartStop);
        QCOMPARE(WindowRow().Time == 0, command != Command::Step);

        // Once more: Start/Stop stops, Step steps again, Reset starts afresh.
        const long double timeBefore = WindowRow().Time;
        action->trigger();
        QVERIFY(!form->Timer1->isActive());
        QCOMPARE(WindowRow().Time > timeBefore, command == Command::Step);
    }

    // The Presets menu lists the four setups by name; each fills the fields
    // with the locale's separator and the check box, and resets from them.
    void presets_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("changedField");
        QTest::addColumn<QString>("changedText");
        QTest::addColumn<bool>("maxAngle");
        QTest::addColumn<int>("count");

        QTest::newRow("kink, comma") << 0 << Comma << "Kink (the starting setup)" << "EditDlzka" << "0,34" << false << 22;
        QTest::newRow("pulse, C") << 1 << QLocale::c() << "Pulse from a quarter turn (max-angle mode)" << "EditAngle"
                                  << "1.57" << true << 22;
        QTest::newRow("pulse, comma") << 1 << Comma << "Pulse from a quarter turn (max-angle mode)" << "EditAngle"
                                      << "1,57" << true << 22;
        QTest::newRow("friction, comma") << 2 << Comma << "Kink stopped by axle friction" << "EditF" << "0,05" << false
                                         << 40;
        QTest::newRow("long row, C") << 3 << QLocale::c() << "Long row of 300 pendulums" << "EditView" << "60" << false
                                     << 300;
    }

    void presets()
    {
        QFETCH(int, index);
        QFETCH(QLocale, locale);
        QFETCH(QString, name);
        QFETCH(QString, changedField);
        QFETCH(QString, changedText);
        QFETCH(bool, maxAngle);
        QFETCH(int, count);

        MakeWindow(locale);
        // What the preset must replace: other texts and the opposite check.
        Field(changedField.toLatin1().constData())->setText(QStringLiteral("1"));
        window->Form->CheckBox1->setChecked(!maxAngle);
        window->Actions.StartStop->trigger();
        window->Form->Timer1Timer();

        const QList<QAction*> actions = window->Actions.PresetsMenu->actions();
        QCOMPARE(actions.size(), 4);
        QAction* action = actions[index];
        QCOMPARE(action->iconText(), name);
        action->trigger();

        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QCOMPARE(Field(changedField.toLatin1().constData())->text(), changedText);
        QCOMPARE(window->Form->CheckBox1->isChecked(), maxAngle);
        QCOMPARE(WindowRow().N, count);
        QCOMPARE(WindowRow().UseMaxAngle, maxAngle);
        QCOMPARE(WindowRow().Time, 0.0L);

        // The chain is the one typing the texts and pressing Reset builds.
        const Soliton fromPreset = WindowRow();
        window->Form->Button1Click();
        QVERIFY(Identical(WindowRow(), fromPreset));
    }

    // The friction preset really stops its kink part-way down the row: after
    // 11 s the front stands still short of the last pendulum and the row has
    // all but no kinetic energy left.
    void frictionPresetStopsTheKink()
    {
        MakeWindow(QLocale::c());
        ApplyPreset(*window->Form, Presets()[2]);
        for (int tick = 0; tick < 367; ++tick)
            window->Form->Timer1Timer();
        const std::int32_t front = WindowChain().RowFront();
        QVERIFY(front > 5 && front < WindowRow().N - 5);
        QVERIFY(KineticEnergy() < 1e-9L);
        for (int tick = 0; tick < 10; ++tick)
            window->Form->Timer1Timer();
        QCOMPARE(WindowChain().RowFront(), front);
        QVERIFY(KineticEnergy() < 1e-9L);
    }

    // The long row fits the image: its last pendulum and its disk lie inside
    // the 900 pixels.
    // Step one tick runs the steps of one tick at the speed chosen, as the
    // timer does (a Step is one integration step); it builds the row first if
    // there is none, and does nothing while the animation runs.
    void stepOneTick()
    {
        MakeWindow(Point);
        ShowActive();
        Field("EditPocet")->setText(QStringLiteral("5"));
        QSignalSpy advanced(window->Form, &ChainForm::ChainAdvanced);
        QCOMPARE(window->Actions.StepTick->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F6));
        QTest::keySequence(window.get(), window->Actions.StepTick->shortcut());
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QCOMPARE(WindowRow().N, 5);
        QCOMPARE(advanced.size(), 1);
        QCOMPARE(advanced[0][0].toInt(), 300);
        QVERIFY(std::fabs(WindowRow().Time - 300 * WindowRow().Dt) < WindowRow().Dt / 2);

        window->Form->SetSpeed(4);
        window->Actions.StepTick->trigger();
        QCOMPARE(advanced.size(), 2);
        QCOMPARE(advanced[1][0].toInt(), StepsPerTick(AnimationSpeeds[4].Factor, TickInterval, WindowRow().Dt));

        window->Actions.StartStop->trigger();
        QVERIFY(!window->Actions.StepTick->isEnabled());
        const long double running = WindowRow().Time;
        window->Actions.StepTick->trigger();
        QCOMPARE(WindowRow().Time, running);
        window->Actions.StartStop->trigger();
        QVERIFY(window->Actions.StepTick->isEnabled());
    }

    void longRowFitsTheImage()
    {
        MakeWindow(QLocale::c());
        ApplyPreset(*window->Form, Presets()[3]);
        QVERIFY(WindowRow().N >= 200);
        QVERIFY(PendulumX(window->Form->Chain().Params(), WindowRow().N - 1) + 5 < window->Form->Image1->width());
        QVERIFY(PendulumX(window->Form->Chain().Params(), WindowRow().N - 1) > window->Form->Image1->width() * 3 / 4);
    }
};

QTEST_MAIN(TestMenuCommands)
#include "test_menucommands.moc"
