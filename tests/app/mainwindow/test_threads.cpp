#include "tests/app/mainwindow/desktopfixture.h"
#include "mainwindow/statusfields.h"
#include "model/threads.h"

#include <QAction>
#include <QLabel>
#include <QStatusBar>

using namespace soliton;

// Simulation > Threads: the entries set the process's thread count at once,
// and the status bar names the threads a row ran on when more than one, and
// the threads chosen when they are not Automatic.
class TestThreads : public DesktopTest {
    Q_OBJECT

    QString Shown() const
    {
        return window->Status->Threads->text();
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
        SetModelThreads(0);
    }

    // Each entry sets the count and is the only one checked; Automatic at
    // first, whatever an earlier window chose.
    void entriesChooseTheThreads()
    {
        SetModelThreads(1);
        MakeWindow(Point);
        QVERIFY(window->Actions.ThreadsAutomatic->isChecked());
        QVERIFY(ModelThreadsAutomatic());

        struct Entry {
            QAction* action;
            bool automatic;
            int threads;
        };
        const Entry entries[] = {
            {window->Actions.ThreadsOne, false, 1},
            {window->Actions.ThreadsEveryCore, false, EveryCore()},
            {window->Actions.ThreadsAutomatic, true, EveryCore()},
        };
        for (const Entry& entry : entries) {
            entry.action->trigger();
            QVERIFY2(entry.action->isChecked(), qPrintable(entry.action->text()));
            for (QAction* other : window->Actions.ThreadsMenu->actions())
                QCOMPARE(other->isChecked(), other == entry.action);
            QCOMPARE(ModelThreadsAutomatic(), entry.automatic);
            QCOMPARE(ModelThreads(), entry.threads);
        }
    }

    // The choice shows at once, before any row runs, and Automatic shows
    // nothing.
    void statusBarNamesTheThreadsChosen()
    {
        const auto* field = window->statusBar()->findChild<QLabel*>(QStringLiteral("ThreadsChoiceField"));
        QVERIFY(field);
        QCOMPARE(field->text(), QString());
        const QString everyCore = EveryCore() > 1 ? QStringLiteral("Threads: every core") : QStringLiteral("Threads: one");
        const struct {
            QAction* entry;
            QString shown;
        } entries[] = {
            {window->Actions.ThreadsOne, QStringLiteral("Threads: one")},
            {window->Actions.ThreadsEveryCore, everyCore},
            {window->Actions.ThreadsAutomatic, QString()},
        };
        for (const auto& entry : entries) {
            entry.entry->trigger();
            QCOMPARE(field->text(), entry.shown);
            QCOMPARE(field->isVisibleTo(window.get()), !entry.shown.isEmpty());
        }
    }

    // A row long enough to split, run on two threads, says so after a Step;
    // on one thread, and after a Reset, the field is empty.
    void statusBarNamesTheThreadsWhenMoreThanOne()
    {
        if (EveryCore() < 2)
            QSKIP("one core: no step is ever split");
        window->Form->EditPocet->setText(QStringLiteral("2000"));
        window->Actions.ThreadsEveryCore->trigger();
        window->Actions.Reset->trigger();
        QCOMPARE(Shown(), QString());
        window->Actions.Step->trigger();
        QCOMPARE(Shown(), QStringLiteral("%1 threads").arg(EveryCore()));
        window->Actions.ThreadsOne->trigger();
        window->Actions.Step->trigger();
        QCOMPARE(Shown(), QString());
        window->Actions.ThreadsEveryCore->trigger();
        window->Actions.Step->trigger();
        QVERIFY(!Shown().isEmpty());
        window->Actions.Reset->trigger();
        QCOMPARE(Shown(), QString());
    }
};

QTEST_MAIN(TestThreads)
#include "test_threads.moc"
