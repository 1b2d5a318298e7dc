#include "tests/app/mainwindow/desktopfixture.h"
#include "playcommands/startcommands.h"
#include "model/engine.h"
#include "playcommands/startdialog.h"
#include "start/startstate.h"

#include "start/normalmode.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace soliton;

// Simulation > Start from: the start chosen is put on the row at once and by
// every Reset after, as the one run puts it; Rest takes it away again.
class TestStarts : public DesktopTest {
    Q_OBJECT

    Engine& Chain() const
    {
        return window->Form->Chain();
    }

    struct Row {
        std::vector<long double> Angles, Velocities;
        bool operator==(const Row&) const = default;
    };

    static Row Read(const Engine& engine)
    {
        Row row;
        row.Angles.resize(static_cast<std::size_t>(engine.Count()));
        row.Velocities.resize(row.Angles.size());
        engine.ReadRow(row.Angles, row.Velocities);
        return row;
    }

    // The row params builds in the double engine with starts put on it.
    static Row Expected(const ChainParams& params, const std::vector<StartState>& starts)
    {
        const std::unique_ptr<Engine> engine = MakeEngine(Precision::Double);
        engine->Init(params);
        for (const StartState& start : starts)
            ApplyStart(*engine, EndsOfRow(), start);
        return Read(*engine);
    }

private slots:
    void initTestCase()
    {
        PrepareApplication();
    }

    void init()
    {
        MakeWindow(Point);
        // The double engine, so that a second engine can be built beside it.
        window->Actions.PrecisionDouble->trigger();
        window->Actions.Reset->trigger();
    }

    void cleanup()
    {
        window.reset();
    }

    void chosenStartIsPutOnTheRowAtEveryReset()
    {
        const StartState breather = BreatherPlacement{9, 0.5L, 0.2L};
        std::vector<StartKind> asked;
        window->Starts->AskStart = [&](StartKind kind, const ChainParams&) -> std::optional<StartState> {
            asked.push_back(kind);
            return breather;
        };
        window->Actions.StartFrom.Breather->trigger();
        QVERIFY(asked == std::vector<StartKind>{StartKind::Breather});
        QVERIFY(window->Actions.StartFrom.Breather->isChecked());
        const Row started = Read(Chain());
        QVERIFY(started == Expected(Chain().Params(), {breather}));
        window->Actions.Step->trigger();
        QVERIFY(!(Read(Chain()) == started));
        window->Actions.Reset->trigger();
        QVERIFY(Read(Chain()) == started);

        window->Actions.StartFrom.Rest->trigger();
        QVERIFY(window->Actions.StartFrom.Rest->isChecked());
        QVERIFY(Read(Chain()) == Expected(Chain().Params(), {}));
        QVERIFY(reports.isEmpty());
    }

    // Start from… fits the start to the fields typed, as the Reset that
    // follows builds the row from them, not to the row on screen: a ring of
    // 100 driven at 1 rad/s on screen, 22 pendulums and no drive typed; the
    // dialog offers the 22-pendulum row's modes, takes m = 3, and says that
    // the row on screen differs.
    void startIsJudgedByTheFields()
    {
        Field("EditPocet")->setText(QStringLiteral("100"));
        window->ChooseEnds(RingEnds);
        window->Actions.Reset->trigger();
        Field("EditPocet")->setText(QStringLiteral("22"));
        Field("EditAngular")->setText(QStringLiteral("0"));
        const ChainParams typed = window->Form->TypedParams();
        QString note;
        QStringList texts;
        QString refusal;
        QTimer::singleShot(0, this, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            if (const auto* label = dialog->findChild<QLabel*>(QStringLiteral("NoteLabel")))
                note = label->text();
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                texts << label->text();
            auto* mode = dialog->findChild<QLineEdit*>(QStringLiteral("StartField0"));
            mode->setText(QStringLiteral("3"));
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            if (dialog->isVisible()) {
                refusal = dialog->findChild<QLabel*>(QStringLiteral("RefusalLabel"))->text();
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
            }
        });
        window->Actions.StartFrom.NormalMode->trigger();
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        QVERIFY2(note.contains(QStringLiteral("next Reset")), qPrintable(note));
        const QString range = QStringLiteral("%1 to %2").arg(FirstMode(EndsOfRow(RingEnds), 22)).arg(LastMode(EndsOfRow(RingEnds), 22));
        QVERIFY2(texts.contains(range), qPrintable(texts.join(QLatin1Char('|'))));
        QVERIFY(reports.isEmpty());
        QCOMPARE(Chain().Count(), 22);
        QCOMPARE(Chain().Params(), typed);
        QCOMPARE(window->Form->ChosenStarts().size(), std::size_t{1});
        QCOMPARE(std::get<NormalModePlacement>(window->Form->ChosenStarts()[0]).Number, 3);

