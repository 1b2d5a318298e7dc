#include "tests/app/form/windowrow.h"
#include "form/decimalseparator.h"
#include "text/parameters.h"
#include "tests/app/form/recordingwindow.h"
#include "form/chainform.h"
#include "tests/app/form/windowsnapshot.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <utility>

using namespace soliton;

namespace {

// The caption the user reads beside a field: the label on its row, to its left.
QString LabelOf(const QLineEdit& field)
{
    const QLabel* nearest = nullptr;
    for (const QLabel* label : field.parentWidget()->findChildren<QLabel*>()) {
        if (label->y() == field.y() && label->x() < field.x() && (!nearest || label->x() > nearest->x()))
            nearest = label;
    }
    return nearest ? nearest->text() : QString();
}

// Where a bad text meets the window: a Reset while the animation runs a
// chain, or Start/Stop in a new window, which has no chain yet.
enum class Entry { ResetWhileRunning, StartWithNoChain };

// Why a text is refused.
enum class Refusal { NotInteger, NotFloatingPoint, TooFewPendulums, TooManyPendulums };

// A fault of the running chain and how the chain comes to have it: Start/Stop
// in a new window with the bad values typed in, or a Reset or a Step with them
// while the default chain runs.
enum class FaultEntry { StartInNewWindow, ResetWhileRunning, StepWhileRunning };

} // namespace

class TestReliability : public RecordingWindowTest {
    Q_OBJECT

    // Every field back to its starting text.
    void TypeDefaults()
    {
        for (const ParameterField& field : ParameterFields)
            Field(field.Control)->setText(QString::fromStdString(DefaultText(field, DecimalSeparator())));
    }

    // Ticks as the timer gives them: one after another while it runs, at most limit.
    void TickWhileRunning(int limit)
    {
        for (int tick = 0; tick < limit && form->Timer1->isActive(); ++tick)
            form->Timer1Timer();
    }

private slots:
    void cleanup()
    {
        form.reset();
    }

    // Each field refuses each bad form with one error that names it and
    // quotes the text, and the refusal changes nothing: a running chain keeps
    // running untouched, and a new window builds no chain and starts nothing.
    void badInputChangesNothing_data()
    {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Refusal>("refusal");

        struct BadForm {
            const char* name;
            QString text;
        };
        struct CountForm {
            const char* name;
            const char* text;
            Refusal refusal;
        };
        const CountForm countForms[] = {
            {"beyond 32 bits", "4294967296", Refusal::NotInteger},
            {"just beyond 32 bits signed", "2147483648", Refusal::NotInteger},
            {"hexadecimal beyond 32 bits signed", "$FFFFFFFF", Refusal::NotInteger},
            {"zero", "0", Refusal::TooFewPendulums},
            {"one", "1", Refusal::TooFewPendulums},
            {"negative", "-5", Refusal::TooFewPendulums},
            {"too many for memory", "2000000000", Refusal::TooManyPendulums},
        };

        for (const Entry entry : {Entry::ResetWhileRunning, Entry::StartWithNoChain}) {
            const char* const entryName = entry == Entry::ResetWhileRunning ? "running" : "no chain";
            for (const QLocale& locale : {Point, Comma}) {
                const QString separator = locale.decimalPoint();
                const QString other = locale == Point ? QStringLiteral(",") : QStringLiteral(".");
                const char* const localeName = locale == Point ? "point" : "comma";
                const BadForm forms[] = {
                    {"empty", ""},
                    {"blanks only", "   "},
                    {"letters", "abc"},
                    {"two separators", "1" + separator + "2" + separator + "3"},
                    {"other locale's separator", "0" + other + "5"},
                    {"thousands separator", "1" + other + "000" + separator + "5"},
                    {"inf", "inf"},
                    {"nan", "nan"},
                    {"exponent without digits", "1e"},
                    {"beyond extended range", "1e5000"},
                };
                for (const ParameterField& field : ParameterFields) {
                    const bool count = QLatin1String(field.Control) == QLatin1String("EditPocet");
                    const Refusal notANumber = count ? Refusal::NotInteger : Refusal::NotFloatingPoint;
                    for (const BadForm& form : forms) {
                        QTest::addRow("%s, %s, %s, %s", entryName, localeName, field.Control, form.name)
                            << entry << locale << field.Control << form.text << notANumber;
                    }
                    if (!count)
                        continue;
                    QTest::addRow("%s, %s, %s, decimal separator", entryName, localeName, field.Control)
                        << entry << locale << field.Control << "22" + separator + "0" << Refusal::NotInteger;
                    for (const CountForm& form : countForms) {
                        QTest::addRow("%s, %s, %s, %s", entryName, localeName, field.Control, form.name)
                            << entry << locale << field.Control << QString::fromLatin1(form.text)
                            << form.refusal;
                    }
                }
            }
        }
    }

