/*
 * Drives File > Save state… and File > Open state… through the desktop window and checks the
 * results. A state saved from one window is opened in a second window with a different row,
 * precision and fields, and must give back the same engine state, choices and field values, then
 * step on the same way. A failing open must give exactly one report and leave the row and the
 * typed fields unchanged. A save or open given while a tick's first step is held takes effect only
 * at the step boundary, and saving while the animation runs pauses the timer while the file is
 * asked for. Every slot builds its own window with MakeWindow, and cleanup drops it.
 */
#include "tests/app/mainwindow/desktopfixture.h"
#include "model/scheme.h"
#include "state/statefile.h"
#include "tests/app/form/stepgate.h"
#include "text/parameters.h"

#include "text/numbertext.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace soliton;

namespace {

// The parameters the fields hold, read as Reset reads them.
ChainParams FieldParams(const ChainForm& form, char separator)
{
    // Texts are taken in the order of ParameterFields and handed to ReadChainParams with the check
    // box state, so the comparison goes through the same parsing as Reset.
    std::vector<std::string> texts;
    for (const ParameterField& field : ParameterFields)
        texts.push_back(form.findChild<QLineEdit*>(QString::fromLatin1(field.Control))->text().toStdString());
    return ReadChainParams(texts, form.CheckBox1->isChecked(), separator);
}

QStringList Texts(const ChainForm& form)
{
    // The texts are kept as typed, not parsed, so a test can see that no field was rewritten at
    // all.
    QStringList texts;
    for (const ParameterField& field : ParameterFields)
        texts << form.findChild<QLineEdit*>(QString::fromLatin1(field.Control))->text();
    return texts;
}

} // namespace

// File > Save state… and File > Open state…: the row put back exactly, in
// its own engine, with its parameters in the fields.
class TestStateFiles : public DesktopTest {
    Q_OBJECT

    QTemporaryDir dir;

    // Every file the slots write or read lies in this one temporary directory.
    QString PathOf(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

private slots:
    void initTestCase()
    {
        PrepareApplication();
        // If the directory could not be made, every save below would fail, so the run stops here.
        QVERIFY(dir.isValid());
    }

    void cleanup() { window.reset(); }

    // Saved from one window, opened in another whose row, engine, scheme
    // and fields differ: the row steps on from where it was saved.
    void savedAndOpened_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<int>("precisionNumber");
        // The two rows cover each separator once and each precision once, so the two are never
        // tested apart.
        QTest::newRow("extended, point") << Point << static_cast<int>(Precision::Extended);
        QTest::newRow("double, comma") << Comma << static_cast<int>(Precision::Double);
    }

    void savedAndOpened()
    {
        QFETCH(QLocale, locale);
        QFETCH(int, precisionNumber);
        const auto precision = static_cast<Precision>(precisionNumber);
        const bool comma = locale == Comma;
        const char separator = comma ? ',' : '.';

        MakeWindow(locale);
        Field("EditF")->setText(comma ? "0,05" : "0.05");
        Field("EditDt")->setText(comma ? "2,5e-4" : "2.5e-4");
        // This value has more significant digits than a double holds, so reading the fields back
        // against saved.Params shows whether the opened fields carry the saved value.
        Field("EditDlzka")->setText(comma ? "0,3000000000000000000001" : "0.3000000000000000000001");
        Field("EditAngular")->setText("7");
        window->ChoosePrecision(precision);
        window->ChooseScheme({Integrator::Rkn4, Drive::Exact});
        window->Actions.Reset->trigger();
        // Three ticks before saving make the saved time nonzero.
        for (int i = 0; i < 3; ++i)
            window->Form->Timer1Timer();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        // This is captured before the action so it can be compared with what the file later gives
        // back.
        const EngineState saved = window->Form->Chain().SaveState();
        chosenFile = PathOf("row.npz");
        window->Actions.SaveState->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        // One more tick from the saved state gives onward, the state the opened row must reach
        // after its own first tick.
        window->Form->Timer1Timer();
        const EngineState onward = window->Form->Chain().SaveState();

        // Nine pendulums and the other precision mean that everything compared below can only have
        // come from the file.
        MakeWindow(locale);
        Field("EditPocet")->setText("9");
        window->ChoosePrecision(precision == Precision::Double ? Precision::Extended : Precision::Double);
        window->Actions.Reset->trigger();
        chosenFile = PathOf("row.npz");
        window->Actions.OpenState->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QCOMPARE(window->Form->Chain().Precision(), precision);
        QVERIFY(window->Form->Chain().SaveState() == saved);
        QCOMPARE(window->Form->ChosenPrecision(), precision);
        QVERIFY(window->Form->ChosenScheme() == (Scheme{Integrator::Rkn4, Drive::Exact}));
        QVERIFY(FieldParams(*window->Form, separator) == saved.Params);
        // The opened fields must be written with this locale's separator only.
        QVERIFY(!Field("EditDt")->text().contains(comma ? '.' : ','));

        window->Form->Timer1Timer();
        // Stepping on gives the same state, so the opened row also steps with the saved scheme and
        // time step.
        QVERIFY(window->Form->Chain().SaveState() == onward);
    }