        // Fields that build the row on screen: no note.
        note = QStringLiteral("unset");
        QTimer::singleShot(0, this, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            QVERIFY(dialog);
            note = dialog->findChild<QLabel*>(QStringLiteral("NoteLabel")) ? QStringLiteral("shown") : QString();
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        });
        window->Actions.StartFrom.NormalMode->trigger();
        QVERIFY(note.isEmpty());
    }

    // A cancelled dialog keeps the start in use and its entry checked.
    void cancelKeepsTheStart()
    {
        window->Starts->AskStart = [](StartKind, const ChainParams&) -> std::optional<StartState> {
            return ThermalPlacement{1e-3L, 4};
        };
        window->Actions.StartFrom.Thermal->trigger();
        const Row started = Read(Chain());
        window->Starts->AskStart = [](StartKind, const ChainParams&) -> std::optional<StartState> { return {}; };
        window->Actions.StartFrom.WavePacket->trigger();
        QVERIFY(window->Actions.StartFrom.Thermal->isChecked());
        QVERIFY(Read(Chain()) == started);
    }

    // A profile is read from the file chosen; one that cannot be read is
    // reported naming it and changes nothing.
    void profileFromAFile()
    {
        const QString path = QDir::temp().filePath(QStringLiteral("starts-test-profile.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int j = 0; j < 22; ++j)
            file.write(QByteArray::number(0.01 * j) + ",0\n");
        file.close();
        chosenFile = path;
        window->Actions.StartFrom.Profile->trigger();
        QVERIFY(window->Actions.StartFrom.Profile->isChecked());
        QCOMPARE(Chain().Angle(21), static_cast<long double>(0.21)); // held in double
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0,0\n");
        file.close();
        window->Actions.Reset->trigger();
        QCOMPARE(reports.size(), 0);
        QCOMPARE(Chain().Angle(21), static_cast<long double>(0.21)); // held in double
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("0,x\n");
        file.close();
        window->Actions.StartFrom.Rest->trigger();
        window->Actions.StartFrom.Profile->trigger();
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].contains(path) && reports[0].contains(QStringLiteral("line 1")), qPrintable(reports[0]));
        QVERIFY(window->Actions.StartFrom.Rest->isChecked());
        QFile::remove(path);
    }

    // The dialog's texts take the locale's separator or a point, and the row's
    // refusal is the dialog's.
    void dialogTextsAreReadForTheRow()
    {
        const ChainParams params = Chain().Params();
        const StartState start = ReadStartTexts(StartKind::Breather, {"9,5", "0.4", "0"}, params, ',');
        QCOMPARE(std::get<BreatherPlacement>(start).Frequency, 9.5L);
        QCOMPARE(std::get<BreatherPlacement>(start).Position, 0.4L);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 ReadStartTexts(StartKind::NormalMode, {"1", "0,05"}, params, ','));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 ReadStartTexts(StartKind::Thermal, {"1:2", "3"}, params, '.'));
    }
};

QTEST_MAIN(TestStarts)
#include "test_starts.moc"
