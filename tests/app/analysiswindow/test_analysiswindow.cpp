// The analysis window follows the main window's row: opened, ticked, stepped,
// reset, closed.

#include "tests/app/form/windowrow.h"
#include "analysiswindow/analysiswindow.h"
#include "analysis/colourmap.h"
#include "analysis/discretekink.h"
#include "analysis/energyhistory.h"
#include "analysiswindow/energycharts.h"
#include "analysiswindow/figurespanel.h"
#include "tests/app/form/recordingwindow.h"
#include "analysiswindow/spacetimeview.h"
#include "analysiswindow/trackerpanel.h"
#include "tests/app/form/windowsnapshot.h"

#include "play/kinkinsert.h"
#include "run/plan.h"

#include <QLineSeries>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace soliton;

class TestAnalysisWindow : public RecordingWindowTest {
    Q_OBJECT

    // The slot of the map the row's time falls in.
    static std::int64_t SlotNow(const SpaceTimeMap& map)
    {
        return std::llround(static_cast<double>(WindowRow().Time) / map.SlotDuration());
    }

private slots:
    void init() { MakeWindow(Point); }

    // A row of the double engine is followed from that engine: its time, its
    // energies and its front, not those of the extended chain left behind.
    void followsTheDoubleRow()
    {
        AnalysisWindow* window = ShowAnalysisWindow(form.get());
        form->Button1Click();
        form->Timer1Timer();
        form->SetPrecision(Precision::Double);
        form->Button1Click();
        const Engine& chain = form->Chain();
        QCOMPARE(chain.Precision(), Precision::Double);
        QCOMPARE(window->Energies().Total().Points().size(), std::size_t{1});
        QCOMPARE(window->Energies().Total().Points().back().Time, 0.0);
        for (int tick = 1; tick <= 3; ++tick)
            form->Timer1Timer();
        QCOMPARE(window->Energies().Total().Points().size(), std::size_t{4});
        const auto& last = window->Energies().Total().Points().back();
        QCOMPARE(last.Time, static_cast<double>(chain.Time()));
        QCOMPARE(last.Value, static_cast<double>((chain.KineticEnergy() + chain.PotentialEnergy()) + chain.SpringEnergy()));
        QCOMPARE(window->Map()->NewestSlot(), std::llround(static_cast<double>(chain.Time()) / window->Map()->SlotDuration()));
        QVERIFY(reports.empty());
    }

    // The tracker is given the row every 300 steps at every speed, so that a
    // kink placed on a ring of 100 shows its speed within 0.5 s of simulated
    // time even at 10 x, where a tick is 1 s of it; the energies and the map
    // take the same samples, the course each of them.
    void readsTheKinkSpeedAtEverySpeed_data()
    {
        QTest::addColumn<std::size_t>("speed");
        QTest::newRow("1 x") << std::size_t{2};
        QTest::newRow("3 x") << std::size_t{3};
        QTest::newRow("10 x") << std::size_t{4};
    }