    void badInputChangesNothing()
    {
        QFETCH(Entry, entry);
        QFETCH(QLocale, locale);
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(Refusal, refusal);

        MakeWindow(locale);
        if (entry == Entry::ResetWhileRunning) {
            // In max-angle mode and this fast, the front moves on from 0 in
            // the first tick.
            form->CheckBox1->setChecked(true);
            Field("EditAngular")->setText("10");
            form->Button2Click();
            form->Timer1Timer();
            QCOMPARE(reports.size(), 0u);
            QVERIFY(WindowChain().RowFront() != 0);
        }
        const Snapshot before = Snapshot::Of(*form);

        Field(control)->setText(text);
        if (entry == Entry::ResetWhileRunning)
            form->Button1Click();
        else
            form->Button2Click();

        QCOMPARE(reports.size(), 1u);
        const QString& message = reports[0].message;
        const QString label = LabelOf(*Field(control));
        QVERIFY(!label.isEmpty());
        switch (refusal) {
        case Refusal::NotInteger:
            QCOMPARE(message, label + " '" + text + "' is not a valid integer value");
            break;
        case Refusal::NotFloatingPoint:
            QCOMPARE(message, label + " '" + text + "' is not a valid floating point value");
            break;
        case Refusal::TooFewPendulums:
            QCOMPARE(message, "The number of pendulums must be at least 2, not " + text);
            break;
        case Refusal::TooManyPendulums:
            QVERIFY2(message.startsWith("A chain of 2000000000 pendulums needs 448000 MB of memory; only ")
                         && message.endsWith(" MB is available"),
                     qPrintable(message));
            break;
        }

        const Snapshot after = Snapshot::Of(*form);
        QVERIFY(Identical(after.chain, before.chain));
        QVERIFY(Identical(after.stages, before.stages));
        QCOMPARE(after.front, before.front);
        QVERIFY(after.picture == before.picture);
        QCOMPARE(after.captions, before.captions);
        QCOMPARE(after.timerActive, before.timerActive);
        QCOMPARE(after.startStopCaption, before.startStopCaption);
        if (entry == Entry::StartWithNoChain)
            QVERIFY(WindowRow().Phi.empty());
    }

    // A chain that faults while it runs is reported once, with the animation
    // already stopped, so that ticks arriving while the message is shown add
    // none; Reset with the starting texts and Start/Stop then run the default
    // chain as in a window that never saw the fault.
    void faultWhileRunning_data()
    {
        QTest::addColumn<FaultEntry>("entry");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("message");

        struct Fault {
            const char* name;
            QStringList fields;
            QStringList texts;
            const char* message;
        };
        const Fault faults[] = {
            {"runaway motion", {"EditDt"}, {"1e2000"}, "Invalid floating point operation"},
            {"no inertia", {"EditMoment"}, {"0"}, "Floating point division by zero"},
            {"coordinates beyond 64 bits", {"EditView"}, {"1e30"}, "Invalid floating point operation"},
            // Mass, inertia and prestression scaled alike: the motion of the
            // default chain, with energies 1e16 times as large, which outgrow
            // the readout once the first pendulum has turned far enough.
            {"energy beyond the readout",
             {"EditMass", "EditMoment", "EditStiffness"},
             {"0.54e16", "0.004875e16", "3.7e16"},
             "Invalid floating point operation"},
        };
        const std::pair<FaultEntry, const char*> entries[] = {
            {FaultEntry::StartInNewWindow, "Start/Stop in a new window"},
            {FaultEntry::ResetWhileRunning, "Reset while running"},
            {FaultEntry::StepWhileRunning, "Reset and Step while running"},
        };
        for (const Fault& fault : faults) {
            for (const auto& [entry, entryName] : entries) {
                QTest::addRow("%s, %s", fault.name, entryName)
                    << entry << fault.fields << fault.texts << QString::fromLatin1(fault.message);
            }
        }
    }

    void faultWhileRunning()
    {
        QFETCH(FaultEntry, entry);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, texts);
        QFETCH(QString, message);

        // The default chain one tick after Start, for comparison after the recovery.
        MakeWindow(Point);
        form->Button2Click();
        form->Timer1Timer();
        QCOMPARE(reports.size(), 0u);
        const Snapshot healthy = Snapshot::Of(*form);

        if (entry == FaultEntry::StartInNewWindow)
            MakeWindow(Point);
        for (qsizetype i = 0; i < fields.size(); ++i)
            Field(fields[i])->setText(texts[i]);
        switch (entry) {
        case FaultEntry::StartInNewWindow:
            form->Button2Click();
            break;
        case FaultEntry::ResetWhileRunning:
            form->Button1Click();
            break;
        case FaultEntry::StepWhileRunning:
            form->Button1Click();
            // A Reset that has already met the fault leaves nothing to step.
            if (reports.empty())
                form->Button3Click();
            break;
        }
        TickWhileRunning(1000);

        QCOMPARE(reports.size(), 1u);
        QCOMPARE(reports[0].message, message);
        QVERIFY(!reports[0].timerActive);
        QVERIFY(reports[0].startStopCaption != QStringLiteral("Stop"));
        QVERIFY(!form->Timer1->isActive());
        QVERIFY(form->Button2->text() != QStringLiteral("Stop"));

        TypeDefaults();
        form->Button1Click();
        form->Button2Click();
        QVERIFY(form->Timer1->isActive());
        QCOMPARE(form->Button2->text(), QStringLiteral("Stop"));
        form->Timer1Timer();

        QCOMPARE(reports.size(), 1u);
        const Snapshot recovered = Snapshot::Of(*form);
        QVERIFY(Identical(recovered.chain, healthy.chain));
        QCOMPARE(recovered.front, healthy.front);
        QVERIFY(recovered.picture == healthy.picture);
        QCOMPARE(recovered.captions, healthy.captions);
    }
};

QTEST_MAIN(TestReliability)
#include "test_reliability.moc"