    // A file that cannot be read or a state the window cannot take is one
    // message, and the row, the fields and the choices stay as they were.
    void badStateChangesNothing()
    {
        MakeWindow(Point);
        window->Actions.Reset->trigger();
        window->Form->Timer1Timer();
        // A valid engine state paired with a drive-again value of 9.5, which the window must
        // refuse when opening.
        SavedState withDriveAgain{window->Form->Chain().SaveState(), {9.5L}};
        WriteStateFile(PathOf("again.npz").toStdString(), withDriveAgain);
        QFile text(PathOf("text.npz"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not an archive");
        text.close();

        // The count field now differs from the row, so typed shows whether a failed open rewrote
        // the fields.
        Field("EditPocet")->setText("31");
        const QStringList typed = Texts(*window->Form);
        const EngineState before = window->Form->Chain().SaveState();
        const struct {
            const char* name;
            const char* says;
        } cases[] = {
            {"missing.npz", "no such file"},
            {"text.npz", "not a zip archive"},
            {"again.npz", "driven again at 9.5"},
        };
        for (const auto& c : cases) {
            // Clearing first lets each case count only its own message.
            reports.clear();
            chosenFile = PathOf(c.name);
            window->Actions.OpenState->trigger();
            QCOMPARE(reports.size(), 1);
            QVERIFY2(reports[0].contains(c.says), qPrintable(reports[0]));
            QVERIFY2(reports[0].contains(PathOf(c.name)), qPrintable(reports[0]));
            QVERIFY(window->Form->Chain().SaveState() == before);
            QCOMPARE(Texts(*window->Form), typed);
        }
    }

    // Saving and opening while a tick's steps run take effect at the step
    // boundary that ends it: the state saved is the row after the step under
    // way, and then the state opened is put back.
    void atTheStepBoundaryWhileStepping()
    {
        MakeWindow(Point);
        window->Actions.Reset->trigger();
        window->Form->Timer1Timer();
        chosenFile = PathOf("before.npz");
        window->Actions.SaveState->trigger();
        const EngineState before = window->Form->Chain().SaveState();

        StepGate gate;
        // While the first step is held, the save is not written yet; the open of before.npz is
        // queued behind it.
        gate.HoldFirstStep(*window->Form->Worker, *window, [this] {
            chosenFile = PathOf("during.npz");
            window->Actions.SaveState->trigger();
            QVERIFY(!QFile::exists(chosenFile));
            chosenFile = PathOf("before.npz");
            window->Actions.OpenState->trigger();
        });
        window->Form->Timer1Timer();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
        QCOMPARE(gate.StepsStarted(), 1);
        const SavedState during = ReadStateFile(PathOf("during.npz").toStdString());
        // The file written at the boundary holds the row one time step after before, the step that
        // was under way.
        QCOMPARE(during.Engine.Time, before.Time + before.Params.Dt);
        // The open then runs and puts before back, replacing that stepped row.
        QVERIFY(window->Form->Chain().SaveState() == before);
    }

    // Save state… while the animation runs pauses it while the file is asked
    // for and saves the row on screen then; the animation then runs on.
    void pausesWhileAskingAndSavesTheRowShown()
    {
        MakeWindow(Point);
        window->Actions.Reset->trigger();
        QSignalSpy advanced(window->Form, &ChainForm::ChainAdvanced);
        window->Actions.StartStop->trigger();
        // Waiting for two advances shows that the timer is really running before the save is
        // given.
        QTRY_VERIFY(advanced.count() >= 2);
        bool runningWhileAsked = true;
        QString timeShown;
        EngineState shown;
        // The file request records the timer state, the time label and the row at the moment it is
        // asked.
        window->ChooseFile = [&](const FileRequest&) {
            runningWhileAsked = window->Form->Timer1->isActive();
            timeShown = window->Form->LabelTime->text();
            shown = window->Form->Chain().SaveState();
            return PathOf("running.npz");
        };
        window->Actions.SaveState->trigger();
        QVERIFY(!runningWhileAsked);
        // The file may appear only after the action returns, so it is awaited.
        QTRY_VERIFY(QFile::exists(PathOf("running.npz")));
        const SavedState saved = ReadStateFile(PathOf("running.npz").toStdString());
        QVERIFY(saved.Engine == shown);
        // The time label at that moment shows the saved time, formatted with a point.
        QVERIFY(timeShown.contains(QString::fromStdString(FormatReadout(saved.Engine.Time, '.'))));
        QVERIFY(window->Form->Timer1->isActive());
        window->Actions.StartStop->trigger();
        QVERIFY2(reports.isEmpty(), qPrintable(reports.join('\n')));
    }

    void nothingToSaveWithoutARow()
    {
        MakeWindow(Point);
        chosenFile = PathOf("none.npz");
        window->Actions.SaveState->trigger();
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].contains("no row to save"), qPrintable(reports[0]));
        QVERIFY(!QFile::exists(chosenFile));
        // Without a row the refusal comes before any file is requested.
        QVERIFY(requests.empty());
    }
};

QTEST_MAIN(TestStateFiles)
#include "test_statefiles.moc"