    void readsTheKinkSpeedAtEverySpeed()
    {
        QFETCH(std::size_t, speed);
        AnalysisWindow* window = ShowAnalysisWindow(form.get());
        Field(QStringLiteral("EditPocet"))->setText(QStringLiteral("100"));
        form->SetEnds(RingEnds);
        form->SetSpeed(speed);
        form->Button1Click();
        // 1 m down the ring, at 1 m/s.
        const KinkPlacement placement{Twist::Kink, 1.0L, 1.0L};
        form->EditRow([placement](Engine& engine) { InsertKink(engine, placement); });
        QSignalSpy sampled(form.get(), &ChainForm::Sampled);
        while (form->Chain().Time() < 0.5L)
            form->Timer1Timer();
        QVERIFY2(reports.empty(), reports.empty() ? "" : qPrintable(reports.front().message));

        const std::vector<KinkCourseRow>& course = window->KinkCourse();
        const auto first = std::find_if(course.begin(), course.end(),
                                        [](const KinkCourseRow& row) { return row.Speed.has_value(); });
        QVERIFY(first != course.end());
        QVERIFY2(first->Time <= 0.5L, qPrintable(QString::number(static_cast<double>(first->Time))));
        QVERIFY(std::abs(*window->Tracker().Reading().Speed - 1.0) < 0.2);
        QVERIFY(window->Readout().Text("speed").endsWith(QStringLiteral(" m/s")));
        // A line every 300 steps since the Reset, and one at each tick's end.
        const std::int64_t steps = form->StepsSinceReset();
        QCOMPARE(course.back().Steps, steps);
        QCOMPARE(course.back().Time, form->Chain().Time());
        for (std::size_t i = 1; i < course.size(); ++i)
            QVERIFY(course[i].Steps - course[i - 1].Steps <= CourseTickSteps());
        for (std::int64_t step = CourseTickSteps(); step <= steps; step += CourseTickSteps())
            QVERIFY(std::any_of(course.begin(), course.end(), [step](const KinkCourseRow& row) { return row.Steps == step; }));
        for (const QList<QVariant>& signal : sampled)
            QCOMPARE(signal.at(0).value<TickSample>().Steps % CourseTickSteps(), std::int64_t{0});
        QVERIFY(sampled.count() > 0);
        QCOMPARE(window->Energies().Total().Points().back().Time, static_cast<double>(form->Chain().Time()));
    }

    // The samples within a tick are the row as the course of soliton-run
    // reads it every 300 steps: a tick at 10 x read there matches the row
    // stepped alone to that step, bit for bit.
    void samplesAreTheRowAtTheirStep()
    {
        form->SetSpeed(4);
        form->Button1Click();
        QSignalSpy sampled(form.get(), &ChainForm::Sampled);
        form->Timer1Timer();
        QVERIFY(sampled.count() >= 3);
        const TickSample second = sampled.at(1).at(0).value<TickSample>();
        QCOMPARE(second.Steps, std::int64_t{2} * CourseTickSteps());

        // The same row stepped again from its Reset in ticks of 300 steps.
        form->SetSpeed(DefaultSpeedIndex);
        form->Button1Click();
        for (int tick = 0; tick < 2; ++tick)
            form->Timer1Timer();
        QCOMPARE(form->StepsSinceReset(), second.Steps);
        const Engine& chain = form->Chain();
        QCOMPARE(second.Readouts.Time, chain.Time());
        QCOMPARE(second.Readouts.Kinetic, chain.KineticEnergy());
        QCOMPARE(second.Readouts.Front, chain.Front());
        QCOMPARE(second.Driving, chain.Driving());
        for (std::int32_t i = 0; i < chain.Count(); ++i)
            QCOMPARE(second.Angles[static_cast<std::size_t>(i)], chain.Angle(i));
    }

    void opensWithoutARowAndShowsNothing()
    {
        AnalysisWindow* window = ShowAnalysisWindow(form.get());
        QVERIFY(window->isVisible());
        QVERIFY(window->isWindow());
        QCOMPARE(ShowAnalysisWindow(form.get()), window);
        QCOMPARE(window->Map(), nullptr);
        QVERIFY(window->Energies().Total().Points().empty());
        QCOMPARE(window->Figures().Value("c0"), QStringLiteral("-"));
        QCOMPARE(window->Readout().Text("charge"), QStringLiteral("-"));
        QVERIFY(reports.empty());
    }

    // The relative change's axis is labelled for people: a drift of a few
    // units in the last place gives round labels and a plain "0", not a tick
    // value such as -5.55112e-17 reached by adding steps.
    void driftAxisHasRoundLabels()
    {
        EnergyHistory history;
        history.Add(0, 1, 0, 0, true);
        history.Add(0.1, 0.3, 0, 0, false);
        history.Add(0.2, 0.1, 0.2, 0, false); // 0.30000000000000004
        history.Add(0.3, 0.3, 0, 0, false);
        EnergyCharts charts;
        charts.Show(history);
        const QStringList labels = charts.DriftLabels();
        QVERIFY2(labels.contains(QStringLiteral("0")), qPrintable(labels.join(' ')));
        QVERIFY2(labels.size() >= 3, qPrintable(labels.join(' ')));
        for (const QString& label : labels)
            QVERIFY2(label == QStringLiteral("0") || label.contains(QStringLiteral("e-1")), qPrintable(label));
        for (const QString& label : labels)
            QVERIFY2(label.size() <= 7, qPrintable(label));
    }

