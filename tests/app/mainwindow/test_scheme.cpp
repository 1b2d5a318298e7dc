#include "tests/app/mainwindow/desktopfixture.h"
#include "mainwindow/statusfields.h"
#include "model/engine.h"
#include "model/scheme.h"

#include <QAction>
#include <QLabel>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace soliton;

// Simulation > Integrator and Simulation > Drive: the scheme chosen steps the
// rows the Resets after the choice build, a scheme the row cannot take is
// refused at Reset with the model's reason, and the status bar names a scheme
// other than the reference.
class TestScheme : public DesktopTest {
    Q_OBJECT

    Engine& Chain() const
    {
        return window->Form->Chain();
    }

    QString Shown() const
    {
        return window->Status->SchemeLabel->text();
    }

    void Choose(const Scheme& scheme) const
    {
        switch (scheme.Method) {
        case Integrator::Classic:
            window->Actions.IntegratorClassic->trigger();
            break;
        case Integrator::Rkn4:
            window->Actions.IntegratorRkn4->trigger();
            break;
        case Integrator::Symplectic:
            window->Actions.IntegratorSymplectic->trigger();
            break;
        }
        (scheme.DriveMode == Drive::Exact ? window->Actions.DriveExact : window->Actions.DriveHeld)->trigger();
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

    // The row shown keeps its scheme until the next Reset, which builds the row
    // with the scheme chosen: its steps are the model's steps in that scheme,
    // bit for bit, in either engine.
    void choiceTakesEffectAtTheNextReset_data()
    {
        QTest::addColumn<Scheme>("scheme");
        QTest::addColumn<Precision>("precision");
        QTest::addColumn<QString>("status");
        QTest::newRow("classic, held") << Scheme{} << Precision::Extended << QString();
        QTest::newRow("classic, exact") << Scheme{Integrator::Classic, Drive::Exact} << Precision::Extended
                                        << QStringLiteral("Exact drive");
        QTest::newRow("rkn4, held") << Scheme{Integrator::Rkn4, Drive::Held} << Precision::Extended
                                    << QStringLiteral("RKN4");
        QTest::newRow("rkn4, exact") << Scheme{Integrator::Rkn4, Drive::Exact} << Precision::Extended
                                     << QStringLiteral("RKN4, exact drive");
        QTest::newRow("symplectic, exact") << Scheme{Integrator::Symplectic, Drive::Exact} << Precision::Extended
                                           << QStringLiteral("Symplectic, exact drive");
        QTest::newRow("double, rkn4, exact") << Scheme{Integrator::Rkn4, Drive::Exact} << Precision::Double
                                             << QStringLiteral("RKN4, exact drive");
    }

    void choiceTakesEffectAtTheNextReset()
    {
        QFETCH(Scheme, scheme);
        QFETCH(Precision, precision);
        QFETCH(QString, status);
        QVERIFY(window->Actions.IntegratorClassic->isChecked());
        QVERIFY(window->Actions.DriveHeld->isChecked());
        QCOMPARE(Shown(), QString());
        window->ChoosePrecision(precision);
        window->Actions.Reset->trigger();
        window->Actions.Step->trigger();
        const long double time = Chain().Time();

        Choose(scheme);
        QCOMPARE(window->Form->ChosenScheme(), scheme);
        QCOMPARE(Chain().CurrentScheme(), Scheme{});
        QCOMPARE(Chain().Time(), time);
        QCOMPARE(Shown(), QString());

        window->Actions.Reset->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QCOMPARE(Chain().CurrentScheme(), scheme);
        QCOMPARE(Chain().Precision(), precision);
        QCOMPARE(Shown(), status);

        const int steps = 3;
        for (int step = 0; step < steps; ++step)
            window->Actions.Step->trigger();
        const ChainParams params = Chain().Params();
        std::vector<long double> angles, velocities;
        for (std::int32_t i = 0; i < Chain().Count(); ++i) {
            angles.push_back(Chain().Angle(i));
            velocities.push_back(Chain().AngularVelocity(i));
        }

        // Back to the reference: the row keeps its scheme until Reset.
        Choose(Scheme{});
        QCOMPARE(Chain().CurrentScheme(), scheme);
        window->Actions.Reset->trigger();
        QCOMPARE(Chain().CurrentScheme(), Scheme{});
        QCOMPARE(Shown(), QString());
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));

        // The window's engine gone, the process's extended chain is free for
        // the model's own row.
        window.reset();
        const std::unique_ptr<Engine> reference = MakeEngine(precision);
        reference->SetScheme(scheme);
        reference->Init(params);
        for (int step = 0; step < steps; ++step)
            reference->Step();
        QCOMPARE(angles.size(), std::size_t(reference->Count()));
        for (std::int32_t i = 0; i < reference->Count(); ++i) {
            QCOMPARE(angles[std::size_t(i)], reference->Angle(i));
            QCOMPARE(velocities[std::size_t(i)], reference->AngularVelocity(i));
        }
    }

    // A scheme the row typed cannot take is reported at Reset with the
    // model's reason; the row shown, its scheme and the status stay, and so
    // does the choice, for a Reset once the row or the choice is mended.
    void refusedSchemeChangesNothing_data()
    {
        QTest::addColumn<Scheme>("scheme");
        QTest::addColumn<QString>("friction");
        QTest::newRow("symplectic with held") << Scheme{Integrator::Symplectic, Drive::Held} << QStringLiteral("0");
        QTest::newRow("symplectic with friction")
            << Scheme{Integrator::Symplectic, Drive::Exact} << QStringLiteral("0.05");
    }

    void refusedSchemeChangesNothing()
    {
        QFETCH(Scheme, scheme);
        QFETCH(QString, friction);
        window->Actions.IntegratorRkn4->trigger();
        window->Actions.Reset->trigger();
        window->Actions.Step->trigger();
        const long double time = Chain().Time();
        const long double angle = Chain().Angle(0);

        Choose(scheme);
        Field("EditF")->setText(friction);
        window->Actions.Reset->trigger();
        QCOMPARE(reports.size(), 1);
        ChainParams typed = Chain().Params();
        typed.Mu = friction.toDouble();
        try {
            CheckScheme(scheme, typed);
            QFAIL("the model takes the scheme");
        } catch (const std::invalid_argument& refusal) {
            QCOMPARE(reports[0], QString::fromUtf8(refusal.what()));
        }
        QCOMPARE(Chain().CurrentScheme(), (Scheme{Integrator::Rkn4, Drive::Held}));
        QCOMPARE(Chain().Time(), time);
        QCOMPARE(Chain().Angle(0), angle);
        QCOMPARE(Shown(), QStringLiteral("RKN4"));
        QCOMPARE(window->Form->ChosenScheme(), scheme);

        // Mended, the same choices build the row.
        Field("EditF")->setText(QStringLiteral("0"));
        window->Actions.DriveExact->trigger();
        window->Actions.Reset->trigger();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(Chain().CurrentScheme(), (Scheme{Integrator::Symplectic, Drive::Exact}));
        QCOMPARE(Chain().Time(), 0.0L);
    }

    // Refused before the first row, the scheme builds no row at all; the
    // status bar goes on naming the choice the next Reset tries.
    void refusedFirstRowBuildsNothing()
    {
        window->Actions.IntegratorSymplectic->trigger();
        window->Actions.Reset->trigger();
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].contains(QStringLiteral("held drive")), qPrintable(reports[0]));
        QCOMPARE(Chain().Count(), 0);
        QCOMPARE(Shown(), QStringLiteral("Symplectic"));
    }
};

QTEST_MAIN(TestScheme)
#include "test_scheme.moc"
