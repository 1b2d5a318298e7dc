#include "tests/app/form/windowrow.h"
#include "analysiswindow/analysiswindow.h"
#include "analysiswindow/figurespanel.h"
#include "tests/app/mainwindow/desktopfixture.h"
#include "form/imageview.h"
#include "picture/rowview.h"
#include "mainwindow/statusfields.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <limits>
#include <map>

using namespace soliton;

class TestMainWindow : public DesktopTest {
    Q_OBJECT

    // Runs trigger, which opens a modal box, and returns the box's title and
    // its text (a message box's text, or a table's first column), closing it.
    std::pair<QString, QStringList> ReadModal(const std::function<void()>& trigger)
    {
        QString title;
        QStringList text;
        QTimer::singleShot(0, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            title = modal->windowTitle();
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                text << box->text();
            if (auto* table = modal->findChild<QTableWidget*>()) {
                for (int row = 0; row < table->rowCount(); ++row)
                    text << table->item(row, 0)->text() + " = " + table->item(row, 1)->text();
            }
            modal->close();
        });
        trigger();
        return {title, text};
    }

private slots:
    void initTestCase()
    {
        PrepareApplication();
    }

    void init()
    {
        MakeWindow(QLocale::c());
    }

    void cleanup()
    {
        window.reset();
    }

    // The form fills the window between the bars at exactly its client size,
    // and every control keeps the place it has in a bare form.
    void clientAreaBetweenTheBars()
    {
        std::map<QString, QRect> bare;
        window.reset();
        {
            ChainForm form;
            for (const QWidget* control : form.findChildren<QWidget*>())
                bare[control->objectName()] = control->geometry();
        }
        MakeWindow(QLocale::c());
        ShowActive();
        ChainForm* form = window->Form;
        const int menuHeight = window->menuBar()->height();
        QVERIFY(menuHeight > 0);
        QCOMPARE(form->geometry(), QRect(0, menuHeight, 1063, 675));
        QCOMPARE(window->statusBar()->geometry().top(), menuHeight + 675);
        QCOMPARE(window->height(), menuHeight + 675 + window->statusBar()->height());
        QCOMPARE(form->Image1->mapTo(window.get(), QPoint(0, 0)), QPoint(8, menuHeight + 8));
        QCOMPARE(form->Image1->size(), QSize(900, 449));

        bare.erase(QString());
        QVERIFY(bare.size() > 40);
        for (const auto& [name, geometry] : bare) {
            const QWidget* control = form->findChild<QWidget*>(name);
            QVERIFY2(control, qPrintable(name));
            QCOMPARE(control->geometry(), geometry);
        }

        // A smaller window never squeezes the form.
        window->resize(600, 400);
        QCOMPARE(form->size(), QSize(1063, 675));
    }

    // The title bar shows the caption alone: the application's display name
    // is not set on its own, so Qt's platform title (caption, separator,
    // display name when one is set) adds nothing, while message boxes that
    // ask for the display name get the program's name.
    void titleAndProgramName()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Soliton Simulation by Quillmoor 2013"));
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Soliton"));
        QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Soliton"));
        QCOMPARE(QApplication::applicationVersion(), ProgramVersion());
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("io.github.solitonchain.Soliton"));
        QVERIFY(!ProgramVersion().isEmpty());

        QApplication::setApplicationName(QStringLiteral("probe"));
        const QString displayName = QApplication::applicationDisplayName();
        NameApplication();
        QCOMPARE(displayName, QStringLiteral("probe"));
    }

    // The default error display is a critical box titled with the program's name.
    void errorBoxTitledSoliton()
    {
        window.reset();
        ChainForm form;
        const auto [title, text] = ReadModal([&] { form.ShowError(QStringLiteral("the message")); });
        QCOMPARE(title, QStringLiteral("Soliton"));
        QCOMPARE(text, QStringList{QStringLiteral("the message")});
    }

    void aboutBox()
    {
        const auto [title, text] = ReadModal([&] { window->Actions.About->trigger(); });
        QCOMPARE(title, QStringLiteral("About Soliton"));
        QCOMPARE(text.size(), 1);
        for (const QString& part : {QStringLiteral("Soliton ") + ProgramVersion(), QStringLiteral("MIT"),
                                    QStringLiteral("Qt ") + QString::fromLatin1(qVersion())})
            QVERIFY2(text[0].contains(part), qPrintable(part));
    }

    void aboutQtOpensItsBox()
    {
        const auto [title, text] = ReadModal([&] { window->Actions.AboutQt->trigger(); });
        QVERIFY(title.contains(QStringLiteral("Qt")));
    }

    // Help > Keyboard shortcuts lists every command with a shortcut, from the
    // menu and through F1, then what the mouse and Escape do on the picture.
    void shortcutsTable()
    {
        ShowActive();
        const auto [title, rows] = ReadModal([&] { QTest::keyClick(window.get(), Qt::Key_F1); });
        QCOMPARE(title, QStringLiteral("Keyboard shortcuts — Soliton"));
        const QStringList expected = {
            QStringLiteral("Open setup = Ctrl+O"), QStringLiteral("Save setup = Ctrl+S"),
            QStringLiteral("Quit = Ctrl+Q"),       QStringLiteral("Analysis = F7"),
            QStringLiteral("Presentation = F11"),
            QStringLiteral("Reset = Ctrl+R"),
            QStringLiteral("Start/Stop = F5"),     QStringLiteral("Step = F6"),
            QStringLiteral("Step one tick = Shift+F6"),
            QStringLiteral("Keyboard shortcuts = F1"),
            QStringLiteral("Zoom along the row about the pointer = Mouse wheel over the picture"),
            QStringLiteral("Pan the picture = Drag with the right or middle button"),
            QStringLiteral("Grab a pendulum and turn it = Drag it with the left button"),
            QStringLiteral("Let go of the pendulum held = Release the button, or Escape"),
        };
        QCOMPARE(rows, expected);
    }

    // Every menu entry has a mnemonic, and every shortcut shows in its menu.
    void menusFollowConventions()
    {
        const QStringList titles = {"&File", "&View", "&Simulation", "&Help"};
        QStringList shown;
        for (const QAction* action : window->menuBar()->actions())
            shown << action->text();
        QCOMPARE(shown, titles);

        for (const QMenu* menu : window->menuBar()->findChildren<QMenu*>()) {
            for (const QAction* action : menu->actions()) {
                if (action->isSeparator() || menu == window->Actions.RecentMenu)
                    continue;
                QVERIFY2(action->text().contains('&'), qPrintable(action->text()));
            }
        }
        QCOMPARE(window->Actions.OpenSetup->shortcut(), QKeySequence(QKeySequence::Open));
        QCOMPARE(window->Actions.SaveSetup->shortcut(), QKeySequence(QKeySequence::Save));
        QCOMPARE(window->Actions.Quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    }

    // Ready, Running, Stopped as the commands and a fault move the animation.
    void statusFollowsTheState()
    {
        QLabel* state = window->Status->State;
        ChainForm* form = window->Form;
        QCOMPARE(state->text(), QStringLiteral("Ready"));
        window->Actions.StartStop->trigger();
        QCOMPARE(state->text(), QStringLiteral("Running"));
        form->Timer1Timer();
        QCOMPARE(state->text(), QStringLiteral("Running"));
        window->Actions.StartStop->trigger();
        QCOMPARE(state->text(), QStringLiteral("Stopped"));
        window->Actions.Reset->trigger();
        QCOMPARE(state->text(), QStringLiteral("Ready"));
        window->Actions.Step->trigger();
        QCOMPARE(state->text(), QStringLiteral("Stopped"));

        // A tick that fails stops the animation, and the state says so.
        window->Actions.StartStop->trigger();
        QCOMPARE(state->text(), QStringLiteral("Running"));
        WindowRow().Phi[3] = std::numeric_limits<long double>::infinity();
        form->Timer1Timer();
        QCOMPARE(reports.size(), 1);
        QVERIFY(!form->Timer1->isActive());
        QCOMPARE(state->text(), QStringLiteral("Stopped"));
    }

    void statusBarShowsAndHides()
    {
        ShowActive();
        QVERIFY(window->statusBar()->isVisible());
        window->Actions.ShowStatusBar->trigger();
        QVERIFY(!window->statusBar()->isVisible());
        QVERIFY(!window->Actions.ShowStatusBar->isChecked());
        window->Actions.ShowStatusBar->trigger();
        QVERIFY(window->statusBar()->isVisible());
        QCOMPARE(window->Form->size(), QSize(1063, 675));
    }

    void addedStatusFieldShows()
    {
        ShowActive();
        QLabel* field = window->Status->AddField("EngineField", QStringLiteral("extended"));
        QCOMPARE(window->statusBar()->findChild<QLabel*>(QStringLiteral("EngineField")), field);
        QVERIFY(field->isVisible());
        QVERIFY(window->Status->State->isVisible());
    }

    // View > Analysis opens one analysis window beside the main one, from the
    // menu and from its key while a field has the focus; asked again, it
    // hides that window and then shows the same one.
    void analysisOpensOnce()
    {
        ShowActive();
        window->Actions.ShowAnalysis->trigger();
        const QList<AnalysisWindow*> opened = window->findChildren<AnalysisWindow*>();
        QCOMPARE(opened.size(), 1);
        QVERIFY(opened.front()->isVisible());
        opened.front()->close();
        window->Form->EditSpacing->setFocus();
        QTest::keyClick(window->Form->EditSpacing, Qt::Key_F7);
        QCOMPARE(window->findChildren<AnalysisWindow*>(), opened);
        QVERIFY(opened.front()->isVisible());
        QCOMPARE(window->Form->EditSpacing->text(), QLocale().toString(0.047));
        QTest::keyClick(window->Form->EditSpacing, Qt::Key_F7);
        QVERIFY(!opened.front()->isVisible());
        QTest::keyClick(window->Form->EditSpacing, Qt::Key_F7);
        QCOMPARE(window->findChildren<AnalysisWindow*>(), opened);
        QVERIFY(opened.front()->isVisible());
    }

    // A run that blows up (a friction so large the step cannot carry it) is
    // named in the status bar and among the analysis window's warnings, and
    // runs on; a sound run and a new Reset show nothing.
    void unstableRunIsNamedInTheStatusBar()
    {
        ShowActive();
        auto* stability = window->statusBar()->findChild<QLabel*>(QStringLiteral("Stability"));
        QVERIFY(stability);
        window->Form->findChild<QLineEdit*>(QStringLiteral("EditF"))->setText(QStringLiteral("1000000"));
        window->Actions.Reset->trigger();
        window->Actions.ShowAnalysis->trigger();
        auto* analysis = window->findChild<AnalysisWindow*>();
        for (int i = 0; i < 6 && stability->text().isEmpty(); ++i)
            window->Form->Timer1Timer();
        QCOMPARE(stability->text(), QStringLiteral("Numerically unstable"));
        QVERIFY(stability->toolTip().startsWith(QStringLiteral("The run went numerically unstable: ")));
        QVERIFY2(analysis->Figures().Warnings().contains(stability->toolTip()), qPrintable(analysis->Figures().Warnings()));

        window->Form->findChild<QLineEdit*>(QStringLiteral("EditF"))->setText(QStringLiteral("0"));
        window->Actions.Reset->trigger();
        QCOMPARE(stability->text(), QString());
        for (int i = 0; i < 6; ++i)
            window->Form->Timer1Timer();
        QCOMPARE(stability->text(), QString());
    }

    // View > Fit row and View > Typed scale switch the picture's view and
    // leave the scale field as typed.
    void viewActionsSwitchTheView()
    {
        ShowActive();
        window->Actions.Reset->trigger();
        const QString typed = window->Form->EditView->text();
        window->Actions.FitRow->trigger();
        QCOMPARE(window->Form->Image1->View().GetMode(), RowView::Mode::Fitted);
        window->Actions.TypedScale->trigger();
        QCOMPARE(window->Form->Image1->View().GetMode(), RowView::Mode::Typed);
        QCOMPARE(window->Form->EditView->text(), typed);
    }

    // The rate field shows how fast simulated time advances while the
    // animation runs, and empties on a Stop.
    void rateFollowsTheAnimation()
    {
        QLabel* rate = window->Status->Rate;
        QVERIFY(rate->text().isEmpty());
        emit window->Form->SimulationRate(0.3);
        QCOMPARE(rate->text(), QStringLiteral("0.30 × real time"));
        window->Actions.StartStop->trigger();
        window->Actions.StartStop->trigger();
        QVERIFY(rate->text().isEmpty());
    }

    // Quit closes the window, from the menu and from Ctrl+Q.
    void quit()
    {
        for (const bool byKey : {false, true}) {
            MakeWindow(QLocale::c());
            ShowActive();
            if (byKey)
                QTest::keySequence(window.get(), QKeySequence(Qt::CTRL | Qt::Key_Q));
            else
                window->Actions.Quit->trigger();
            QVERIFY(!window->isVisible());
        }
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