    // View > Analysis (F7) shows the window and hides it again, the same one.
    void togglesWithItsCommand()
    {
        ToggleAnalysisWindow(form.get());
        auto* window = form->findChild<AnalysisWindow*>();
        QVERIFY(window && window->isVisible());
        ToggleAnalysisWindow(form.get());
        QVERIFY(!window->isVisible());
        ToggleAnalysisWindow(form.get());
        QVERIFY(window->isVisible());
        QCOMPARE(form->findChildren<AnalysisWindow*>().size(), 1);
    }

    // The map's area not yet filled is drawn in the window's neutral colour,
    // not near-black, the colour of pi.
    void unfilledMapIsNeutral()
    {
        AnalysisWindow* window = ShowAnalysisWindow(form.get());
        auto* view = window->findChild<SpaceTimeView*>();
        QVERIFY(view);
        const QImage shown = view->grab().toImage();
        const QRgb centre = shown.pixel(shown.width() / 2, shown.height() / 2);
        QCOMPARE(QColor(centre), view->palette().window().color());
        QVERIFY(centre != CyclicPalette()[PaletteSize / 2]);
    }

    void followsResetTicksAndSteps()
    {
        AnalysisWindow* window = ShowAnalysisWindow(form.get());
        form->Button1Click();
        QVERIFY(window->Map());
        QCOMPARE(window->Map()->Lines(), std::int64_t{1});
        QCOMPARE(window->Energies().Total().Points().size(), std::size_t{1});
        QCOMPARE(window->Figures().Value("c0"), QStringLiteral("2.031"));
        QCOMPARE(window->Figures().Value("E0"), QStringLiteral("22.9"));
        QCOMPARE(window->Figures().Warnings(), QString());

        form->Button3Click();
        QCOMPARE(window->Energies().Total().Points().size(), std::size_t{2});
        QCOMPARE(window->Energies().Total().Points().back().Time, static_cast<double>(WindowRow().Time));

        for (int tick = 1; tick <= 4; ++tick) {
            form->Timer1Timer();
            QCOMPARE(window->Map()->NewestSlot(), SlotNow(*window->Map()));
        }
        // A point after each tick, and one within each at the multiple of
        // 300 steps since the Reset that the Step moved off the ticks' ends.
        QCOMPARE(window->Energies().Total().Points().size(), std::size_t{10});
        QCOMPARE(window->Map()->Lines(), window->Map()->NewestSlot() + 1);
        // The chart shows what the history holds.
        QCOMPARE(window->Charts().Series(3)->count(), 10);
        QCOMPARE(window->Charts().Series(0)->at(5).y(), window->Energies().Kinetic().Points()[5].Value);
        QVERIFY(reports.empty());
    }

    void clearsOnReset()
    {
        AnalysisWindow* window = ShowAnalysisWindow(form.get());
        form->Button1Click();
        for (int tick = 0; tick < 5; ++tick)
            form->Timer1Timer();
        QVERIFY(window->Map()->Lines() > 1);
        form->Button1Click();
        QCOMPARE(window->Map()->Lines(), std::int64_t{1});
        QCOMPARE(window->Map()->NewestSlot(), std::int64_t{0});
        QCOMPARE(window->Energies().Total().Points().size(), std::size_t{1});
        QCOMPARE(window->Energies().Total().Points()[0].Time, 0.0);
        QVERIFY(!window->Tracker().Reading().Position.has_value());
        QVERIFY(reports.empty());
    }

