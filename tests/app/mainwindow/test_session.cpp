#include "tests/app/mainwindow/desktopfixture.h"
#include "mainwindow/menus.h"
#include "mainwindow/recentsetups.h"
#include "model/scheme.h"
#include "text/parameters.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>

#include <sstream>

using namespace soliton;

class TestSession : public DesktopTest {
    Q_OBJECT

    QAction* Choice(const char* name) const
    {
        return window->findChild<QAction*>(QString::fromLatin1(name));
    }

    void ExpectStartingTexts()
    {
        for (const ParameterField& field : ParameterFields)
            QCOMPARE(Field(field.Control)->text(),
                     QString::fromStdString(DefaultText(field, QLocale().decimalPoint().at(0).toLatin1())));
        QVERIFY(!window->Form->CheckBox1->isChecked());
    }

private slots:
    void initTestCase()
    {
        PrepareApplication();
    }

    void init()
    {
        ForgetSessions();
    }

    // What one session chose comes back in the next, after the window closes
    // and a new one starts; the fields start with their starting texts, and
    // the last setup waits in Open recent as "Last session".
    void choicesOutliveTheWindow()
    {
        MakeWindow(Point);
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
        analysis->resize(800, 760);
        const QSize analysisSize = analysis->size();
        QVERIFY(analysisSize != QSize(1060, 900));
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
        ExpectStartingTexts();

        // The last session's setup holds its scheme too.
        window->Actions.StartingValues->trigger();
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
    void survivesACorruptSettingsFile()
    {
        const QString path = QSettings().fileName();
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Session\nPrecision=double\n\xff\xfe");
        }
        std::ostringstream error;
        CheckSettingsFile(error);
        QCOMPARE(QString::fromStdString(error.str()),
                 QStringLiteral("Soliton: the settings file '%1' cannot be read; it is ignored, and the starting "
                                "choices apply\n").arg(path));
        MakeWindow(Point);
        QCOMPARE(window->Form->ChosenPrecision(), Precision::Extended);
        window->Actions.PrecisionDouble->trigger();
        window->close();
        QCOMPARE(QSettings().status(), QSettings::NoError);
        std::ostringstream again;
        CheckSettingsFile(again);
        QVERIFY(again.str().empty());
        MakeWindow(Point);
        QCOMPARE(window->Form->ChosenPrecision(), Precision::Double);
    }

    // Settings with values out of their range change nothing.
    void refusesSettingsOutOfRange()
    {
        QSettings settings;
        settings.setValue(QStringLiteral("Session/Speed"), 99);
        settings.setValue(QStringLiteral("Session/Precision"), QStringLiteral("quad"));
        settings.setValue(QStringLiteral("Session/Integrator"), QStringLiteral("euler"));
        settings.setValue(QStringLiteral("Session/Drive"), 3);
        settings.sync();
        MakeWindow(Point);
        QCOMPARE(window->Form->Speed(), DefaultSpeedIndex);
        QCOMPARE(window->Form->ChosenPrecision(), Precision::Extended);
        QCOMPARE(window->Form->ChosenScheme(), Scheme{});
        QVERIFY(window->Actions.IntegratorClassic->isChecked());
        QVERIFY(window->Actions.DriveHeld->isChecked());
    }
};

QTEST_MAIN(TestSession)
#include "test_session.moc"