    void readsTheKinkTheDriveLaunches()
    {
        AnalysisWindow* window = ShowAnalysisWindow(form.get());
        form->Button1Click();
        // 7.2 s: the drive has ended and the kink runs down the row.
        for (int tick = 0; tick < 240; ++tick)
            form->Timer1Timer();
        QCOMPARE(window->Readout().Text("leading"), QStringLiteral("kink (+1)"));
        QCOMPARE(window->Readout().Text("charge"), QStringLiteral("+1"));
        QVERIFY(window->Tracker().Reading().Speed.has_value());
        QVERIFY(window->Readout().Text("speed").endsWith(QStringLiteral(" m/s")));
        // The free kink's energy is the row's own kink's, gamma E_s: the
        // continuum's gamma E0 would be more than the whole row holds.
        const QString free = window->Readout().Text("freeEnergy");
        QVERIFY(free.endsWith(QStringLiteral(" J")));
        const ChainParams params = form->Chain().Params();
        const double speed = *window->Tracker().Reading().Speed;
        QCOMPARE(free, QString::asprintf("%.3f J", MovingDiscreteKinkEnergy(DiscreteKinkOf(params),
                                                                          CharacteristicFigures(params), speed)));
        const double rowEnergy = window->Readout().Text("rowEnergy").chopped(2).toDouble();
        QVERIFY2(free.chopped(2).toDouble() < rowEnergy, qPrintable(free));
        QVERIFY(MovingKinkEnergy(CharacteristicFigures(params), speed) > rowEnergy);
        QVERIFY(window->Energies().TotalAfterDrive().has_value());
        QVERIFY(!window->Energies().Drift().Points().empty());
        // The newest line shows the kink: some column stands near upright.
        const auto line = window->Map()->Line(window->Map()->NewestSlot());
        const std::uint32_t upright = CyclicPalette()[PaletteIndex(std::acos(-1.0))];
        const auto near = [&](std::uint32_t p) {
            const auto d = [&](int shift) { return std::abs(int((p >> shift) & 0xff) - int((upright >> shift) & 0xff)); };
            return d(0) + d(8) + d(16) < 60;
        };
        QVERIFY(std::any_of(line.begin(), line.end(), near));

        // And the map on screen shows both the kink and the row at rest (left
        // of the colour bar, which shows every colour).
        window->resize(1060, 900);
        const QImage shot = window->findChild<SpaceTimeView*>()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        bool kinkShown = false;
        bool restShown = false;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width() - 100; ++x) {
                const std::uint32_t p = shot.pixel(x, y) | 0xff000000u;
                const auto& palette = CyclicPalette();
                kinkShown = kinkShown || (near(p) && std::find(palette.begin(), palette.end(), p) != palette.end());
                restShown = restShown || p == CyclicPalette()[0];
            }
        }
        QVERIFY(kinkShown);
        QVERIFY(restShown);
    }

    void opensOnTheRowThereIs()
    {
        form->Button1Click();
        form->Timer1Timer();
        AnalysisWindow* window = ShowAnalysisWindow(form.get());
        QVERIFY(window->Map());
        QCOMPARE(window->Map()->NewestSlot(), SlotNow(*window->Map()));
        QCOMPARE(window->Energies().Total().Points().size(), std::size_t{1});
    }

    void showsWhyARowHasNoFigures()
    {
        AnalysisWindow* window = ShowAnalysisWindow(form.get());
        Field(QStringLiteral("EditStiffness"))->setText(QStringLiteral("0"));
        form->Button1Click();
        QVERIFY(reports.empty());
        QCOMPARE(window->Figures().Value("c0"), QStringLiteral("-"));
        QVERIFY(window->Figures().Warnings().contains(QStringLiteral("prestression")));
        form->Timer1Timer();
        QCOMPARE(window->Energies().Total().Points().size(), std::size_t{2});
    }

    // The figures say how the row is stepped, always: a saved chart or a
    // screenshot is read without the main window's status bar beside it.
    // The row's own kink stands below the continuum's figures, each saying
    // on hover which it is.
    void namesTheSchemeAndShowsTheRowsOwnKink()
    {
        AnalysisWindow* window = ShowAnalysisWindow(form.get());
        QCOMPARE(window->Figures().Value("scheme"), QStringLiteral("-"));
        QCOMPARE(window->Charts().Title(), QStringLiteral("Energies of the row"));
        form->Button1Click();
        QCOMPARE(window->Figures().Value("scheme"), QStringLiteral("classic, held drive"));
        QCOMPARE(window->Charts().Title(),
                 QStringLiteral("Energies of the row, stepped with classic and the held drive"));
        QCOMPARE(window->Figures().Value("E0"), QStringLiteral("22.9"));
        QCOMPARE(window->Figures().Value("discrete_E_s"), QStringLiteral("22.6"));
        QCOMPARE(window->Figures().Value("discrete_E_s_over_E0"), QStringLiteral("0.9869"));
        QCOMPARE(window->Figures().Value("discrete_w_spacings"), QStringLiteral("3.062"));
        QCOMPARE(window->Figures().Value("discrete_pn_barrier"), QStringLiteral("3.547e-08"));
        for (const char* name : {"c0", "d", "E0"})
            QVERIFY2(window->Figures().Tip(name).startsWith(QStringLiteral("The continuum's")), name);
        for (const char* name : {"discrete_E_s", "discrete_w", "discrete_pn_barrier"})
            QVERIFY2(window->Figures().Tip(name).startsWith(QStringLiteral("The discrete row's own")), name);
        QVERIFY(window->Figures().Tip("discrete_w").contains(QStringLiteral("between two pendulums")));
        QCOMPARE(window->Figures().Warnings(), QString());

        form->SetScheme({Integrator::Rkn4, Drive::Exact});
        QCOMPARE(window->Figures().Value("scheme"), QStringLiteral("classic, held drive")); // until the Reset
        form->Button1Click();
        QCOMPARE(window->Figures().Value("scheme"), QStringLiteral("rkn4, exact drive"));
        QCOMPARE(window->Charts().Title(),
                 QStringLiteral("Energies of the row, stepped with rkn4 and the exact drive"));

        // A row too coarse for its own kink keeps the continuum's figures and
        // says why the others are missing.
        Field(QStringLiteral("EditSpacing"))->setText(QStringLiteral("0.2"));
        form->Button1Click();
        QCOMPARE(window->Figures().Value("c0"), QStringLiteral("4.189"));
        QCOMPARE(window->Figures().Value("discrete_E_s"), QStringLiteral("-"));
        QVERIFY(window->Figures().Warnings().contains(QStringLiteral("too coarse")));
        QVERIFY(reports.empty());
    }

    void warnsOfACoarseStep()
    {
        AnalysisWindow* window = ShowAnalysisWindow(form.get());
        Field(QStringLiteral("EditDt"))->setText(QStringLiteral("0.002"));
        form->Button1Click();
        QVERIFY(window->Figures().Warnings().contains(QStringLiteral("time step")));
    }

    void changesNothingInTheSimulation()
    {
        // Five ticks and a Step without the window, then the same with it,
        // closed half-way: the same row, bit for bit.
        form->Button1Click();
        for (int tick = 0; tick < 5; ++tick)
            form->Timer1Timer();
        form->Button3Click();
        const Snapshot alone = Snapshot::Of(*form);

        MakeWindow(Point);
        AnalysisWindow* window = ShowAnalysisWindow(form.get());
        form->Button1Click();
        for (int tick = 0; tick < 5; ++tick) {
            form->Timer1Timer();
            if (tick == 2)
                window->close();
        }
        form->Button3Click();
        const Snapshot followed = Snapshot::Of(*form);
        QVERIFY(Identical(alone.chain, followed.chain));
        QVERIFY(Identical(alone.stages, followed.stages));
        QCOMPARE(alone.front, followed.front);
        QCOMPARE(alone.captions, followed.captions);
        // Closed, it still follows, ready to be shown again.
        QCOMPARE(window->Energies().Total().Points().size(), std::size_t{7});
        QVERIFY(reports.empty());
    }
};

QTEST_MAIN(TestAnalysisWindow)
#include "test_analysiswindow.moc"
